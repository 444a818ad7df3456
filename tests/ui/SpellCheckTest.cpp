/*
 * Tests the spelling layer from the word splitter up to the fields of the real pages. The
 * fixture's checker has a dictionary and a personal list but no database words; tests of names
 * from the database use SpellCheck::Shared() after openDatabase instead. Field tests attach a
 * checker, change the text, and read the marks through Underlined or count red pixels, then run
 * menu entries as a user would. Marks are compared as start and length within the text.
 */
#include "ui/ReaderCall.h"
#include "ui/UiTestSupport.h"

#include "import/templates/widgets/CopyPaste.h"
#include "pages/ancestors/ConfirmAncestors.h"
#include "pages/ancestors/DocumentAncestor.h"
#include "pages/options/OptionsContainer.h"
#include "pages/profiles/ProfileContainer.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/NotesContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segments/SegmentDetails.h"
#include "platform/SpellCheck.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

// GoogleTest finds this by the namespace of SpellWord, so it has to stay outside the unnamed
// namespace below. Failed comparisons then print a word as {3,8} instead of its raw bytes.
inline void PrintTo(const SpellWord& w, std::ostream* os)
{
    *os << "{" << w.start << "," << w.length << "}";
}

namespace {

// Lets expected marks be written in braces inside EXPECT_EQ: the commas of a bare braced list
// would split the macro's arguments, while the parentheses of a call protect them.
QVector<SpellWord> words(std::initializer_list<SpellWord> list)
{
    return QVector<SpellWord>(list);
}

// Pixels of the platform's red underline in the widget's picture.
int redPixels(QWidget* w)
{
    const QImage img = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Red must be strong and well ahead of both other channels: (255,0,0) counts, while a
            // pale (200,150,150) does not, as its lead is only 50. Black text and grey smoothing
            // are left out the same way.
            n += (c.red() > 150 && c.red() - c.green() > 80 && c.red() - c.blue() > 80) ? 1 : 0;
        }
    return n;
}

// Matches the data, not the label, and takes the first hit. The result is null when no entry has
// it, so callers check it before use.
QAction* actionWithData(QMenu& menu, const QString& data)
{
    for (QAction* a : menu.actions())
        if (a->data().toString() == data)
            return a;
    return nullptr;
}

// Lists the entries in menu order, with "-" for a separator, so that one comparison covers content
// and order.
QStringList dataOf(QMenu& menu)
{
    QStringList out;
    for (QAction* a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->data().toString());
    return out;
}

// A point on the character at the position of a text area, in viewport coordinates.
QPoint pointAt(QTextEdit* edit, int pos)
{
    QTextCursor c(edit->document());
    c.setPosition(pos);
    // cursorRect gives the caret's place in front of the character; two pixels to the right lands
    // on the character itself and not on the border with the one before.
    return edit->cursorRect(c).center() + QPoint(2, 0);
}

// The same for plain areas, written again because QPlainTextEdit does not derive from QTextEdit
// and the two share no cursorRect.
QPoint pointAt(QPlainTextEdit* edit, int pos)
{
    QTextCursor c(edit->document());
    c.setPosition(pos);
    return edit->cursorRect(c).center() + QPoint(2, 0);
}

} // namespace

// The layer with the installed English (US) dictionary and a personal list of the test's own.
class SpellCheckTest : public MainWindowTest
{
protected:
    // The base comes first, as it sets up the program the tests run in. A failed assertion here
    // skips the test body, so the tests can use checker without a null check.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        checker = make();
        ASSERT_TRUE(checker->isAvailable()) << "the en_US dictionary (hunspell-en-us) is not installed";
    }

    // Each call builds a new checker on the same list file, so replacing checker with it acts as a
    // restart: what is on disk stays, what was only in memory goes.
    std::unique_ptr<SpellChecker> make() const
    {
        return std::make_unique<SpellChecker>(listPath(), SpellChecker::DefaultFolders(), QStringLiteral("en_US"));
    }
    QString listPath() const { return m_dir.filePath(QStringLiteral("KLNDictionary.txt")); }

    // Declared before checker, so it is destroyed after it and the folder is still there while the
    // checker goes.
    QTemporaryDir m_dir;
    std::unique_ptr<SpellChecker> checker;
};

