/*
 * Runs WordDictionary against real files in a temporary folder and checks loading, saving,
 * merging, cleaning, learning, undoing and text replacement. A test usually writes a file or
 * starts with none, opens a dictionary over it, changes it, then compares both the words in memory
 * and what is on disk. Opening a second dictionary on the same path shows what was really saved.
 * The file has to be in place before the dictionary is opened, because loading happens on
 * construction. After that, retry() reads the file again if it was unreadable, and otherwise
 * writes it.
 */
#include "stores/WordDictionary.h"

#include "StoreTestSupport.h"
#include "support/FakeClock.h"

#include "core/BoundedFile.h"
#include "core/Uuid.h"
#include "platform/spelling/FixedEnglishWords.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace olvarin;

namespace {

// "computer" and the form the engine misheard for it, as Myanmar code points.
const QString computer = QStringLiteral(u"\u1000\u103D\u1014\u103A\u1015\u103B\u1030\u1010\u102C");
// Differs from the right form in one code point, U+1017 in place of U+1015, so a byte or string
// comparison easily tells the two apart.
const QString computerMisheard = QStringLiteral(u"\u1000\u103D\u1014\u103A\u1017\u103B\u1030\u1010\u102C");
// One character of three code points.
const QString myanmarCharacter = QStringLiteral(u"\u1000\u102D\u102F");

// GoogleTest builds a new fixture for every test, so each starts with an empty temporary folder
// and its own clock. The folder is deleted when the fixture goes.
class WordDictionaryTest : public ::testing::Test {
protected:
    // The Olvarin subfolder does not exist when a test starts. Tests that call add() first
    // therefore also prove that saving creates it, and the save failure test puts a plain file in
    // its place.
    QString path() const { return m_folder.path() + QStringLiteral("/Olvarin/dictionary.json"); }
    // Every call loads the path anew and shares nothing in memory with earlier dictionaries. In
    // wordsOf(*open()) the temporary lives until the full expression ends, so reading through it
    // there is fine.
    std::unique_ptr<WordDictionary> open()
    {
        return std::make_unique<WordDictionary>(path(), m_clock, m_english);
    }

    QTemporaryDir m_folder;
    // Left at its starting time, which the golden test expects to be stored as 795173400.
    test::FakeClock m_clock;
    // "brain" matters most: it decides whether "Brain" may be kept as a heard form of "Brian". The
    // entries are lower case while the test sentences use a capital.
    FixedEnglishWords m_english{{QStringLiteral("brain"), QStringLiteral("please"), QStringLiteral("call")}};
};

// Keeps the dictionary's own order, so comparing the result also checks that new words go to the
// front.
QStringList wordsOf(const WordDictionary& dictionary)
{
    QStringList result;
    for (const auto& entry : dictionary.words())
        result.append(entry.word);
    return result;
}

} // namespace

