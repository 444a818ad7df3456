/*
 * Tests the ways a pedigree gets into a profile in bulk, and the window that maintains the
 * alternate spellings of surnames. The import tests queue the answers to the questions and a
 * script for the paste window, call the import, and then read the stored rows back as one string.
 * A further test fills the old staging table and lets the page turn it into numbered entries. The
 * surname tests work on the window directly and compare its rows, the table behind it and the
 * application's lookup of spellings, since the three have to agree after every change.
 */
#include "ui/UiTestSupport.h"

#include "import/trees/widgets/ImportAhnentafel.h"
#include "pages/ancestors/AncestorContainer.h"
#include "pages/ancestors/AncestorListModel.h"
#include "pages/ancestors/UpdateSurnames.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Gives each test an open database with three profiles, the first of them current, and the
// ancestors page in front. Entries are written straight into the table, so the page's list does
// not know them until it is loaded.
class PedigreeImport : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Import.sqlite")));
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name) VALUES (1, 'Ana Lopez'), (2, 'Rui Reis'), (3, 'Eva')"));
        main->SetCurrentProfile(1);
        main->myPagePanel()->SetValue(Main::AncestorsIndex);
    }

    AncestorContainer* page() const { return main->AncestorPage(); }

    void entry(qint64 seq, const QString& name, qint64 profile = 1)
    {
        // The generation is the number of halvings that lead from the number to 1: 5 goes to 2 and
        // then to 1, so it is in generation 2, and the profile person is in generation 0.
        qint64 g = 0;
        for (qint64 n = seq; n > 1; n /= 2)
            ++g;
        exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Generation, Name, Sex, isPaternal, isMaternal, "
                            "isXM, isXP) VALUES (?, ?, ?, ?, 'M', 1, 1, 0, 0)"),
             {profile, seq, g, name});
    }
    QString stored(qint64 profile = 1)
    {
        // The inner query fixes the order before the rows are joined, giving text such as "1:Old
        // One 2:Old Two". With Id as the second key, two rows with the same number would both
        // show, in the order they were stored.
        return scalar(QStringLiteral("SELECT group_concat(Seq || ':' || Name, ' ') FROM (SELECT Seq, Name FROM "
                                     "ProfileAhnentafel WHERE ProfileId = ? ORDER BY Seq, Id)"),
                      {profile});
    }
    // The user pastes the text and presses "Import" (or "Cancel").
    void paste(const QString& text, bool import = true)
    {
        // The script is only queued here and runs once the window opens, so paste has to be called
        // before the import. A failed assertion inside it leaves the script, not the test.
        ui.modalScripts.push_back([text, import](QWidget* w) {
            auto* window = qobject_cast<ImportAhnentafel*>(w);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Add Ahnentafel"));
            window->PasteData()->setPlainText(text);
            if (import)
                window->btnImport_MouseUp();
            else
                window->btnCancel_MouseUp();
        });
    }
    QStringList listed() const
    {
        QStringList out;
        for (int r = 0; r < page()->AncestorRows()->rowCount(); ++r)
            out << page()->AncestorRows()->cell(r, 0);
        return out;
    }
};

} // namespace

