/*
 * Drives the Relative page the way a user does and checks what it shows, what it stores and what
 * it leaves alone. The tests insert relatives, then load one, choose a criterion or start a
 * search, and read the outcome from the list, the merge candidates, the status line or the
 * database. Loading a relative also updates the history and the remembered id, and filling the
 * list also sets the merge candidates, so the order of these steps matters in many tests. Alice is
 * the current profile throughout; relatives linked to Bob alone show which lists look beyond her.
 */
#include "RelativePageSupport.h"

#include "pages/relative/merge/MergeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "shared/ListGrid.h"
#include "shared/Search.h"
#include "gate/Yield.h"
#include "ui/TabContainer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// --- the frame ---

class RelativeFrameTest : public RelativePageFixture
{
};

// LastRelative holds each visited id once, the shown one last. Going back moves the last id to the
// front, going forward moves the first to the end: from {1, 2, 3} back gives {3, 1, 2} and shows
// 2, back again gives {2, 3, 1} and shows 1, and two steps forward return to {1, 2, 3}.
TEST_F(RelativeFrameTest, TheHistoryIsARingAndOneEntryStepsNowhere)
{
    relative(1, QStringLiteral("Ann"));
    relative(2, QStringLiteral("Ben"));
    relative(3, QStringLiteral("Cal"));
    RelativeContainer* p = page();
    p->LoadRelativeRecord(1, -1);
    p->UpDown(true);
    EXPECT_EQ(p->RelativeId, 1) << "one entry: back does nothing";
    p->LoadRelativeRecord(2, -1);
    p->LoadRelativeRecord(3, -1);
    // The search text and the status are set here only to be cleared by the steps, which is
    // checked after them.
    p->Search()->setText(QStringLiteral("zz"));
    p->RelativeStatus = 4;

    struct Step
    {
        bool back;
        qint64 shown;
        QVector<qint64> history;
    };
    const Step steps[] = {{true, 2, {3, 1, 2}}, {true, 1, {2, 3, 1}}, {false, 2, {3, 1, 2}}, {false, 3, {1, 2, 3}}};
    for (const Step& s : steps) {
        p->UpDown(s.back);
        EXPECT_EQ(p->RelativeId, s.shown);
        EXPECT_EQ(p->LastRelative, s.history);
        EXPECT_EQ(p->RelativeKey()->text(), QString::number(s.shown));
    }
    EXPECT_TRUE(p->Search()->text().isEmpty());
    EXPECT_EQ(p->RelativeStatus, -1);
    // The history is {1, 2, 3} again here, so loading 1 has to take it from the front and not add
    // a second copy.
    p->LoadRelativeRecord(1, -1);
    EXPECT_EQ(p->LastRelative, (QVector<qint64>{2, 3, 1})) << "a reloaded id moves to the end, never twice";
    EXPECT_EQ(app().Options->LastRelativeId, 1);
}