TEST_F(WordDictionaryTest, WritesTheGoldenFileAndReadsItBackUnchanged)
{
    // 14 March 2026, 09:30 UTC.
    const QByteArray golden =
        QByteArray(R"({"version":1,"words":[)"
                   R"({"id":"5B0E3A4C-1D2F-4E6A-8B9C-0D1E2F3A4B5C","word":")") +
        computer.toUtf8() + R"(","heardAs":[")" + computerMisheard.toUtf8() +
        R"(","A\/C"],"addedAt":795173400,"autoAdded":true},)"
        R"({"id":"00000000-0000-4000-8000-00000000000A","word":"Aung San","heardAs":[],"addedAt":795173400.25,"autoAdded":false}]})";
    // The bytes pin the format: key order, no whitespace, upper-case ids, an escaped slash in
    // A\/C, and addedAt without a fraction when it is whole. Times count seconds from 1 January
    // 2001 UTC: 9203 days × 86400 + 34200 = 795173400, which is 14 March 2026, 09:30.
    test::writeBytes(path(), golden);
    {
        auto dictionary = open();
        ASSERT_TRUE(dictionary->error().isEmpty());
        ASSERT_EQ(dictionary->words().size(), 2u);
        const DictionaryWord& first = dictionary->words()[0];
        // The file holds the id in upper case and the test parses it in lower case; the two match
        // because ids are compared as values, not as text.
        EXPECT_EQ(first.id, *parseUuid(QStringLiteral("5b0e3a4c-1d2f-4e6a-8b9c-0d1e2f3a4b5c")));
        EXPECT_EQ(first.word, computer);
        EXPECT_EQ(first.heardAs, (QStringList{computerMisheard, QStringLiteral("A/C")}));
        EXPECT_EQ(first.addedAt.seconds, 795173400);
        EXPECT_TRUE(first.autoAdded);
        EXPECT_EQ(dictionary->words()[1].addedAt.seconds, 795173400.25);
        dictionary->retry(); // readable: writes again
    }
    // Byte equality means the escaped slash, the upper-case ids and the .25 fraction all survive a
    // load followed by a save.
    EXPECT_EQ(test::fileBytes(path()), golden);

    // Written from scratch, the same words give the same bytes.
    QFile::remove(path());
    {
        auto dictionary = open();
        ASSERT_TRUE(dictionary->add(QStringLiteral("Aung San")));
        // Added second, so it goes in front of "Aung San". That is why the expected text below has
        // a comma after this entry.
        ASSERT_TRUE(dictionary->add(computer, computerMisheard));
        EXPECT_EQ(dictionary->words()[0].addedAt.seconds, 795173400);
    }
    // Owner may read and write, nobody else has access.
    EXPECT_EQ(test::fileMode(path()), mode_t(0600));
    // New ids differ on every run, so the file is checked in pieces around the id instead of as a
    // whole.
    const QByteArray written = test::fileBytes(path());
    EXPECT_TRUE(written.startsWith(R"({"version":1,"words":[{"id":")"));
    EXPECT_TRUE(written.contains(R"(","word":")" + computer.toUtf8() + R"(","heardAs":[")" +
                                 computerMisheard.toUtf8() +
                                 R"("],"addedAt":795173400,"autoAdded":false},)"));
}

TEST_F(WordDictionaryTest, AbsentOrNullAutoAddedReadsAsFalseAndIsWrittenNextTime)
{
    test::writeBytes(
        path(),
        R"({"version":1,"words":[)"
        R"({"id":"00000000-0000-4000-8000-00000000000A","word":"a","heardAs":[],"addedAt":1},)"
        R"({"id":"00000000-0000-4000-8000-00000000000B","word":"b","heardAs":[],"addedAt":2,"autoAdded":null}]})");
    auto dictionary = open();
    ASSERT_EQ(dictionary->words().size(), 2u);
    EXPECT_FALSE(dictionary->words()[0].autoAdded);
    EXPECT_FALSE(dictionary->words()[1].autoAdded);
    // The file was readable, so this writes it. Both entries now carry an explicit false, hence
    // the count of 2.
    dictionary->retry();
    EXPECT_EQ(test::fileBytes(path()).count("\"autoAdded\":false"), 2);
}