TEST_F(PedigreeImport, APastedPedigreeIsStoredInOrderWithItsDerivedData)
{
    // These two entries must be gone after the import: it replaces a pedigree and does not merge
    // into it.
    entry(1, QStringLiteral("Old One"));
    entry(2, QStringLiteral("Old Two"));
    // One answer is for the import itself, the other for the sex of the profile person, which
    // number 1 does not tell. For the other numbers it follows from even or odd.
    ui.answers = {QStringLiteral("Yes"), QStringLiteral("Yes")};
    // The lines are deliberately out of order and partly unusable. Number 12 is a parent of 6,
    // which is missing, so 12 is dropped, and 24 above it goes too. Of the two lines for number 2
    // the first is kept.
    paste(QStringLiteral("3. Clara Sousa born: 1952\n1. Ana Lopez born: 1980 Porto\n2. Bruno Lopez died: 2015\n"
                         "12. Gap Person\n24. Above Gap\n2. Second Two\n"));
    page()->ImportAncestorAhnentafel(1);
    EXPECT_EQ(ui.messages.at(0).text, QStringLiteral("Do you want to import an ahnentafel for Ana Lopez?"));
    EXPECT_EQ(ui.messages.at(1).text, QStringLiteral("Is profile person Male?"));
    EXPECT_EQ(stored(), QStringLiteral("1:Lopez, Ana 2:Lopez, Bruno 3:Sousa, Clara"));
    // Each item reads number, sex, generation, the paternal, maternal, isXM and isXP flags, then
    // the two dates. "1M01110" is thus number 1, male, generation 0, on both sides, with isXM set
    // and isXP clear. The father, "2M11000", has neither X flag because a man gets his X from his
    // mother. From "1980 Porto" only the year reaches the birth date.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Seq || Sex || Generation || isPaternal || isMaternal || isXM || "
                                    "isXP || '|' || Birth_Date || '|' || Death_Date, ' ') FROM "
                                    "(SELECT * FROM ProfileAhnentafel ORDER BY Seq)")),
              QStringLiteral("1M01110|1980| 2M11000||2015 3F10110|1952|"));
    // Numbers 2 and 3 are a couple, so the mother's summary names the father as her spouse. The
    // places are blank but their labels are still written.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Event_Summary FROM ProfileAhnentafel WHERE Seq = 3")),
              QStringLiteral("Birth: 1952 in \r\nDeath:  in \r\n\r\nSpouse:  Lopez, Bruno"));
    // The group name of an entry joins the surnames of its parents, father first: Lopez of number
    // 2 and Sousa of number 3.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GrpName FROM ProfileAhnentafel WHERE Seq = 1")), QStringLiteral("Lopez-Sousa"));
    // Lopez occurs on two entries but is listed once for the profile.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Surname, ' ') FROM (SELECT Surname FROM ProfileSurnames "
                                    "WHERE ProfileId = 1 ORDER BY Surname)")),
              QStringLiteral("Lopez Sousa"));
    EXPECT_EQ(app().MySurnames.value(QStringLiteral("Sousa")), QStringLiteral("Sousa"));
    EXPECT_EQ(listed(), (QStringList{"1", "2", "3"}));
    // A transaction left open would swallow the next one, so the import has to end its own.
    EXPECT_FALSE(app().db->inTransaction());
}

TEST_F(PedigreeImport, ACancelOrAFailureKeepsTheOldPedigree)
{
    entry(1, QStringLiteral("Old One"));
    entry(2, QStringLiteral("Old Two"));
    // Refusing the first question must end the import before the paste window is created.
    ui.answers = {QStringLiteral("No")};
    page()->ImportAncestorAhnentafel(1);
    EXPECT_TRUE(ui.modalWindows.isEmpty());

    // Here both questions are answered and the cancel comes later, in the window, after text was
    // already pasted.
    ui.answers = {QStringLiteral("Yes"), QStringLiteral("No")};
    paste(QStringLiteral("1. Ana Lopez"), false);
    page()->ImportAncestorAhnentafel(1);
    EXPECT_EQ(stored(), QStringLiteral("1:Old One 2:Old Two"));

    // The trigger lets the first entry in and rejects the second, so the failure strikes when the
    // old pedigree is already being replaced. Only a rollback of the whole change can bring back
    // both old entries.
    exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON ProfileAhnentafel WHEN NEW.Name LIKE '%Boom%' "
                        "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    // The old entries were written behind the page's back. Loading them now gives the list
    // something to keep, which is compared after the failure.
    page()->LoadAncestors();
    ui.answers = {QStringLiteral("Yes"), QStringLiteral("No")};
    paste(QStringLiteral("1. Ana Lopez\n2. Boom Lopez"));
    page()->ImportAncestorAhnentafel(1);
    EXPECT_EQ(stored(), QStringLiteral("1:Old One 2:Old Two"));
    EXPECT_TRUE(ui.texts().last().contains(QStringLiteral("boom"))) << ui.texts().last().toStdString();
    EXPECT_EQ(listed(), (QStringList{"1", "2"}));
    // The lookup in memory is not covered by the database rollback, so it may not take in a
    // surname from an import that failed.
    EXPECT_FALSE(app().MySurnames.contains(QStringLiteral("Lopez")));
}