TEST_F(SpellCheckTest, FlagsMisspeltWordsOnly)
{
    EXPECT_EQ(checker->language(), QStringLiteral("en_US"));
    const QString text = QStringLiteral("We recieved the letter; it's from my cousin's famly.");
    // "recieved" starts at 3 with 8 letters and "famly" at 46 with 5. "it's" and "cousin's" are
    // not flagged, so an apostrophe does not break a word in two.
    EXPECT_EQ(checker->misspelt(text), words({{3, 8}, {46, 5}}));
    EXPECT_TRUE(checker->isCorrect(QStringLiteral("received")));
    EXPECT_FALSE(checker->isCorrect(QStringLiteral("recieved")));
    // Curly apostrophes read like straight ones.
    EXPECT_TRUE(checker->misspelt(QStringLiteral("It\u2019s my cousin\u2019s tree")).isEmpty());
}

TEST_F(SpellCheckTest, LeavesOutWhatIsNoProse)
{
    // Each case pairs a text with the words left to check. Text in braces goes with its spaces, as
    // do tokens holding a digit, words all in capitals, and mail and web addresses. A hyphen
    // splits a word, while an apostrophe stays inside it and is trimmed at its ends.
    const std::pair<const char*, QStringList> cases[] = {
        {"Hi {name}, see {dna segments} here", {"Hi", "see", "here"}},
        {"Shares 23cM on chr7 with 23andMe", {"Shares", "on", "with"}},
        {"The DNA and MRCA tables", {"The", "and", "tables"}},
        {"Mail me@example.com or see https://example.com/tree or www.example.org now", {"Mail", "or", "see", "or", "now"}},
        {"well-known O'Brien's line", {"well", "known", "O'Brien's", "line"}},
        {"'quoted' end", {"quoted", "end"}},
    };
    for (const auto& [input, expected] : cases) {
        const QString text = QString::fromUtf8(input);
        QStringList got;
        // Start and length count QString units, so the words are cut from the converted text and
        // not from the UTF-8 input.
        for (const SpellWord& w : SpellChecker::Words(text))
            got << text.mid(w.start, w.length);
        EXPECT_EQ(got, expected) << input;
    }
    // The trade's own words pass.
    EXPECT_TRUE(checker->misspelt(QStringLiteral("autosomal matches share 40 cM, see the Ahnentafel")).isEmpty());
}

TEST_F(SpellCheckTest, SuggestsTheFix)
{
    // Asks only that the right word is among the suggestions, since their order and number depend
    // on the installed dictionary.
    EXPECT_TRUE(checker->suggestions(QStringLiteral("recieved")).contains(QStringLiteral("received")));
    EXPECT_TRUE(checker->suggestions(QStringLiteral("famly")).contains(QStringLiteral("family")));
}

TEST_F(SpellCheckTest, PersonalWordsOutliveTheCheckerAndIgnoredOnesDoNot)
{
    // A list edited by hand whose last line has no line end.
    writeFile(listPath(), "Brixtonwald\r\nQuennevillea");
    // The checker from SetUp was made before this file existed; a new one starts with the list in
    // place.
    checker = make();
    EXPECT_TRUE(checker->isCorrect(QStringLiteral("Quennevillea")));
    // Neither word passes beforehand, so the later checks show the effect of adding and ignoring.
    EXPECT_FALSE(checker->isCorrect(QStringLiteral("Tiburcette")));
    EXPECT_FALSE(checker->isCorrect(QStringLiteral("Ottolinea")));

    ASSERT_TRUE(checker->addToPersonalList(QStringLiteral("Tiburcette")));
    checker->ignore(QStringLiteral("Ottolinea"));
    EXPECT_TRUE(checker->isCorrect(QStringLiteral("Tiburcette")));
    EXPECT_TRUE(checker->isCorrect(QStringLiteral("Ottolinea")));
    // A line end is put before the new word, or the file would hold "QuennevilleaTiburcette" as
    // one word. The earlier \r\n is kept as it was.
    EXPECT_EQ(readFile(listPath()), QStringLiteral("Brixtonwald\r\nQuennevillea\nTiburcette\n"));

    checker = make(); // the program started again
    EXPECT_TRUE(checker->isCorrect(QStringLiteral("Tiburcette")));
    EXPECT_TRUE(checker->isCorrect(QStringLiteral("Brixtonwald")));
    // The list holds only the bare name, yet its possessive passes too.
    EXPECT_TRUE(checker->isCorrect(QStringLiteral("Quennevillea's")));
    EXPECT_FALSE(checker->isCorrect(QStringLiteral("Ottolinea")));
}