TEST_F(WordDictionaryTest, UnreadableFileIsNeverOverwrittenAndRetryPutsNewWordsFirst)
{
    // One bad value makes the whole file unreadable; the faulty entry is not just skipped. Text in
    // autoAdded is refused although null is accepted. In the last case trailing spaces are valid
    // JSON, so only size can reject it: 24 bytes of JSON plus the full limit in spaces is 24 bytes
    // too many.
    const std::pair<const char*, QByteArray> cases[] = {
        {"not JSON", "]"},
        {"version 2", R"({"version":2,"words":[]})"},
        {"heardAs not an array",
         R"({"version":1,"words":[{"id":"00000000-0000-4000-8000-00000000000A","word":"a","heardAs":"b","addedAt":1}]})"},
        {"autoAdded as text",
         R"({"version":1,"words":[{"id":"00000000-0000-4000-8000-00000000000A","word":"a","heardAs":[],"addedAt":1,"autoAdded":"yes"}]})"},
        {"missing addedAt",
         R"({"version":1,"words":[{"id":"00000000-0000-4000-8000-00000000000A","word":"a","heardAs":[]}]})"},
        {"braced id",
         R"({"version":1,"words":[{"id":"{00000000-0000-4000-8000-00000000000A}","word":"a","heardAs":[],"addedAt":1}]})"},
        {"invalid UTF-8",
         QByteArray(R"({"version":1,"words":[{"id":"00000000-0000-4000-8000-00000000000A","word":")") +
             "\xFF\xFE" + R"(","heardAs":[],"addedAt":1}]})"},
        {"well-formed but larger than any dictionary",
         R"({"version":1,"words":[]})" + QByteArray(fileLimits::dictionary, ' ')},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        test::writeBytes(path(), bytes);
        auto dictionary = open();
        EXPECT_TRUE(dictionary->unreadableFile());
        EXPECT_EQ(dictionary->error(), WordDictionary::loadFailedMessage);

        // Returns true because the word is kept in memory, even though nothing may be written
        // while the file is unreadable.
        EXPECT_TRUE(dictionary->add(QStringLiteral("Thiha")));
        EXPECT_TRUE(dictionary->learn(QStringLiteral("please call Brain now"),
                                      QStringLiteral("please call Brian now")));
        EXPECT_EQ(wordsOf(*dictionary), (QStringList{"Brian", "Thiha"}));
        EXPECT_EQ(test::fileBytes(path()), bytes);
        // Reads the file again, finds it still unreadable and leaves its bytes alone.
        dictionary->retry();
        EXPECT_EQ(test::fileBytes(path()), bytes);

        test::writeBytes(
            path(),
            R"({"version":1,"words":[{"id":"00000000-0000-4000-8000-00000000000A","word":"Yangon","heardAs":[],"addedAt":1}]})");
        // Now the file can be read, so its words are appended after those collected in memory and
        // the merged list is saved. Putting "Yangon" first would break the newest-first order.
        dictionary->retry();
        EXPECT_FALSE(dictionary->unreadableFile());
        EXPECT_TRUE(dictionary->error().isEmpty());
        EXPECT_EQ(wordsOf(*dictionary), (QStringList{"Brian", "Thiha", "Yangon"}));
        EXPECT_EQ(wordsOf(*open()), (QStringList{"Brian", "Thiha", "Yangon"}));
        QFile::remove(path());
    }
}

TEST_F(WordDictionaryTest, WordsAndHeardFormsLongerThanAddingAllowsAreLeftOutWhenLoading)
{
    // 60 characters but 180 code points. It is accepted, so the limit counts characters as a
    // reader sees them, not code points or bytes.
    const QString longest = myanmarCharacter.repeated(60);
    const QByteArray huge(300000, 'x');
    // The first entry loses just its oversized heard form, the second is dropped whole because its
    // word has 61 characters, and the third sits exactly on the limit and stays. None of this
    // makes the file unreadable.
    test::writeBytes(
        path(), R"({"version":1,"words":[)"
                R"({"id":"00000000-0000-4000-8000-00000000000A","word":"Aung San","heardAs":["aung sun",")" +
                    huge +
                    R"(","Aung Sun"],"addedAt":1},)"
                    R"({"id":"00000000-0000-4000-8000-00000000000B","word":")" +
                    QByteArray(61, 'w') +
                    R"(","heardAs":[],"addedAt":1},)"
                    R"({"id":"00000000-0000-4000-8000-00000000000C","word":")" +
                    longest.toUtf8() + R"(","heardAs":[")" + longest.toUtf8() + R"("],"addedAt":1}]})");
    auto dictionary = open();
    EXPECT_FALSE(dictionary->unreadableFile());
    EXPECT_TRUE(dictionary->error().isEmpty());
    ASSERT_EQ(wordsOf(*dictionary), (QStringList{QStringLiteral("Aung San"), longest}));
    // Loading keeps two forms that differ only in case, and below a form equal to its own word.
    // add() would refuse both.
    EXPECT_EQ(dictionary->words()[0].heardAs,
              (QStringList{QStringLiteral("aung sun"), QStringLiteral("Aung Sun")}));
    EXPECT_EQ(dictionary->words()[1].heardAs, QStringList{longest});
    EXPECT_EQ(dictionary->replacer().apply(QStringLiteral("aung sun said hi")),
              QStringLiteral("Aung San said hi"));
}

TEST_F(WordDictionaryTest, MergeOnLoadLetsTheFileWinForAnEntryInBoth)
{
    // An empty object does not count as a dictionary, so the file is unreadable. The word added
    // next stays in memory, and retry() will read the file instead of overwriting it.
    test::writeBytes(path(), "{}");
    auto dictionary = open();
    ASSERT_TRUE(dictionary->add(QStringLiteral("Thiha")));
    const QString id = uuidText(dictionary->words()[0].id);
    // The id is written in lower case to show that entries are matched by id value. The word
    // differs on purpose, so the result tells which side won.
    test::writeBytes(
        path(),
        QStringLiteral(
            R"({"version":1,"words":[{"id":"%1","word":"Thiha from file","heardAs":[],"addedAt":1}]})")
            .arg(id.toLower())
            .toUtf8());
    dictionary->retry();
    EXPECT_EQ(wordsOf(*dictionary), QStringList{"Thiha from file"});
}