TEST_F(PedigreeImport, ABranchReplacesEveryStoredEntryAboveItsNumber)
{
    // Numbers 4, 5 and 10 lie above 2, since halving them leads to it; 1 and 3 do not and must
    // survive.
    for (qint64 s : {1, 2, 3, 4, 5, 10})
        entry(s, QStringLiteral("Old %1").arg(s));
    page()->btnMaternal()->click(); // the list shows none of the branch
    page()->btnBoth()->click();
    page()->AncestorList()->selectRow(1);
    // One answer is enough for a branch: the selected ancestor's number already gives the sex.
    ui.answers = {QStringLiteral("Yes")};
    paste(QStringLiteral("1. Rui Lopez\n3. Avo Lima"));
    page()->ImportAncestorAhnentafel(2);
    EXPECT_EQ(ui.messages.at(0).text, QStringLiteral("Do you want to import an ahnentafel for Old 2?"));
    // Pasted numbers count from the selected ancestor: 1 becomes 2, and 3, the mother of 1,
    // becomes 5, the mother of 2. The old 4 and 10 have no replacement and are still removed,
    // because the branch is replaced as a whole.
    EXPECT_EQ(stored(), QStringLiteral("1:Old 1 2:Lopez, Rui 3:Old 3 5:Lima, Avo"));
    // Sex and side come from the final number, not the pasted one: 5 is odd, so female, and it
    // descends to 2, so it is on the father's side.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sex || isPaternal || isMaternal FROM ProfileAhnentafel WHERE Seq = 5")),
              QStringLiteral("F10"));
}

TEST_F(PedigreeImport, LeftoverStagingRowsAreConvertedOnce)
{
    entry(1, QStringLiteral("By hand"));
    entry(1, QStringLiteral("Untouched"), 3);
    // Writes one row of the staging table, where people refer to their parents by GedcomId. A
    // parent of -1 means none is known.
    auto staged = [&](qint64 profile, qint64 gedcom, qint64 father, qint64 mother, qint64 generation, const char* name) {
        exec(QStringLiteral("INSERT INTO Ancestors (ProfileId, GedcomId, FatherId, MotherId, Generation, Surname, "
                            "Given_Name, Sex, isMaternal, isPaternal, isXM, isXP) VALUES (?, ?, ?, ?, ?, 'S', ?, 'M', 0, 0, "
                            "0, 0)"),
             {profile, gedcom, father, mother, generation, QString::fromLatin1(name)});
    };
    // Profile 1: first cousins married; their common grandparents and a great-grandfather.
    staged(1, 1, 2, 3, 0, "Root");
    staged(1, 2, -1, 5, 1, "Dad");
    staged(1, 3, 6, -1, 1, "Mum");
    staged(1, 5, 7, 8, 2, "DadsMum");
    staged(1, 6, 7, 8, 2, "MumsDad");
    staged(1, 7, 9, -1, 3, "GreatGrandpa");
    staged(1, 8, -1, -1, 3, "GreatGrandma");
    staged(1, 9, -1, -1, 4, "Top");
    staged(2, 1, -1, 2, 0, "Other");
    staged(2, 2, -1, -1, 1, "OthersMum");
    // Nobody names this person as a parent, so it gets no number, but it is still cleared from the
    // staging table with the rest of its profile.
    staged(2, 3, -1, -1, 16, "TooFar");
    staged(3, 5, -1, -1, 2, "Orphan"); // its profile has no root: kept for a later run
    page()->LoadAncestors();
    EXPECT_EQ(ui.texts(), (QStringList{"Please wait while the Ancestor list is being upgraded to an Ahnentafel.  "
                                       "Press Okay to continue."}));
    // The rows of the two converted profiles are gone, which is what keeps them from being
    // converted again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Given_Name) FROM Ancestors")), QStringLiteral("Orphan"));
    // A person reached by two paths gets a number for each. Person 7 is the father of 5 and of 6,
    // so he is 10 and 12; his wife is 11 and 13, and his own father is 20 and 24. Number 1 appears
    // once, although the profile already had a hand-made entry with it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Seq, ' ') FROM (SELECT Seq FROM ProfileAhnentafel "
                                    "WHERE ProfileId = 1 ORDER BY Seq)")),
              QStringLiteral("1 2 3 5 6 10 11 12 13 20 24"));
    // OthersMum is the mother of the root, so she is number 3; the missing father leaves 2 empty.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Seq, ' ') FROM (SELECT Seq FROM ProfileAhnentafel "
                                    "WHERE ProfileId = 2 ORDER BY Seq)")),
              QStringLiteral("1 3"));
    EXPECT_EQ(stored(3), QStringLiteral("1:Untouched"));
    EXPECT_EQ(page()->AncestorRows()->rowCount(), 11);

    // Nothing left: no message at the next start.
    page()->UpgradeAncestors();
    // The orphan is still in the staging table, yet it alone does not bring the message back;
    // otherwise the user would see it at every start.
    EXPECT_EQ(ui.texts().size(), 1);
}