TEST_F(RelativeFrameTest, TabsMarkTheirCaptionAndShowTheirPage)
{
    relative(1, QStringLiteral("Ann"));
    RelativeContainer* p = page();
    EXPECT_FALSE(p->aPagePanel()->isEnabled()) << "no tab before a relative is shown";
    EXPECT_FALSE(p->btnDeleteRelative()->isEnabled());
    p->LoadRelativeRecord(1, -1);
    EXPECT_TRUE(p->aPagePanel()->isEnabled());
    EXPECT_TRUE(p->btnDeleteRelative()->isEnabled());

    struct Case
    {
        void (RelativeContainer::*click)();
        TabContainer* tab;
        int page;
    };
    // About comes last, so page 0 is the one showing when the unknown page is tried below.
    const Case cases[] = {{&RelativeContainer::btnAhnentafel_MouseUp, p->btnAhnentafel(), 4},
                          {&RelativeContainer::btnCompare_MouseUp, p->btnCompare(), 1},
                          {&RelativeContainer::btnDNACompare_MouseUp, p->btnDNACompare(), 2},
                          {&RelativeContainer::btnMergePage_MouseUp, p->btnMergePage(), 3},
                          {&RelativeContainer::btnAbout_MouseUp, p->btnAbout(), 0}};
    // All five captions are checked after each click, which finds a tab that kept its mark from
    // the click before.
    const TabContainer* tabs[] = {p->btnAbout(), p->btnAhnentafel(), p->btnCompare(), p->btnDNACompare(),
                                  p->btnMergePage()};
    for (const Case& c : cases) {
        (p->*c.click)();
        EXPECT_EQ(p->aPagePanel()->Value(), c.page);
        for (const TabContainer* t : tabs)
            EXPECT_EQ(t->lblCaption()->palette().color(QPalette::WindowText),
                      t == c.tab ? app().SelectedColor : app().NotSelectedColor);
    }
    // There is no page 7: the panel stays where it is, but every caption loses its mark.
    p->SetTabs(7);
    EXPECT_EQ(p->aPagePanel()->Value(), 0) << "an unknown page keeps the page shown";
    for (const TabContainer* t : tabs)
        EXPECT_EQ(t->lblCaption()->palette().color(QPalette::WindowText), app().NotSelectedColor);

    main->Status()->setText(QStringLiteral("before"));
    // The same click is made twice: unlocked it leaves the status line untouched, locked it puts
    // the notice there.
    p->btnAhnentafel_MouseUp();
    EXPECT_EQ(status(), QStringLiteral("before"));
    p->isLocked = true;
    p->btnAhnentafel_MouseUp();
    EXPECT_EQ(status(), QStringLiteral("Ahnentafel is locked to prevent changes of data by Imports."));
}