TEST_F(WordDictionaryTest, SaveFailureIsReportedAndRetryWritesOnceItCan)
{
    const QString blocker = m_folder.path() + QStringLiteral("/Olvarin");
    // With a plain file under the folder's name, the folder cannot be created and saving must
    // fail.
    test::writeBytes(blocker, "a file where the folder belongs");
    auto dictionary = open();
    // True means the word was taken into the list, not that it reached the disk; the failure shows
    // up in error().
    EXPECT_TRUE(dictionary->add(QStringLiteral("Thiha")));
    EXPECT_EQ(dictionary->error(), WordDictionary::saveFailedMessage);
    QFile::remove(blocker);
    dictionary->retry();
    EXPECT_TRUE(dictionary->error().isEmpty());
    EXPECT_EQ(wordsOf(*open()), QStringList{"Thiha"});
}

TEST_F(WordDictionaryTest, AddCleansMergesExactWordsAndRefusesWhatIsTooLong)
{
    auto dictionary = open();
    // Outer whitespace is trimmed, and the inner run of space, no-break space and space becomes
    // one space. A blank heard form counts as none, so the call still succeeds.
    EXPECT_TRUE(dictionary->add(QStringLiteral("  Aung \u00A0 San\t"), QStringLiteral("   ")));
    ASSERT_EQ(dictionary->words().size(), 1u);
    EXPECT_EQ(dictionary->words()[0].word, QStringLiteral("Aung San"));
    EXPECT_TRUE(dictionary->words()[0].heardAs.isEmpty());
    EXPECT_FALSE(dictionary->words()[0].autoAdded);

    const QByteArray saved = test::fileBytes(path());
    // Connected after the first add, so it counts signals from the refused calls alone.
    QSignalSpy changes(dictionary.get(), &WordDictionary::wordsChanged);
    struct Refused {
        const char* name;
        QString word;
        QString heard;
    };
    // "AUNG SA N" is the word itself once case and spaces are ignored. An overlong heard form
    // refuses the whole call, so "New" is not added without it either.
    const Refused refused[] = {
        {"the same call again", QStringLiteral("Aung San"), QString()},
        {"the word itself as heard form", QStringLiteral("Aung San"), QStringLiteral("AUNG SA N")},
        {"empty word", QStringLiteral(" \n "), QStringLiteral("x")},
        {"61 characters", myanmarCharacter.repeated(61), QString()},
        {"heard form of 61 characters", QStringLiteral("New"), QStringLiteral("x").repeated(61)},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(dictionary->add(c.word, c.heard));
    }
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(test::fileBytes(path()), saved);

    // Stored as "ong sun". "ONGSUN" then counts as the same form, since case and spaces are
    // ignored, while "aung sam" is new and goes at the end.
    EXPECT_TRUE(dictionary->add(QStringLiteral("Aung San"), QStringLiteral("ong  sun")));
    EXPECT_FALSE(dictionary->add(QStringLiteral("Aung San"), QStringLiteral("ONGSUN")));
    EXPECT_TRUE(dictionary->add(QStringLiteral("Aung San"), QStringLiteral("aung sam")));
    EXPECT_EQ(dictionary->words()[0].heardAs, (QStringList{"ong sun", "aung sam"}));

    // Words, unlike heard forms, are matched with case, so this becomes a second entry beside
    // "Aung San".
    EXPECT_TRUE(dictionary->add(QStringLiteral("aung san")));
    EXPECT_TRUE(dictionary->add(myanmarCharacter.repeated(60), QStringLiteral("y").repeated(60)));
    EXPECT_EQ(wordsOf(*dictionary), (QStringList{myanmarCharacter.repeated(60), "aung san", "Aung San"}));
    EXPECT_EQ(wordsOf(*open()), wordsOf(*dictionary));
}