TEST_F(SpellCheckTest, AListThatCannotBeWrittenKeepsTheWordForTheSession)
{
    // A plain file stands where the list's folder would have to be, so the write fails whatever
    // rights the user running the test has.
    writeFile(m_dir.filePath(QStringLiteral("blocker")), "a file, not a folder");
    SpellChecker c(m_dir.filePath(QStringLiteral("blocker/KLNDictionary.txt")), SpellChecker::DefaultFolders(),
                   QStringLiteral("en_US"));
    // The result tells about the file only: false means not saved, while the word is accepted all
    // the same.
    EXPECT_FALSE(c.addToPersonalList(QStringLiteral("Tiburcette")));
    EXPECT_TRUE(c.isCorrect(QStringLiteral("Tiburcette")));
}

TEST_F(SpellCheckTest, DictionaryFollowsTheLocaleThenEnglish)
{
    QTemporaryDir a, b;
    // Writes the affix file and, unless told not to, the word file, whose first line is the number
    // of words. A dictionary needs both files.
    auto dict = [](const QTemporaryDir& d, const char* name, bool both = true) {
        writeFile(d.filePath(QString::fromLatin1(name) + QStringLiteral(".aff")), "SET UTF-8\n");
        if (both)
            writeFile(d.filePath(QString::fromLatin1(name) + QStringLiteral(".dic")), "1\nword\n");
    };
    dict(a, "de_DE");
    dict(a, "fr_FR", false); // no word file: not a dictionary
    dict(b, "en_US");
    dict(b, "pt_BR");
    dict(b, "pt_PT");
    const QStringList folders{a.path(), b.path()};
    // The expected value is the path without an extension. The encoding suffix is dropped, and
    // de_AT takes the de_DE dictionary for its language. pt_PT is matched exactly, while pt_AO,
    // which has none of its own, gets pt_BR. fr_FR has only half a dictionary, so it falls to
    // English, which is found in the second folder.
    const std::pair<const char*, QString> cases[] = {
        {"de_DE", a.filePath("de_DE")},   {"de_DE.UTF-8", a.filePath("de_DE")}, {"de_AT", a.filePath("de_DE")},
        {"pt_PT", b.filePath("pt_PT")},   {"pt_AO", b.filePath("pt_BR")},       {"fr_FR", b.filePath("en_US")},
        {"C", b.filePath("en_US")},       {"", b.filePath("en_US")},
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(SpellChecker::FindDictionary(folders, QString::fromLatin1(locale)), expected) << locale;
    // With the first folder alone there is no English to fall back on either, so nothing is found.
    EXPECT_EQ(SpellChecker::FindDictionary({a.path()}, QStringLiteral("fr_FR")), QString());
}

TEST_F(SpellCheckTest, WithoutADictionaryNothingIsFlaggedOrOffered)
{
    QTemporaryDir empty;
    SpellChecker none(listPath(), {empty.path()}, QStringLiteral("en_US"));
    EXPECT_FALSE(none.isAvailable());
    EXPECT_TRUE(none.misspelt(QStringLiteral("Thsi famly")).isEmpty());
    EXPECT_TRUE(none.suggestions(QStringLiteral("famly")).isEmpty());

    QPlainTextEdit edit;
    // Attaching a checker that has no dictionary is allowed: the field works on, without marks.
    SpellCheck::Attach(&edit, &none);
    edit.resize(300, 80);
    edit.show();
    edit.setPlainText(QStringLiteral("Thsi famly"));
    EXPECT_TRUE(SpellCheck::Underlined(&edit).isEmpty());
    EXPECT_EQ(redPixels(&edit), 0);
    QMenu menu;
    // The point is on "Thsi", which a working checker would flag. False and an untouched menu tell
    // the caller that there is nothing to offer.
    EXPECT_FALSE(SpellCheck::AddMenuItems(&menu, &edit, pointAt(&edit, 1)));
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST_F(SpellCheckTest, TypedWordsAreUnderlinedInRedInAreasAndLineFields)
{
    QPlainTextEdit area;
    QTextEdit styled;
    QLineEdit line;
    const std::pair<const char*, QWidget*> fields[] = {{"plain area", &area}, {"styled area", &styled}, {"line", &line}};
    SpellCheck::Attach(&area, checker.get());
    SpellCheck::Attach(&styled, checker.get());
    SpellCheck::Attach(&line, checker.get());
    for (const auto& [name, w] : fields) {
        // The name is turned into a std::string because == on two const char pointers compares
        // addresses, not text.
        w->resize(320, name == std::string("line") ? 24 : 80);
        w->show();
        QTest::keyClicks(w, QStringLiteral("A fine day"));
        EXPECT_TRUE(SpellCheck::Underlined(w).isEmpty()) << name;
        // Shows that the field itself draws no red, so red pixels counted later belong to the
        // underline.
        EXPECT_EQ(redPixels(w), 0) << name;
        QTest::keyClicks(w, QStringLiteral(" thsi"));
        // "A fine day" has 10 characters and the typed space is number 10 counted from zero, so
        // "thsi" starts at 11.
        EXPECT_EQ(SpellCheck::Underlined(w), words({{11, 4}})) << name;
        EXPECT_GT(redPixels(w), 3) << name;
    }
    // The line field's underline follows its text when it is set by code.
    line.setText(QStringLiteral("famly tree"));
    // QLineEdit sends no textEdited for setText, so marks that followed only that signal would
    // stay on the old text.
    EXPECT_EQ(SpellCheck::Underlined(&line), words({{0, 5}}));
    line.setText(QStringLiteral("family tree"));
    EXPECT_TRUE(SpellCheck::Underlined(&line).isEmpty());
    EXPECT_EQ(redPixels(&line), 0);
}

TEST_F(SpellCheckTest, ChosenSuggestionReplacesTheWordAsAnEdit)
{
    QTextEdit styled;
    SpellCheck::Attach(&styled, checker.get());
    styled.resize(320, 80);
    styled.show();
    // The word is bold on purpose: replacing it as plain text would lose the format. It covers
    // positions 5 to 10, so the click at 7 falls inside it.
    styled.setHtml(QStringLiteral("Dear <b>cousni</b> Ana"));
    QSignalSpy changed(&styled, &QTextEdit::textChanged);
    QMenu menu;
    // Stands for a menu that the page has filled already; the layer's entries must go in front of
    // it.
    menu.addAction(QStringLiteral("Copy"))->setData(QStringLiteral("Copy"));
    ASSERT_TRUE(SpellCheck::AddMenuItems(&menu, &styled, pointAt(&styled, 7)));
    const QStringList items = dataOf(menu);
    // One suggestion at least, followed by the four fixed entries compared next. Suggestions vary
    // in number, so the fixed ones are counted from the end.
    ASSERT_GE(items.size(), 5);
    EXPECT_EQ(items.mid(items.size() - 4), (QStringList{"Add to Dictionary", "Ignore", "-", "Copy"}));
    QAction* fix = actionWithData(menu, QStringLiteral("cousin"));
    ASSERT_NE(fix, nullptr) << items.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(SpellCheck::Run(fix));
    EXPECT_EQ(styled.toPlainText(), QStringLiteral("Dear cousin Ana"));
    // The page has to hear of the replacement as it does of typing.
    EXPECT_GT(changed.count(), 0);
    QTextCursor c(styled.document());
    // A cursor reports the format of the character before it: position 6 reads the "c" of the
    // word, and position 12 the space after it, which must not have turned bold.
    c.setPosition(6);
    EXPECT_GT(c.charFormat().fontWeight(), QFont::Medium) << "the word keeps its bold";
    c.setPosition(12);
    EXPECT_LE(c.charFormat().fontWeight(), QFont::Medium);
    EXPECT_TRUE(SpellCheck::Underlined(&styled).isEmpty());
    // Entries of the page's own menu are not the layer's to run.
    EXPECT_FALSE(SpellCheck::Run(actionWithData(menu, QStringLiteral("Copy"))));

    QLineEdit line;
    SpellCheck::Attach(&line, checker.get());
    line.resize(320, 24);
    line.show();
    line.setText(QStringLiteral("famly tree"));
    // textEdited is sent for a user's edits and not for setText, so it proves that the suggestion
    // went in as an edit. The count of 1 below means the word was replaced in one step.
    QSignalSpy edited(&line, &QLineEdit::textEdited);
    QMenu lineMenu;
    // Near the left edge and halfway down the 24 pixel field, which is over the first word.
    ASSERT_TRUE(SpellCheck::AddMenuItems(&lineMenu, &line, QPoint(8, 12)));
    ASSERT_NE(actionWithData(lineMenu, QStringLiteral("family")), nullptr);
    SpellCheck::Run(actionWithData(lineMenu, QStringLiteral("family")));
    EXPECT_EQ(line.text(), QStringLiteral("family tree"));
    EXPECT_EQ(edited.count(), 1);
    // A correct word offers nothing.
    QMenu none;
    EXPECT_FALSE(SpellCheck::AddMenuItems(&none, &line, QPoint(8, 12)));
}

TEST_F(SpellCheckTest, AddAndIgnoreClearTheUnderlineEverywhere)
{
    QPlainTextEdit one, two;
    for (QPlainTextEdit* e : {&one, &two}) {
        SpellCheck::Attach(e, checker.get());
        e->resize(320, 80);
        e->show();
        e->setPlainText(QStringLiteral("Tiburcette met Ottolinea"));
    }
    // "Tiburcette" is 10 letters from 0; "met" and two spaces follow, so "Ottolinea" starts at 15.
    // Both fields share one checker.
    ASSERT_EQ(SpellCheck::Underlined(&two), words({{0, 10}, {15, 9}}));
    // New accepted words re-check the text without reporting an edit.
    QSignalSpy edits1(&one, &QPlainTextEdit::textChanged), edits2(&two, &QPlainTextEdit::textChanged);

    QMenu add;
    // Position 2 is inside the first word, and 17 further down is inside the second.
    ASSERT_TRUE(SpellCheck::AddMenuItems(&add, &one, pointAt(&one, 2)));
    SpellCheck::Run(actionWithData(add, QStringLiteral("Add to Dictionary")));
    EXPECT_EQ(SpellCheck::Underlined(&one), words({{15, 9}}));
    EXPECT_EQ(readFile(listPath()), QStringLiteral("Tiburcette\n"));

    QMenu ignore;
    ASSERT_TRUE(SpellCheck::AddMenuItems(&ignore, &one, pointAt(&one, 17)));
    SpellCheck::Run(actionWithData(ignore, QStringLiteral("Ignore")));
    EXPECT_TRUE(SpellCheck::Underlined(&one).isEmpty());
    // The field that was clicked is clear at once. The other is looked at after pending events
    // have run, so a re-check put off until then counts too.
    QApplication::processEvents();
    EXPECT_TRUE(SpellCheck::Underlined(&two).isEmpty());
    // Ignoring a word leaves the file as the added word made it.
    EXPECT_EQ(readFile(listPath()), QStringLiteral("Tiburcette\n"));
    EXPECT_EQ(edits1.count(), 0);
    EXPECT_EQ(edits2.count(), 0);
}

TEST_F(SpellCheckTest, NamesAndPlacesOfTheDatabasePass)
{
    ASSERT_TRUE(openDatabase());
    SpellChecker* shared = SpellCheck::Shared();
    ASSERT_TRUE(shared->isAvailable());
    const QString text = QStringLiteral("Tiburce Quennevillea of Brixtonwald met Kowalczykowa");
    // The four names are unknown at first; "of" and "met" are ordinary words. This is the measure
    // for the checks that follow.
    EXPECT_EQ(shared->misspelt(text).size(), 4);

    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name) VALUES (1, 'Quennevillea, Tiburce')"));
    exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Name, Birth_Location) "
                        "VALUES (1, 2, 'Doe, John', 'Brixtonwald, Kent')"));
    // Relative names and birth places now pass, both parts of "Quennevillea, Tiburce" included.
    // Only the last word, from position 40 with 12 letters, is still flagged.
    EXPECT_EQ(shared->misspelt(text), words({{40, 12}}));
    // The surname map counts too, as soon as a spelling is recorded.
    app().MySurnames.insert(QStringLiteral("Kowalczykowa"), QStringLiteral("Kowalczyk"));
    // The map is changed in memory with no write to the database, so the checker has to notice it
    // apart from the tables.
    EXPECT_TRUE(shared->misspelt(text).isEmpty());
    // Words of the personal list go to the data folder.
    EXPECT_EQ(shared->personalListPath(), dataFile(QStringLiteral("KLNDictionary.txt")));
}