TEST_F(RelativeFrameTest, ListRowsRepeatYellowAndTheMenuActsOnTheList)
{
    relative(1, QStringLiteral("Ann Lee"));
    relative(2, QStringLiteral("ann lee"));
    relative(3, QStringLiteral("Bob Ray"));
    RelativeContainer* p = page();
    QStringList items;
    EXPECT_FALSE(p->RelativeList_ConstructContextualMenu(0, &items)) << "empty list: no menu";
    chooseCriterion(QStringLiteral("Show All Relatives"));
    ASSERT_EQ(listed(), (QStringList{QStringLiteral("Ann Lee"), QStringLiteral("ann lee"), QStringLiteral("Bob Ray")}));
    EXPECT_EQ(p->RelativeListRowColor(0), app().ColorGrid);
    // Names are compared without regard to case, and only the repeat is marked: "ann lee" is
    // yellow, "Ann Lee" above it keeps the plain colour.
    EXPECT_EQ(p->RelativeListRowColor(1), app().ColorYellow);
    EXPECT_EQ(p->RelativeListRowColor(2), app().ColorGrid);
    EXPECT_FALSE(p->RelativeListRowColor(3).isValid());
    EXPECT_FALSE(p->RelativeList_ConstructContextualMenu(0, &items)) << "no row selected: no menu";

    p->RelativeList()->selectRow(1);
    EXPECT_EQ(p->RelativeId, 2) << "choosing a row opens its relative";
    EXPECT_EQ(p->SelectedRelative, -1);
    // The selection colour outranks the mark of a repeated name: this row was yellow until it was
    // selected.
    EXPECT_EQ(p->RelativeListRowColor(1), app().ColorSelected);
    // The return value and the items are separate answers: below the last row the result is true
    // with no items, while an empty list or a missing selection gives false.
    EXPECT_TRUE(p->RelativeList_ConstructContextualMenu(-1, &items));
    EXPECT_TRUE(items.isEmpty()) << "below the last row: an empty menu";
    EXPECT_TRUE(p->RelativeList_ConstructContextualMenu(0, &items));
    EXPECT_EQ(items, (QStringList{QStringLiteral("Remove Selected from List"), QStringLiteral("Search for Relative Name"),
                                  QStringLiteral("Copy Relative Names to Clipboard")}));

    p->RelativeList_ContextualMenuAction(QStringLiteral("Copy Relative Names to Clipboard"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Ann Lee\r\nann lee\r\nBob Ray\r\n"));
    // Row 1, "ann lee", is still selected, so it is the row that goes.
    p->RelativeList_ContextualMenuAction(QStringLiteral("Remove Selected from List"));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Ann Lee"), QStringLiteral("Bob Ray")}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), 3) << "only the list changes";

    p->RelativeList()->selectRow(1);
    p->btnSearchSelection()->SetListIndex(0);
    p->RelativeList_ContextualMenuAction(QStringLiteral("Search for Relative Name"));
    EXPECT_EQ(p->Search()->text(), QStringLiteral("Bob Ray"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Bob Ray")});
    EXPECT_FALSE(app().SearchOn);
}

TEST_F(RelativeFrameTest, AFillReachesTheListAndTheMergeCandidatesInOneReset)
{
    // Padding to two digits makes the names sort as the ids do; otherwise "Person 10" would stand
    // before "Person 2".
    for (qint64 id = 1; id <= 40; ++id)
        relative(id, QStringLiteral("Person %1").arg(id, 2, 10, QLatin1Char('0')));
    RelativeContainer* p = page();
    p->LoadRelativeRecord(1, -1);
    const QAbstractItemModel* list = p->RelativeList()->model();
    const QAbstractItemModel* candidates = p->MergeRelatives()->MergeFromList()->model();
    // A model that adds rows one by one signals rowsInserted, while a reset does not, so one
    // counter watches both models and must stay at 0.
    int inserted = 0;
    for (const QAbstractItemModel* m : {list, candidates})
        QObject::connect(m, &QAbstractItemModel::rowsInserted, p, [&] { ++inserted; });
    chooseCriterion(QStringLiteral("Show All Relatives"));
    EXPECT_EQ(list->rowCount(), 40);
    EXPECT_EQ(candidates->rowCount(), 39) << "every relative but the one shown";
    EXPECT_EQ(inserted, 0) << "no notice per row";
    EXPECT_EQ(listed().first(), QStringLiteral("Person 01"));
}

TEST_F(RelativeFrameTest, WithPrivacyOnTheNameSearchUsesTheStoredName)
{
    relative(1, QStringLiteral("Hidden Person"));
    relative(2, QStringLiteral("Someone Else"));
    app().Options->Privatize = true;
    RelativeContainer* p = page();
    chooseCriterion(QStringLiteral("Show All Relatives"));
    ASSERT_EQ(listed().size(), 2);
    EXPECT_FALSE(listed().contains(QStringLiteral("Hidden Person")));
    const QAbstractItemModel* rows = p->RelativeList()->model();
    // The names listed are not the stored ones, so the row of relative 1 is found by the id kept
    // under RowTagRole.
    const int row = rows->index(0, 0).data(Globals::RowTagRole).toLongLong() == 1 ? 0 : 1;
    const QString shown = rows->index(row, 0).data().toString();
    p->RelativeList()->selectRow(row);
    p->RelativeList_ContextualMenuAction(QStringLiteral("Search for Relative Name"));
    app().Options->Privatize = false;
    // One row with id 1 shows that the search used the stored name, although the field holds the
    // altered one.
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->index(0, 0).data(Globals::RowTagRole).toLongLong(), 1);
    EXPECT_EQ(p->Search()->text(), shown) << "the field shows the name as listed";
}

TEST_F(RelativeFrameTest, ShowingThePageOpensTheRememberedRelativeOnlyWhenNoneIsShown)
{
    relative(1, QStringLiteral("Ann"));
    relative(2, QStringLiteral("Ben"));
    app().Options->LastRelativeId = 2;
    page()->OnPageChange();
    EXPECT_EQ(page()->RelativeId, 2);
    page()->LoadRelativeRecord(1, -1);
    // Loading relative 1 has made it the remembered one too, so 2 is set again to tell the
    // remembered relative from the shown one.
    app().Options->LastRelativeId = 2;
    page()->OnPageChange();
    EXPECT_EQ(page()->RelativeId, 1);
}

TEST_F(RelativeFrameTest, ControlsStandWhereTheDesignPutsThem)
{
    RelativeContainer* p = page();
    EXPECT_EQ(p->size(), QSize(1240, 570));
    struct Place
    {
        QWidget* control;
        QRect rect;
    };
    const Place places[] = {{p->Search(), {203, 11, 240, 20}},        {p->RelativeList(), {1030, 32, 206, 380}},
                            {p->ShowRelativeList(), {1030, 5, 206, 25}}, {p->SourceList(), {1030, 418, 206, 147}},
                            {p->btnSave(), {974, 9, 46, 22}},          {p->RelativeKey(), {965, 34, 55, 22}},
                            {p->btnAhnentafel(), {75, 35, 140, 25}},   {p->aPagePanel(), {0, 58, 1020, 513}},
                            {p->Relative_Name(), {22, 96, 215, 20}},   {p->FamilyGroup(), {22, 250, 215, 22}},
                            {p->Note(), {22, 319, 476, 76}},           {p->Ethnicity(), {259, 187, 242, 86}},
                            {p->Links(), {12, 406, 495, 155}},         {p->RelativeResearch(), {519, 58, 497, 500}},
                            {p->SurnameList(), {21, 98, 206, 198}},    {p->Summary(), {652, 96, 362, 201}},
                            {p->RelativeAncestorList(), {244, 313, 762, 243}}};
    // mapTo gives a control's corner within the page whatever panel it sits in, so all the
    // rectangles share one origin.
    for (const Place& at : places)
        EXPECT_EQ(QRect(at.control->mapTo(p, QPoint(0, 0)), at.control->size()), at.rect) << at.control->objectName().toStdString();

    EXPECT_EQ(p->RelativeKey()->text(), QStringLiteral("1"));
    EXPECT_FALSE(p->RelativeKey()->isEnabled());
    EXPECT_EQ(p->RelativeList()->toolTip(), QStringLiteral("Right click for menu "));
    EXPECT_EQ(p->RelativeList()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Select Relative"));
    EXPECT_TRUE(p->RelativeList()->isColumnHidden(1));
    EXPECT_EQ(p->SourceList()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral(" "));
    EXPECT_EQ(p->btnStatusSelect()->count(), 16);
    EXPECT_EQ(p->btnSearchSelection()->count(), 17);
    EXPECT_EQ(p->btnSearchSelection()->itemText(16), QStringLiteral("Search Ahnentafel Groups"));
    EXPECT_EQ(p->Search()->placeholderText(), QStringLiteral("Search text (Use % for partial match)"));
    EXPECT_FALSE(p->btnSearch()->icon().isNull());
    EXPECT_TRUE(p->Summary()->isReadOnly());
    // Tab reaches each of them; a click focuses only the fields, so clicking the check box,
    // a row of the list or the summary leaves the focus where the typing goes on.
    const std::pair<QWidget*, bool> tabbed[] = {{p->FamilyGroup(), true}, {p->ProfileMRCA(), false},
                                                {p->Note(), true},        {p->RelativeList(), false},
                                                {p->Summary(), false}};
    for (const auto& [control, clickFocuses] : tabbed) {
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->objectName().toStdString();
        EXPECT_EQ(bool(control->focusPolicy() & Qt::ClickFocus), clickFocuses) << control->objectName().toStdString();
    }
    // The Tab key's order among the page's tab stops.
    const QVector<const QWidget*> expected{p->Search(),      p->ShowRelativeList(),   p->Relative_Name(),
                                           p->Contact(),     p->Phone(),              p->Sex(),
                                           p->Paternal_Haplogroup(), p->Maternal_Haplogroup(), p->UserDefined(),
                                           p->Ethnicity(),   p->Links()->Email(),     p->SurnameList(),
                                           p->FamilyLocations(), p->btnSearch(),      p->btnSearchSelection(),
                                           p->btnStatusSelect()};
    QVector<const QWidget*> walked;
    const QWidget* w = p->Search();
    // The focus chain is a ring that also holds widgets not in the expected list; these are passed
    // over, and each expected one is taken at its first visit. The limit of 2000 steps ends the
    // walk if one of them is missing, and the comparison then fails.
    for (int i = 0; i < 2000 && walked.size() < expected.size(); ++i, w = w->nextInFocusChain())
        if (expected.contains(w) && !walked.contains(w))
            walked << w;
    EXPECT_EQ(walked, expected);
}

TEST_F(RelativeFrameTest, ALoadCutShortByADatabaseErrorIsNeverSaved)
{
    relative(1, QStringLiteral("First"));
    relative(2, QStringLiteral("Second"));
    RelativeContainer* p = page();
    p->LoadRelativeRecord(1, -1);
    // Renaming the table makes the load of relative 2 fail partway, when the fields on the page
    // may belong to two relatives.
    exec(QStringLiteral("ALTER TABLE RelativeToProfile RENAME TO Hidden"));
    p->LoadRelativeRecord(2, -1);
    EXPECT_FALSE(dialogs.messages.isEmpty()) << "the error is reported";
    p->Phone()->setText(QStringLiteral("mixed"));
    p->btnSave_MouseUp();
    // Relative 2 still has no phone: the save after the broken load wrote nothing, and the page no
    // longer counts as changed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Contact_Phone FROM Relatives WHERE Id = 2")), QString());
    EXPECT_FALSE(p->isDataChanged);
    exec(QStringLiteral("ALTER TABLE Hidden RENAME TO RelativeToProfile"));
    // A complete load allows saving again, so the block lasts no longer than the broken record is
    // shown.
    p->LoadRelativeRecord(2, -1);
    p->Phone()->setText(QStringLiteral("whole"));
    p->btnSave_MouseUp();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Contact_Phone FROM Relatives WHERE Id = 2")), QStringLiteral("whole"));
}

// --- the criteria ---

class RelativeCriteriaTest : public RelativePageFixture
{
};

TEST_F(RelativeCriteriaTest, ThePopupHasTwentySixRowsAndOnePerSource)
{
    const QVector<Sources> kept = app().SourceList;
    ASSERT_GE(kept.size(), 2);
    const auto rows = [this] {
        QStringList out;
        for (int i = 0; i < page()->ShowRelativeList()->count(); ++i)
            out << page()->ShowRelativeList()->itemText(i);
        return out;
    };
    // Source 1 stands at row 20 and "Merged List" follows the last source at 19 + m. With a single
    // source m is 1, which puts "Merged List" at row 20 of 27.
    const qsizetype m = kept.size();
    QStringList all = rows();
    EXPECT_EQ(all.size(), 26 + m);
    EXPECT_EQ(all.at(0), QStringLiteral("Hide Relative List"));
    EXPECT_EQ(all.at(2), QStringLiteral("-"));
    EXPECT_EQ(all.at(3), QStringLiteral("New"));
    EXPECT_EQ(all.at(18), QStringLiteral("Adopted"));
    EXPECT_EQ(all.at(20), kept.at(1).Name);
    EXPECT_EQ(all.at(19 + m), QStringLiteral("Merged List"));
    EXPECT_EQ(all.last(), QStringLiteral("Relatives with Identical Emails"));

    // The source list belongs to the app, so it is cut to one entry for the refill only and put
    // back before the checks.
    app().SourceList = {kept.first()};
    page()->LoadRelativeListOptions();
    all = rows();
    app().SourceList = kept;
    EXPECT_EQ(all.size(), 27);
    EXPECT_EQ(all.at(20), QStringLiteral("Merged List"));
    EXPECT_EQ(page()->ShowRelativeList()->ListIndex(), 0);
}

TEST_F(RelativeCriteriaTest, EachCriterionListsItsRelativesSortedByName)
{
    // The age limit comes from the options, and relatives 2 and 3 sit on its two sides: a date
    // newDays back still counts as new, one day more does not. Relative 4's date cannot be read as
    // one, so it is missing from "New Relatives" but listed under "New", which goes by the status.
    const int newDays = static_cast<int>(app().Options->ShowNewDays);
    relative(1, QStringLiteral("Zoe New"), {{"Status", 0}, {"Status_Date", daysAgo(0)}, {"Surname_List", "Kerr"}});
    relative(2, QStringLiteral("Yan Edge"), {{"Status", 0}, {"Status_Date", daysAgo(newDays)}});
    relative(3, QStringLiteral("Xia Old"), {{"Status", 0}, {"Status_Date", daysAgo(newDays + 1)}});
    relative(4, QStringLiteral("Wes Undated"), {{"Status", 0}, {"Status_Date", "someday"}});
    relative(5, QStringLiteral("Val Mail"), {{"Status", 1}, {"Contact_Email", "v@x.org"}, {"Data_Source", 2}});
    // Relatives 6 and 8 to 10 belong to Bob and are left out of the ordinary lists. Relative 6
    // still appears among the identical names and emails because it matches relative 5, which is
    // Alice's; 8 and 9 match only each other and stay out.
    relative(6, QStringLiteral("val mail"), {{"Contact_Email", "V@X.org"}}, {Bob});
    // The field holds two addresses and so does not equal relative 5's, which keeps Una Two out of
    // the identical emails. Source 0 puts it in the merged list.
    relative(7, QStringLiteral("Una Two"), {{"Contact_Email", "v@x.org;u@y.org"}, {"Data_Source", 0}});
    relative(8, QStringLiteral("Private"), {}, {Bob});
    relative(9, QStringLiteral("private"), {}, {Bob});
    relative(10, QStringLiteral("Ted Other"), {{"Status", 0}, {"Status_Date", daysAgo(0)}}, {Bob});

    struct Case
    {
        const char* criterion;
        QStringList names;
    };
    const Case cases[] = {
        {"Show All Relatives", {"Una Two", "Val Mail", "Wes Undated", "Xia Old", "Yan Edge", "Zoe New"}},
        {"New", {"Wes Undated", "Xia Old", "Yan Edge", "Zoe New"}},
        {"Emailed", {"Una Two", "Val Mail"}},
        {"New Relatives", {"Yan Edge", "Zoe New"}},
        {"New Relatives with Surnames", {"Zoe New"}},
        {"Merged List", {"Una Two"}},
        {"FTDNA", {"Val Mail"}},
        {"Relatives with Identical Names", {"Val Mail", "val mail"}},
        {"Relatives with Identical Emails", {"v@x.org", "V@X.org"}},
        {"Hide Relative List", {}},
    };
    for (const Case& c : cases) {
        // "Hide Relative List" is chosen last, while the case before still has two rows listed, so
        // its empty result means they were taken away.
        chooseCriterion(QLatin1String(c.criterion));
        EXPECT_EQ(listed(), c.names) << c.criterion;
    }
}

TEST_F(RelativeCriteriaTest, ListedRelativesBecomeMergeCandidatesOfTheRelativeShown)
{
    relative(1, QStringLiteral("Ann"), {{"Contact_Email", "a@x.org;b@y.org"}});
    relative(2, QStringLiteral("Ben"), {{"Contact_Email", "B@y.org"}});
    relative(3, QStringLiteral("Cal"), {{"Contact_Email", "b@y.org"}});
    relative(4, QStringLiteral("Dan"), {{"Contact_Email", "d@z.org"}});
    relative(5, QStringLiteral("Eve"), {{"Contact_Email", "d@z.org"}});
    RelativeContainer* p = page();
    QTableView* candidates = p->MergeRelatives()->MergeFromList();

    chooseCriterion(QStringLiteral("Show All Relatives"));
    EXPECT_EQ(candidates->model()->rowCount(), 0) << "no relative shown: no candidate";
    p->LoadRelativeRecord(1, -1);
    // The criterion is chosen again because the candidates are set when the list fills, and the
    // first fill ran with no relative shown.
    chooseCriterion(QStringLiteral("Show All Relatives"));
    EXPECT_EQ(column(candidates, 0), (QStringList{QStringLiteral("Ben"), QStringLiteral("Cal"), QStringLiteral("Dan"),
                                                  QStringLiteral("Eve")}));
    chooseCriterion(QStringLiteral("Relatives with Identical Emails"));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("B@y.org"), QStringLiteral("b@y.org"), QStringLiteral("d@z.org"),
                                     QStringLiteral("d@z.org")}));
    EXPECT_EQ(column(candidates, 0), (QStringList{QStringLiteral("Ben"), QStringLiteral("Cal")}))
        << "only those sharing an address with the relative shown";
}

// --- the search ---

class RelativeSearchTest : public RelativePageFixture
{
protected:
    // The text must be in the field first, as choosing the kind of search is what starts it.
    void search(const QString& kind, const QString& text)
    {
        page()->Search()->setText(text);
        const int row = page()->btnSearchSelection()->findText(kind);
        ASSERT_GE(row, 0);
        page()->btnSearchSelection()->SetListIndex(row);
    }
};

TEST_F(RelativeSearchTest, TermsMatchAsTheSearchRulesSay)
{
    relative(1, QStringLiteral("John Smith Jones"), {{"Surname_List", "Smith;Jones"}, {"Research_Notes", "alpha beta"}});
    relative(2, QStringLiteral("Mary Smithson"), {{"Surname_List", "Smithson"}, {"Research_Notes", "alpha"}});
    relative(3, QStringLiteral("Smid Olsen"), {{"Surname_List", "Brown;  Smith"}});
    relative(4, QStringLiteral("Other Jones"), {}, {Bob});
    // Relative 4 has its note in RelativeNotes instead of its own row, and the notes search has to
    // find the "b" there.
    exec(QStringLiteral("INSERT INTO RelativeNotes (RelativeId, DateCreated, DateUpdated, Research_Notes) VALUES "
                        "(4, '2024-01-01 10:00:00', '2024-01-01 10:00:00', 'found b here')"));
    struct Case
    {
        const char* kind;
        const char* text;
        QStringList names;
    };
    // In a name search every term must be found, so "smith; jones" drops Mary Smithson. A term
    // without % may stand anywhere in the name; "smi%" is held to its start and finds Smid Olsen
    // but not John Smith Jones, and "%jones" is held to its end. A surname has to equal a whole
    // entry of the list, with the spaces before it ignored, so "Smith" does not find Smithson, and
    // % gives no partial match there.
    const Case cases[] = {
        {"Search Names", "smith; jones", {"John Smith Jones"}},
        {"Search Names", "smith;jones", {"John Smith Jones"}},
        {"Search Names", "smi%", {"Smid Olsen"}},
        {"Search Names", "%jones", {"John Smith Jones", "Other Jones"}},
        {"Search Names", "SMITH", {"John Smith Jones", "Mary Smithson"}},
        {"Search Surnames", "Smith", {"John Smith Jones", "Smid Olsen"}},
        {"Search Surnames", "Smi%", {}},
        {"Search Research Notes", "a; b", {"John Smith Jones", "Other Jones"}},
    };
    for (const Case& c : cases) {
        search(QLatin1String(c.kind), QLatin1String(c.text));
        EXPECT_EQ(listed(), c.names) << c.kind << " " << c.text;
        EXPECT_EQ(status(), QStringLiteral("Press ESC to Exit Search List"));
        EXPECT_FALSE(app().SearchOn);
    }

    // With this option on, Other Jones drops out because it is linked to Bob only; "%jones" above
    // found both.
    app().Options->ProfileSpecificSearchResults = true;
    search(QStringLiteral("Search Names"), QStringLiteral("jones"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("John Smith Jones")});
    app().Options->ProfileSpecificSearchResults = false;

    page()->Search()->setText(QStringLiteral("a\"b\""));
    // Releasing the quote key removes every quote in the field, not just the last one typed.
    page()->Search_KeyUp(QStringLiteral("\""));
    EXPECT_EQ(page()->Search()->text(), QStringLiteral("ab"));

    // Escape brings the criterion list back: empty field, row 0, nothing listed.
    search(QStringLiteral("Search Names"), QStringLiteral("jones"));
    main->escapePressed();
    EXPECT_TRUE(page()->Search()->text().isEmpty());
    EXPECT_EQ(page()->ShowRelativeList()->ListIndex(), 0);
    EXPECT_EQ(page()->btnSearchSelection()->ListIndex(), 0);
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(RelativeSearchTest, ASearchOvertakenByANewerOneAddsNothing)
{
    relative(1, QStringLiteral("Ann Lee"));
    relative(2, QStringLiteral("Ann Ray"));
    relative(3, QStringLiteral("Bob Ray"));
    // The first search's own reads yield; the second runs there, to its end, before the
    // first has added a row.
    const Yield::EveryTime yields;
    bool overtaken = false;
    // The timer can fire only once the first search yields, so the flag is set after that search
    // only if the second one ran inside it.
    QTimer::singleShot(0, page(), [&] {
        overtaken = true;
        search(QStringLiteral("Search Names"), QStringLiteral("ray"));
    });
    search(QStringLiteral("Search Names"), QStringLiteral("ann"));
    ASSERT_TRUE(overtaken);
    // Ann Ray fits both searches; Ann Lee fits only the first, and its row would show that the
    // older search had gone on adding.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Ann Ray"), QStringLiteral("Bob Ray")}));
    EXPECT_FALSE(app().SearchOn);
}

TEST_F(RelativeSearchTest, ReturnInTheSearchTellsReadersHowManyRowsAreLeft)
{
    relative(1, QStringLiteral("Ann Lee"));
    relative(2, QStringLiteral("Ann Ray"));
    showMain();
    activate(main.get());
    page()->btnSearchSelection()->SetListIndex(0); // "Search Names"
    QLineEdit* field = page()->Search();
    field->setFocus(Qt::TabFocusReason);
    // The listener has to exist before the first search, or that search's count would be missed.
    const ReaderEar ear;
    for (const auto& [text, told] : {std::pair{"ann", "2 relatives listed"}, std::pair{"lee", "1 relative listed"},
                                     std::pair{"nobody", "0 relatives listed"}}) {
        field->setText(QLatin1String(text));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(descriptionOf(field), QLatin1String(told)) << text;
    }
    // The field's description holds only the latest count, while the announcements add up, one for
    // each search and in order.
    EXPECT_EQ(resultsHeard(field), (QStringList{"2 relatives listed", "1 relative listed", "0 relatives listed"}));
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(RelativeSearchTest, OnlyAReturnPressedInTheFieldSearches)
{
    relative(1, QStringLiteral("Ann Lee"));
    page()->btnSearchSelection()->SetListIndex(0); // "Search Names"
    page()->Search()->setText(QStringLiteral("ann"));
    // The Return that chose a menu item was pressed in the menu: its release alone reaches
    // the field.
    QTest::keyRelease(page()->Search(), Qt::Key_Return);
    // A release without its press must not search, or choosing a menu item with Return would set
    // off a search of its own.
    EXPECT_TRUE(listed().isEmpty());
    // keyClick sends both press and release, so this Return does count as pressed in the field.
    QTest::keyClick(page()->Search(), Qt::Key_Return);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Ann Lee")});
}

TEST_F(RelativeSearchTest, FieldSearchesFindAnyTermAndLeaveTheSearchAlone)
{
    relative(1, QStringLiteral("Ann"), {{"UserDefined", "red"}});
    relative(2, QStringLiteral("Ben"), {{"UserDefined", "blue"}});
    relative(3, QStringLiteral("Cal"), {{"UserDefined", "green"}});
    page()->Search()->setText(QStringLiteral("kept"));
    // One matching term is enough here, unlike in the name search: Ann has "red" and Ben "blue",
    // while Cal's "green" matches neither.
    page()->SearchSelection(QStringLiteral("UserDefined"), QStringLiteral("blue; red"));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Ann"), QStringLiteral("Ben")}));
    EXPECT_EQ(page()->Search()->text(), QStringLiteral("kept"));
}

} // namespace