TEST_F(WordDictionaryTest, DecomposedInputIsStoredComposed)
{
    auto dictionary = open();
    // The letter e followed by U+0301 is stored as the single code point U+00E9. Without that, the
    // composed spelling added next would create a second entry that looks identical.
    EXPECT_TRUE(dictionary->add(QStringLiteral(u"Cafe\u0301 Mya")));
    EXPECT_EQ(dictionary->words()[0].word, QStringLiteral(u"Caf\u00E9 Mya"));
    EXPECT_TRUE(dictionary->add(QStringLiteral(u"Caf\u00E9 Mya"), QStringLiteral("kafe")));
    EXPECT_EQ(dictionary->words().size(), 1u);
}

TEST_F(WordDictionaryTest, RemoveAlwaysWritesAndRemoveHeardOnlyForAKnownEntry)
{
    auto dictionary = open();
    dictionary->add(QStringLiteral("Thiha"), QStringLiteral("tee ha"));
    dictionary->add(QStringLiteral("Thiha"), QStringLiteral("thee har"));
    // Copied by value, so it stays usable after the entry is gone.
    const QUuid id = dictionary->words()[0].id;

    // Deleting the file turns it into a probe: it exists again only if the next call wrote it.
    QFile::remove(path());
    dictionary->removeHeard(QStringLiteral("tee ha"), newUuid());
    EXPECT_FALSE(QFileInfo::exists(path()));
    // The entry is known, so the file is written although no form matches in this case. The exact
    // spelling below is what removes the form.
    dictionary->removeHeard(QStringLiteral("TEE HA"), id); // exact forms only
    EXPECT_TRUE(QFileInfo::exists(path()));
    dictionary->removeHeard(QStringLiteral("tee ha"), id);
    EXPECT_EQ(dictionary->words()[0].heardAs, QStringList{"thee har"});

    QFile::remove(path());
    // Even an unknown id leads to a write here, unlike removeHeard().
    dictionary->remove(newUuid());
    EXPECT_TRUE(QFileInfo::exists(path()));
    dictionary->remove(id);
    EXPECT_TRUE(open()->words().empty());
}

TEST_F(WordDictionaryTest, LearningANewWordCreatesAnAutoAddedEntryThatUndoRemoves)
{
    auto dictionary = open();
    dictionary->add(QStringLiteral("Yangon"));
    // The sentences differ only in their middle word, and there by one code point. The equal words
    // on both sides mark it as the correction.
    const auto learned = dictionary->learn(
        QStringLiteral(u"\u1012\u102E \u1000\u103D\u1014\u103A\u1017\u103B\u1030\u1010\u102C "
                       u"\u1000\u1031\u102C\u1004\u103A\u1038\u1010\u101A\u103A"),
        QStringLiteral(u"\u1012\u102E \u1000\u103D\u1014\u103A\u1015\u103B\u1030\u1010\u102C "
                       u"\u1000\u1031\u102C\u1004\u103A\u1038\u1010\u101A\u103A"));
    ASSERT_TRUE(learned);
    ASSERT_EQ(dictionary->learned(), learned);
    const DictionaryWord& entry = dictionary->words()[0];
    EXPECT_EQ(entry.word, computer);
    EXPECT_EQ(entry.heardAs, QStringList{computerMisheard});
    EXPECT_TRUE(entry.autoAdded);
    EXPECT_EQ(learned->word, computer);
    EXPECT_EQ(learned->heard, computerMisheard);
    // For a new word both ids name the same entry. createdID being set is what separates this from
    // a form added to an existing word, and undo then removes the whole entry.
    EXPECT_EQ(learned->createdID, entry.id);
    EXPECT_EQ(learned->entryID, entry.id);
    EXPECT_TRUE(open()->words()[0].autoAdded);

    dictionary->undoLearned();
    EXPECT_FALSE(dictionary->learned());
    EXPECT_EQ(wordsOf(*dictionary), QStringList{"Yangon"});
    EXPECT_EQ(wordsOf(*open()), QStringList{"Yangon"});
}