namespace {

// Adds the surname window to the import fixture, with two standard surnames already in its table.
// The window is driven through its fields, its items and its menu commands, without being shown.
class SurnameWindow : public PedigreeImport
{
protected:
    void SetUp() override
    {
        PedigreeImport::SetUp();
        exec(QStringLiteral("INSERT INTO Surnames (Surname, Alternate_List) VALUES ('Smith', 'Smith, Smyth'), "
                            "('Jones', 'Jones')"));
        // The lookup is filled after the rows are inserted and before the window opens, so that
        // table, lookup and window start out alike.
        app().LoadMySurnames();
        window = std::make_unique<UpdateSurnames>();
        window->Event_Open();
    }
    QStringList shown() const
    {
        QStringList out;
        for (int r = 0; r < window->SurnameRows()->rowCount(); ++r)
            out << window->SurnameRows()->item(r, 0)->text() + QStringLiteral(" = ") +
                       window->SurnameRows()->item(r, 1)->text();
        return out;
    }
    // Changing the item's text notifies the model just as a finished cell edit does, so the
    // window's own checks and its writing to the table run. Rows are counted in the order shown,
    // which is alphabetical.
    void edit(int row, int column, const QString& text) { window->SurnameRows()->item(row, column)->setText(text); }
    QString table()
    {
        return scalar(QStringLiteral("SELECT group_concat(Surname || ':' || Alternate_List, ' / ') FROM "
                                     "(SELECT * FROM Surnames ORDER BY Surname)"));
    }
    std::unique_ptr<UpdateSurnames> window;
};

} // namespace

TEST_F(SurnameWindow, AddingAStandardSurname)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Update Alternate Surname Spellings"));
    EXPECT_EQ(window->size(), QSize(700, 462));
    EXPECT_EQ(shown(), (QStringList{"Jones = Jones", "Smith = Smith, Smyth"}));
    // "smyth" is no standard surname, but it is already an alternate of Smith in other letter
    // case, so it is refused. The text stays in the field for the user to correct.
    window->NewSurname()->setText(QStringLiteral("smyth"));
    window->btnAdd_MouseUp();
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Smyth surname already listed"));
    EXPECT_EQ(window->NewSurname()->text(), QStringLiteral("smyth"));

    // The surname is tidied before it is stored: outer blanks go, inner blanks shrink to one and
    // each word gets a capital. It starts as its own single alternate and takes its alphabetical
    // place between Jones and Smith.
    window->NewSurname()->setText(QStringLiteral("  mc  kay "));
    window->btnAdd_MouseUp();
    EXPECT_EQ(shown(), (QStringList{"Jones = Jones", "Mc Kay = Mc Kay", "Smith = Smith, Smyth"}));
    EXPECT_TRUE(window->NewSurname()->text().isEmpty());
    EXPECT_EQ(table(), QStringLiteral("Jones:Jones / Mc Kay:Mc Kay / Smith:Smith, Smyth"));

    // Nothing usable is left of this text after tidying, so no row is added, and the field is
    // cleared.
    window->NewSurname()->setText(QStringLiteral("???"));
    window->btnAdd_MouseUp();
    EXPECT_EQ(shown().size(), 3);
    EXPECT_TRUE(window->NewSurname()->text().isEmpty());
}