// The data sources' names are the database's words too: the built-in ones and one added later.
TEST_F(SpellCheckTest, SourceNamesOfTheDatabasePass)
{
    // The fixture's checker knows nothing of the database, so this shows that the plain dictionary
    // lacks the name and that the pass below comes from the sources.
    EXPECT_EQ(checker->misspelt(QStringLiteral("MyHeritage")).size(), 1);
    ASSERT_TRUE(openDatabase());
    SpellChecker* shared = SpellCheck::Shared();
    ASSERT_TRUE(shared->isAvailable());
    EXPECT_TRUE(shared->misspelt(QStringLiteral("Matches from MyHeritage")).isEmpty());
    EXPECT_EQ(shared->misspelt(QStringLiteral("Kinvortex")).size(), 1);
    exec(QStringLiteral("INSERT INTO Sources (Id, SourceCode, SourceName, ShortName) VALUES (99, 99, 'Kinvortex', 'KV')"));
    // The row was added after the names had been read once, so the check must pick up the change
    // by itself.
    EXPECT_TRUE(shared->misspelt(QStringLiteral("Kinvortex")).isEmpty());
}

// An open reads the names before any field asks for them, at the start as well as in a copy's
// command: a field's first check would read them inside its highlighting, where the window
// answers nothing.
TEST_F(SpellCheckTest, AnOpenReadsTheNamesBeforeAnyField)
{
    ASSERT_TRUE(openDatabase(QStringLiteral("Reopened.sqlite")));
    SpellChecker* shared = SpellCheck::Shared();
    ASSERT_TRUE(shared->isAvailable());
    // The same file is opened again, and the checker obtained before is used on: Shared() is not
    // asked for a second time.
    ASSERT_TRUE(openDatabase(QStringLiteral("Reopened.sqlite")));
    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name) VALUES (1, 'Vrachnoulopa, Ermentrude')"));
    // Made after the insert, so it counts only what the explicit reads below report.
    QSignalSpy changed(shared, &SpellChecker::wordsChanged);
    SpellCheck::ReadDatabaseWords();
    EXPECT_EQ(changed.count(), 1) << "outside a command";
    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name) VALUES (2, 'Quarnbeckova, Ottoline')"));
    {
        // The command lasts to the end of this block, so the second read and its count both happen
        // while it is running.
        const Yield::Busy command(QStringLiteral("Restoring"));
        SpellCheck::ReadDatabaseWords();
        EXPECT_EQ(changed.count(), 2) << "inside a command";
    }
    // No check was made between the reads, so this is the first use of the names, covering the row
    // read outside the command and the one read inside it.
    EXPECT_TRUE(shared->misspelt(QStringLiteral("Ermentrude Vrachnoulopa Ottoline Quarnbeckova")).isEmpty());
}

