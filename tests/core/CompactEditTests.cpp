#include "core/CompactEdit.h"

#include <QRandomGenerator>
#include <QString>
#include <gtest/gtest.h>
#include <limits>

using namespace olvarin;

namespace {

constexpr qsizetype noLimit = std::numeric_limits<qsizetype>::max();

QByteArray bytesOf(QAnyStringView text)
{
    return QByteArray(static_cast<const char*>(text.data()), text.size_bytes());
}

// The bytes the edit makes from base, which must be target's.
QByteArray edited(QAnyStringView base, const QByteArray& edit)
{
    QByteArray made(editedSize(base, edit), Qt::Uninitialized);
    applyCompactEdit(base, edit, made.data());
    return made;
}

// Writes the edit of target from base and checks that it gives target back
// to the byte; returns the edit.
QByteArray expectRoundTrip(QAnyStringView base, QAnyStringView target)
{
    QByteArray edit;
    EXPECT_TRUE(writeCompactEdit(base, target, noLimit, edit));
    EXPECT_EQ(edited(base, edit), bytesOf(target));
    return edit;
}

const QString sentence = QStringLiteral("Please send the report to Thiha before Friday, and copy Mya on it. "
                                        u"\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B thanks!");

struct EditCase {
    const char* name;
    QString text;
    QString raw;
};

const EditCase editCases[] = {
    {"lower-cased without marks", sentence, sentence.toLower().remove(u',').remove(u'!')},
    {"words inserted at the start", sentence, QStringLiteral("um so ") + sentence},
    {"words inserted in the middle", sentence,
     QString(sentence).insert(30, QStringLiteral("like, you know, "))},
    {"words inserted at the end", sentence, sentence + QStringLiteral(" and that's it I guess")},
    {"words removed at the start", sentence, sentence.mid(12)},
    {"words removed in the middle", sentence, QString(sentence).remove(20, 25)},
    {"words removed at the end", sentence, sentence.left(sentence.size() - 30)},
    {"words replaced at the start", sentence, QStringLiteral("Pls sned") + sentence.mid(11)},
    {"words replaced in the middle", sentence,
     QString(sentence).replace(QStringLiteral("before Friday"), QStringLiteral("by friday gonna"))},
    {"words replaced at the end", sentence, sentence.left(sentence.size() - 7) + QStringLiteral("thank you")},
    {"completely different", sentence, QStringLiteral("Nothing here is shared with the other text at all.")},
    {"empty raw", sentence, QString()},
    {"empty text", QString(), sentence},
    {"raw much longer than the text", QStringLiteral("Ok."), sentence + sentence},
    {"repeated words, one dropped", QStringLiteral("la la la la la la la la la la la la."),
     QStringLiteral("la la la la la la la la la la la.")},
    {"a change every few units", QStringLiteral("a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.u.v.w.x.y.z"),
     QStringLiteral("a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z")},
    {"emoji joiners dropped", QStringLiteral(u"hi \U0001F468\u200D\U0001F469\u200D\U0001F467 there"),
     QStringLiteral(u"hi \U0001F468\U0001F469\U0001F467 there")},
    {"NUL and lone surrogates changed",
     QString(QChar(0xD800)) + QChar(0) + QStringLiteral("mid") + QChar(0xDC00),
     QString(QChar(0xDC00)) + QChar(0) + QStringLiteral("mid") + QChar(0xD800) + QChar(0)},
};

} // namespace

// Code units of either size, whatever they hold: UTF-16 as it comes, and
// the same texts in one-byte units (here UTF-8, a multi-byte character may
// be split between a copied run and a literal piece).
TEST(CompactEdit, GivesBackTheTargetExactlyInUnitsOfEitherSize)
{
    for (const EditCase& c : editCases) {
        SCOPED_TRACE(c.name);
        expectRoundTrip(QStringView(c.text), QStringView(c.raw));
        const QByteArray text = c.text.toUtf8();
        const QByteArray raw = c.raw.toUtf8();
        expectRoundTrip(QUtf8StringView(text), QUtf8StringView(raw));
    }
}

TEST(CompactEdit, RandomEditsOfRandomTextsComeBackExactly)
{
    // A small alphabet with NUL, a surrogate and a byte over 0x7F makes
    // texts that agree by chance in many places.
    const char16_t alphabet[] = {u'a', u'b', u' ', u'.', 0, 0xD800, 0xFF, 0x1019};
    QRandomGenerator random(20261218);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (int i = random.bounded(300); i > 0; --i)
            text += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
        QString raw = text;
        for (int changes = random.bounded(8); changes > 0; --changes) {
            const qsizetype at = random.bounded(int(raw.size()) + 1);
            QString piece;
            for (int i = random.bounded(40); i > 0; --i)
                piece += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
            switch (random.bounded(3)) {
            case 0:
                raw.insert(at, piece);
                break;
            case 1:
                raw.remove(at, random.bounded(40));
                break;
            default:
                raw.replace(at, piece.size(), piece);
                break;
            }
        }
        SCOPED_TRACE(round);
        expectRoundTrip(QStringView(text), QStringView(raw));
        const QByteArray oneByteText = text.toLatin1();
        const QByteArray oneByteRaw = raw.toLatin1();
        expectRoundTrip(QLatin1StringView(oneByteText), QLatin1StringView(oneByteRaw));
        if (::testing::Test::HasFailure())
            return;
    }
}

// A raw transcript that differs by capitals takes a few bytes per change,
// however long the text: the benefit the edit is for.
TEST(CompactEdit, AFewChangedUnitsTakeAFewBytes)
{
    const QByteArray text = sentence.toUtf8();
    const QByteArray raw = sentence.toLower().toUtf8();
    // P, T, F and M: a copied run, a step byte and the unit each.
    EXPECT_LE(expectRoundTrip(QUtf8StringView(text), QUtf8StringView(raw)).size(), 4 * 3);

    // Past 64 KiB, with changes tens of thousands of units apart, runs
    // passed over and pieces inserted longer than fit in a step's byte.
    QString longText;
    while (longText.size() < 100'000)
        longText += sentence;
    QString longRaw = longText;
    longRaw[10] = u'x';
    longRaw.replace(40'000, 5, QStringLiteral("twelve units"));
    longRaw.remove(70'000, 14);
    longRaw.insert(80'000, QStringLiteral("sixteen units!!!"));
    longRaw.chop(20'000);
    EXPECT_LE(expectRoundTrip(QStringView(longText), QStringView(longRaw)).size(), 100);
}

TEST(CompactEdit, AnEditNotSmallerThanTheLimitIsRefused)
{
    const QString raw = QStringLiteral("Nothing here is shared with the other text at all.");
    QByteArray edit;
    EXPECT_FALSE(writeCompactEdit(QStringView(sentence), QStringView(raw), raw.size() * 2, edit));
    EXPECT_FALSE(writeCompactEdit(QStringView(sentence), QStringView(), 0, edit));

    const QString lower = sentence.toLower();
    ASSERT_TRUE(writeCompactEdit(QStringView(sentence), QStringView(lower), noLimit, edit));
    const qsizetype needed = edit.size();
    EXPECT_FALSE(writeCompactEdit(QStringView(sentence), QStringView(lower), needed, edit));
    EXPECT_TRUE(writeCompactEdit(QStringView(sentence), QStringView(lower), needed + 1, edit));
    EXPECT_EQ(edited(QStringView(sentence), edit), bytesOf(QStringView(lower)));
}