TEST_F(SurnameWindow, EditsReplaceTheirRow)
{
    edit(1, 1, QStringLiteral(" Smythe, Smith ,smyth"));
    // The list is trimmed and sorted without regard to case, which puts "smyth" between "Smith"
    // and "Smythe". The cell itself shows the tidied text, not what was typed.
    EXPECT_EQ(window->SurnameRows()->item(1, 1)->text(), QStringLiteral("Smith, smyth, Smythe"));
    EXPECT_EQ(table(), QStringLiteral("Jones:Jones / Smith:Smith, smyth, Smythe"));
    // The lookup leads from a spelling to its standard surname, so the new alternate has to be
    // there at once.
    EXPECT_EQ(app().MySurnames.value(QStringLiteral("Smythe")), QStringLiteral("Smith"));

    edit(1, 0, QStringLiteral("JONES"));
    EXPECT_EQ(ui.texts().last(), QStringLiteral("JONES is already a standard surname."));
    // The refused name is taken back out of the cell, otherwise window and table would disagree.
    EXPECT_EQ(shown().at(1).left(5), QStringLiteral("Smith"));

    edit(1, 0, QStringLiteral("Smithe"));
    // Renaming the standard surname keeps its alternates, among them the old name Smith, so
    // records spelled that way still lead to the new one. The alternate typed as "smyth" is now
    // written with a capital.
    EXPECT_EQ(table(), QStringLiteral("Jones:Jones / Smithe:Smith, Smyth, Smythe"));
    EXPECT_EQ(app().MySurnames.value(QStringLiteral("Smyth")), QStringLiteral("Smithe"));
}

TEST_F(SurnameWindow, MenuDeletesAndTheButtonOpensIt)
{
    QMenu none;
    // Without a selected row there is nothing to act on, and the false result keeps an empty menu
    // from opening.
    EXPECT_FALSE(window->SurnameList_ConstructContextualMenu(&none));
    window->SurnameList()->selectRow(0);
    QMenu menu;
    ASSERT_TRUE(window->SurnameList_ConstructContextualMenu(&menu));
    QStringList items;
    for (QAction* a : menu.actions())
        items << a->data().toString();
    EXPECT_EQ(items, (QStringList{"Delete Entry", "Delete All Entries", "Export Displayed Data to .csv file"}));

    window->SurnameList_ContextualMenuAction(QStringLiteral("Delete Entry"));
    EXPECT_EQ(table(), QStringLiteral("Smith:Smith, Smyth"));
    EXPECT_FALSE(app().MySurnames.contains(QStringLiteral("Jones")));
    // The former row 0 was deleted, so the remaining Smith has to be selected before the next
    // command.
    window->SurnameList()->selectRow(0);
    ui.answers = {QStringLiteral("No")};
    window->SurnameList_ContextualMenuAction(QStringLiteral("Delete All Entries"));
    EXPECT_EQ(shown().size(), 1);
    ui.answers = {QStringLiteral("Yes")};
    window->SurnameList_ContextualMenuAction(QStringLiteral("Delete All Entries"));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(app().MySurnames.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Surnames")), 0);

    // The script only checks the kind of window and returns, which ends its modal run.
    ui.modalScripts.push_back([](QWidget* w) { EXPECT_NE(qobject_cast<UpdateSurnames*>(w), nullptr); });
    page()->btnUpdateSurnames_MouseUp();
    EXPECT_EQ(ui.modalWindows.size(), 1);
    // The page must not keep a pointer to the window after it has closed.
    EXPECT_EQ(page()->SurnameWindow, nullptr);
}
