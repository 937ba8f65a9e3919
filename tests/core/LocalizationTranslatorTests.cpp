/*
 * Checks that Qt's own translation calls, from C++ and from qsTr in QML, get their text from a
 * Localization. The fixture installs a translator built on that Localization, and the tests change
 * its language and ask again. QML text that is already on show changes only after the engine is
 * told to retranslate.
 */
#include "core/Localization.h"
#include "core/LocalizationTranslator.h"
#include "core/Settings.h"
#include "support/QmlHarness.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace olvarin;

namespace {

class LocalizationTranslatorTest : public ::testing::Test {
protected:
    // Installed for the whole application, so it has to be removed again in TearDown, which runs
    // before the members are destroyed.
    void SetUp() override { QCoreApplication::installTranslator(&m_translator); }
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

    // The order of these members matters: each is built from the one above it, and they are
    // destroyed in reverse.
    Settings m_settings{test::processRoot() + QStringLiteral("/config/settings.json")};
    Localization m_localization{m_settings, {QStringLiteral("en-US")}};
    LocalizationTranslator m_translator{m_localization};
};

} // namespace

TEST_F(LocalizationTranslatorTest, AnswersOnlyTextsTheTableChanges)
{
    // An empty result tells Qt that there is no translation, and Qt then shows the source text, as
    // the last check here confirms. The context, "Any" or "Other", plays no part in the lookup.
    EXPECT_EQ(m_translator.translate("Any", "Home"), QString());
    m_localization.setLanguage(AppLanguage::burmese);
    EXPECT_EQ(m_translator.translate("Any", "Home"), QStringLiteral("ပင်မ"));
    EXPECT_EQ(m_translator.translate("Other", "Press %@"), QStringLiteral("%@ ကို နှိပ်ပါ"));
    EXPECT_EQ(m_translator.translate("Any", "Not in the table"), QString());
    EXPECT_EQ(m_translator.translate("Any", ""), QString());
    EXPECT_EQ(m_translator.translate("Any", nullptr), QString());
    EXPECT_EQ(QCoreApplication::translate("Any", "Not in the table"), QStringLiteral("Not in the table"));
}

TEST_F(LocalizationTranslatorTest, QmlTextsFollowTheLanguage)
{
    test::QmlHarness harness;
    // The aliases make the inner texts readable as properties of the root item.
    QQuickItem* item = harness.loadInline(R"(
        import QtQuick
        Column {
            property alias page: page.text
            property alias status: status.text
            property alias other: other.text
            Text { id: page; text: qsTr("Home") }
            Text { id: status; text: qsTr("Listening · Saving test audio") }
            Text { id: other; text: qsTr("Olvarin") }
        }
    )");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->property("page").toString(), QStringLiteral("Home"));

    m_localization.setLanguage(AppLanguage::burmese);
    // A qsTr binding does not follow the language by itself; this call evaluates it again.
    harness.engine().retranslate();
    EXPECT_EQ(item->property("page").toString(), QStringLiteral("ပင်မ"));
    EXPECT_EQ(item->property("status").toString(), QStringLiteral("နားထောင်နေပါတယ် · စမ်းသပ်အသံ သိမ်းနေပါတယ်"));
    EXPECT_EQ(item->property("other").toString(), QStringLiteral("Olvarin"));
    harness.renderToPng(item, QStringLiteral("localization-burmese"));

    m_localization.setLanguage(AppLanguage::english);
    harness.engine().retranslate();
    EXPECT_EQ(item->property("page").toString(), QStringLiteral("Home"));
}