// After the first read only the rows written since are read: renamed and added names count,
// a write too large to note row by row is read whole, and another database starts afresh.
TEST_F(SpellCheckTest, DatabaseWordsFollowEveryWrite)
{
    ASSERT_TRUE(openDatabase(QStringLiteral("Words.sqlite")));
    SpellChecker* shared = SpellCheck::Shared();
    ASSERT_TRUE(shared->isAvailable());
    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name) VALUES (1, 'Quennevillea, Tiburce')"));
    // This check causes the first read; the writes after it have to be followed from there.
    EXPECT_TRUE(shared->misspelt(QStringLiteral("Tiburce")).isEmpty());

    exec(QStringLiteral("UPDATE Relatives SET Relative_Name = 'Brixtonwald, Tiburce' WHERE Id = 1"));
    exec(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name, BirthPlace) VALUES (1, 1, 'Doe, Ottoline', 'Quarnbeck')"));
    EXPECT_TRUE(shared->misspelt(QStringLiteral("Brixtonwald Ottoline Quarnbeck")).isEmpty());

    // One statement writes 25001 rows, with ids from 10 to 25010. The name looked for is only in
    // the last of them, so a read that stopped early would miss it.
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 25010) "
                        "INSERT INTO Relatives (Id, Relative_Name) "
                        "SELECT i, CASE i WHEN 25010 THEN 'Zembrowskiova, Ann' ELSE 'Doe, Ann' END FROM n"));
    EXPECT_TRUE(shared->misspelt(QStringLiteral("Zembrowskiova")).isEmpty());

    ASSERT_TRUE(openDatabase(QStringLiteral("Other.sqlite")));
    // Names from the first database must not linger: both words were accepted a moment ago and are
    // flagged now.
    EXPECT_EQ(shared->misspelt(QStringLiteral("Zembrowskiova Quarnbeck")).size(), 2);
}