TEST_F(WordDictionaryTest, LearningAHeardFormOfAKnownWordAddsOnlyTheFormAndUndoTakesItBack)
{
    auto dictionary = open();
    dictionary->add(QStringLiteral("Brian"), QStringLiteral("bryan"));
    const QUuid id = dictionary->words()[0].id;

    // The predicate answers false for every word, so "Brain" is not taken for ordinary English and
    // may be kept as a heard form. Without it the fixture's word list applies and the same
    // correction teaches nothing.
    const auto learned =
        dictionary->learn(QStringLiteral("please call Brain now"), QStringLiteral("please call Brian now"),
                          [](const QString&) { return false; });
    ASSERT_TRUE(learned);
    // No entry was created, so undo must take back the form alone and leave "Brian" and its
    // "bryan" in place.
    EXPECT_FALSE(learned->createdID);
    EXPECT_EQ(learned->entryID, id);
    EXPECT_EQ(learned->heard, QStringLiteral("Brain"));
    EXPECT_EQ(dictionary->words()[0].heardAs, (QStringList{"bryan", "Brain"}));
    EXPECT_FALSE(dictionary->words()[0].autoAdded);

    // The same correction again teaches nothing and keeps the first event.
    EXPECT_FALSE(dictionary->learn(QStringLiteral("please call Brain now"),
                                   QStringLiteral("please call Brian now"),
                                   [](const QString&) { return false; }));
    EXPECT_EQ(dictionary->learned(), learned);

    dictionary->undoLearned();
    EXPECT_EQ(dictionary->words()[0].heardAs, QStringList{"bryan"});
    EXPECT_EQ(open()->words()[0].heardAs, QStringList{"bryan"});
    dictionary->undoLearned(); // nothing left: no change
    EXPECT_EQ(dictionary->words().size(), 1u);
}

TEST_F(WordDictionaryTest, AKnownWordWhoseHeardFormIsOrdinaryEnglishTeachesNothing)
{
    auto dictionary = open();
    dictionary->add(QStringLiteral("Brian"));
    // "Brain" is on the English word list, so the learner keeps no heard form.
    EXPECT_FALSE(
        dictionary->learn(QStringLiteral("please call Brain now"), QStringLiteral("please call Brian now")));
    EXPECT_FALSE(dictionary->learned());
    EXPECT_TRUE(dictionary->words()[0].heardAs.isEmpty());
}

TEST_F(WordDictionaryTest, LearnedFormsWithOddSpacingAreStoredCleanedAndUndoneCleaned)
{
    auto dictionary = open();
    dictionary->add(QStringLiteral("John Smith"));

    // The misheard form holds a double space; it is stored with one.
    const auto heardForm =
        dictionary->learn(QStringLiteral("call Jon  Smyth now"), QStringLiteral("call John Smith now"));
    ASSERT_TRUE(heardForm);
    // The event keeps the text as it was heard, while the entry holds the cleaned form. Undo
    // therefore has to clean the event's text before looking for it, or the double space would
    // never match.
    EXPECT_EQ(heardForm->heard, QStringLiteral("Jon  Smyth"));
    EXPECT_EQ(dictionary->words()[0].heardAs, QStringList{"Jon Smyth"});
    dictionary->undoLearned();
    EXPECT_TRUE(dictionary->words()[0].heardAs.isEmpty());
    EXPECT_TRUE(open()->words()[0].heardAs.isEmpty());

    // The corrected word holds a no-break space; the entry gets a plain one.
    const auto spaced =
        dictionary->learn(QStringLiteral("meet Tiha Zaw"), QStringLiteral(u"meet Thi\u00A0Ha Zaw"));
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->word, QStringLiteral(u"Thi\u00A0Ha"));
    // The new entry sits in front of "John Smith". Undo finds it although its word differs from
    // the event's, which still has the no-break space.
    EXPECT_EQ(dictionary->words()[0].word, QStringLiteral("Thi Ha"));
    EXPECT_EQ(spaced->createdID, dictionary->words()[0].id);
    dictionary->undoLearned();
    EXPECT_EQ(wordsOf(*dictionary), QStringList{"John Smith"});
}

TEST_F(WordDictionaryTest, ReplacerFollowsTheWords)
{
    // replacer() is asked for again after each change, so the checks cover three states: no words,
    // one word with a heard form, and that word removed.
    auto dictionary = open();
    EXPECT_EQ(dictionary->replacer().apply(QStringLiteral("ask tee ha")), QStringLiteral("ask tee ha"));
    dictionary->add(QStringLiteral("Thiha"), QStringLiteral("tee ha"));
    EXPECT_EQ(dictionary->replacer().apply(QStringLiteral("ask tee ha")), QStringLiteral("ask Thiha"));
    dictionary->remove(dictionary->words()[0].id);
    EXPECT_EQ(dictionary->replacer().apply(QStringLiteral("ask tee ha")), QStringLiteral("ask tee ha"));
}
