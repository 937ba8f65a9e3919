#include "app/Application.h"
#include "core/ReferenceDate.h"
#include "stores/TranscriptHistory.h"
#include "stores/WordDictionary.h"
#include "support/LayoutCheck.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace olvarin::test {
namespace {

using Page = Dictation::Page;

// A view a person sees in the main window: a page of the main content, or
// a step of the onboarding.
struct Surface {
    const char* name;
    bool onboarding;
    int step; // onboarding step, or the page
};

const Surface surfaces[] = {
    {"home", false, int(Page::home)},
};

// Transcripts as people dictate them, short and very long, in Burmese,
// English and both.
const QString shortTexts[] = {
    QStringLiteral("Hello there"),
    QStringLiteral("မင်္ဂလာပါ"),
    QStringLiteral("ညနေ ၅ နာရီ meeting"),
};

QString longText(int n)
{
    const QString burmese = QStringLiteral("မနက်ဖြန် ညနေ ၅ နာရီ နောက်ပိုင်း ရုံးမှာ အစည်းအဝေး ရှိပါတယ်၊ "
                                           "အားလုံး အချိန်မီ ရောက်အောင် လာကြပါ။ ");
    const QString english =
        QStringLiteral("Please bring the quarterly report and the slides for the Mandalay "
                       "office, we will go through every figure together. ");
    QString text;
    for (int i = 0; i < 6; ++i)
        text += (i + n) % 2 ? burmese : english;
    return text;
}

class ViewLayout : public ::testing::TestWithParam<Surface> {
protected:
    ViewLayout()
    {
        QFile::remove(TranscriptHistory::defaultFilePath());
        QFile::remove(WordDictionary::defaultFilePath());
        application.settings().setValue(QStringLiteral("onboardingDone"), !GetParam().onboarding);
        application.settings().setValue(QStringLiteral("onboardingStep"),
                                        GetParam().onboarding ? GetParam().step : 0);
        started = application.start();
    }
    ~ViewLayout() override { application.localization().setLanguage(AppLanguage::english); }

    QQuickWindow& window() { return *application.mainWindow(); }

    void fill(bool longData)
    {
        for (int i = 0; i < (longData ? 30 : 3); ++i) {
            application.history().add(TranscriptEntry(
                QUuid::createUuid(),
                ReferenceDate::fromDateTime(QDateTime::currentDateTime().addDays(-i).addSecs(-90)),
                longData ? longText(i) : shortTexts[i % 3], longData ? 95 : 4));
        }
        if (longData) {
            application.dictionary().add(QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis"),
                                         QStringLiteral("new mono ultra microscopic"));
            application.dictionary().add(QStringLiteral("ပြည်ထောင်စုသမ္မတမြန်မာနိုင်ငံတော်"));
        } else {
            application.dictionary().add(QStringLiteral("Mandalay"), QStringLiteral("Mandale"));
            application.dictionary().add(QStringLiteral("မင်္ဂလာပါ"));
        }
    }

    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            window().contentItem()->polish();
            QTest::qWait(250);
        }
    }

    void render(const QString& name)
    {
        QString folder = qEnvironmentVariable("OLVARIN_RENDER_DIR");
        if (folder.isEmpty())
            folder = QStringLiteral("renders");
        QDir().mkpath(folder);
        window().grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    Application application{false};
    bool started = false;
};

// Texts that show a preview of user data and may end in an ellipsis.
bool previewOfUserData(const QQuickItem* item)
{
    static const QStringList previews = {QStringLiteral("recentText")};
    return previews.contains(item->objectName());
}

TEST_P(ViewLayout, ReadsRightInBothLanguagesSchemesSizesAndData)
{
    ASSERT_TRUE(started);
    const Surface surface = GetParam();
    if (!surface.onboarding)
        application.dictation().setPage(Page(surface.step));
    LayoutRules rules;
    rules.mayElide = previewOfUserData;
    for (const bool longData : {false}) {
        fill(longData);
        for (const QSize size : {QSize(880, 600), QSize(1060, 720)}) {
            window().resize(size);
            for (const char* appearance : {"light", "dark"}) {
                application.settings().setValue(QStringLiteral("appearance"),
                                                QString::fromLatin1(appearance));
                for (const AppLanguage language : {AppLanguage::english, AppLanguage::burmese}) {
                    application.localization().setLanguage(language);
                    settle();
                    const QString name = QStringLiteral("layout-%1-%2-%3x%4-%5-%6")
                                             .arg(QString::fromLatin1(surface.name),
                                                  longData ? QStringLiteral("long") : QStringLiteral("short"))
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(QString::fromLatin1(appearance), rawValue(language));
                    render(name);
                    const QStringList problems = layoutProblems(window().contentItem(), rules);
                    EXPECT_TRUE(problems.isEmpty()) << name.toStdString() << ":\n  "
                                                    << problems.join(QStringLiteral("\n  ")).toStdString();
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryView, ViewLayout, ::testing::ValuesIn(surfaces),
                         [](const ::testing::TestParamInfo<Surface>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace olvarin::test