// A check while a step of a command holds the connection cannot read the names: those read
// before stay known, and the names written meanwhile are read at the first check after it.
TEST_F(SpellCheckTest, ACheckWhileACommandHoldsTheConnectionKeepsTheNames)
{
    ASSERT_TRUE(openDatabase(QStringLiteral("Held.sqlite")));
    SpellChecker* shared = SpellCheck::Shared();
    ASSERT_TRUE(shared->isAvailable());
    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name) VALUES (1, 'Quennevillea, Tiburce')"));
    // Reads the first name while the connection is free. The second is inserted only afterwards,
    // so it is still unread when the command begins.
    ASSERT_TRUE(shared->misspelt(QStringLiteral("Tiburce")).isEmpty());
    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name) VALUES (2, 'Ostrowinkel, Ermengild')"));
    const QString text = QStringLiteral("Tiburce Ermengild");
    // Empty until the posted call has run, which keeps "not answered" apart from "answered with no
    // marks".
    std::optional<QVector<SpellWord>> whileHeld;
    {
        const Yield::Busy command(QStringLiteral("Holding the connection"));
        // A reader's call, answered while the step runs.
        ReaderCall::post([&] { whileHeld = shared->misspelt(text); });
        // The step goes on until the call is answered, so the check surely falls within it. It
        // gives up after 1000 waits of 10 ms, about 10 seconds, and an unanswered call then fails
        // the next assertion instead of hanging the test.
        Yield::aside([&] {
            for (int i = 0; i < 1000 && !whileHeld; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
    }
    ASSERT_TRUE(whileHeld.has_value());
    // "Tiburce" and a space take 8 characters, so the mark {8,9} is "Ermengild" alone: the known
    // name passes and the unread one is flagged.
    EXPECT_EQ(*whileHeld, words({{8, 9}})) << "the names read before stay known";
    // The command is over, so this check can read the row that was waiting.
    EXPECT_TRUE(shared->misspelt(text).isEmpty());
}

TEST_F(SpellCheckTest, FieldsAskingForSpellCheckingHaveItAndOthersDoNot)
{
    auto* report = new ConfirmAncestors(main.get());
    auto* document = new DocumentAncestor(main.get());
    SegmentDetails segment(main->SegmentPage());
    // These areas are marked by a highlighter on their document, so having one is the sign that
    // checking is on.
    const std::pair<const char*, QWidget*> checked[] = {
        {"pComments", main->ProfilePage()->pComments()},
        {"ResearchNotes", segment.ResearchNotes()},
        {"report Narrative", report->Narrative()},
        {"document Narrative", document->Narrative()},
        {"FormLetter", main->OptionsPage()->FormLetter()},
        {"ReplyLetter", main->OptionsPage()->ReplyLetter()},
    };
    for (const auto& [name, w] : checked)
        EXPECT_NE(SpellCheck::HighlighterOf(w), nullptr) << name;

    // The note is tested by IsAttached and by a real mark instead of a highlighter: "famly" starts
    // at 7 and has 5 letters.
    CustomTextField* note = main->RelativePage()->AssignMRCAs()->MatchNote();
    EXPECT_TRUE(SpellCheck::IsAttached(note));
    note->setText(QStringLiteral("Shared famly line"));
    EXPECT_EQ(SpellCheck::Underlined(note), words({{7, 5}}));

    CopyPaste paste;
    // Fields that did not ask must have neither sign, so that checking cannot spread to every text
    // field unnoticed.
    const std::pair<const char*, QWidget*> unchecked[] = {
        {"MyNotes", main->RelativePage()->RelativeResearch()->MyNotes()},
        {"PasteData", paste.PasteData()},
        {"Search", main->RelativePage()->Search()},
    };
    for (const auto& [name, w] : unchecked) {
        EXPECT_FALSE(SpellCheck::IsAttached(w)) << name;
        EXPECT_EQ(SpellCheck::HighlighterOf(w), nullptr) << name;
    }
    // Deleted by hand, as these two were made with new and would otherwise stay until the main
    // window goes.
    delete report;
    delete document;
}
