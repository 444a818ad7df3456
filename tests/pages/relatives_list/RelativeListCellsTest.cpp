#include "RelativeListPageFixture.h"

#include "shared/ListGrid.h"
#include "ui/PagePanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QKeySequence>
#include <QMouseEvent>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

class RelativeListCellsTest : public RelativeListPageFixture
{
protected:
    void SetUp() override
    {
        RelativeListPageFixture::SetUp();
        ann = relative(QStringLiteral("Ann"), 90, 3, QStringLiteral("P"),
                       {{"Short_Note", "general note"}, {"Data_Source", 3}});
        summary(ann, 2, 40, 2);
        ben = relative(QStringLiteral("Ben"), 50, 2);
        chooseSource(QStringLiteral("All Sources"));
        ASSERT_EQ(names(), (QStringList{"Ann", "Ben"}));
    }

    QString stored(const QString& sql, qint64 id) { return scalar(sql, {id}); }

    // The window shown at a size that holds the list's columns, active so keys reach it.
    void showActive()
    {
        main->resize(1300, 800);
        showMain();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }

    // The list page shown again, as a later showing keeps its list, active for the keys.
    void showListPage()
    {
        showActive();
        main->LastPage = 3;
        main->myPagePanel()->SetValue(7);
        QApplication::processEvents();
    }

    qint64 ann = 0, ben = 0;
};

TEST_F(RelativeListCellsTest, TheFirstRuleThatAppliesColoursTheRow)
{
    App& a = app();
    RelativeListContainer* p = page();
    a.Options->ShowNewDays = 7;
    const QString threeDaysAgo = QDate::currentDate().addDays(-3).toString(QStringLiteral("MM/dd/yyyy"));
    const qint64 fresh = relative(QStringLiteral("Fresh"), 30, 1, QString(), {{"Status", 0}, {"Status_Date", threeDaysAgo}});
    page()->LoadRelatives();
    const int row = p->FindRow(fresh);
    ASSERT_GE(row, 0);
    EXPECT_EQ(p->RowBackgroundColor(row), a.ColorYellow);
    for (qint64 days : {2, 0}) {
        a.Options->ShowNewDays = days;
        EXPECT_EQ(p->RowBackgroundColor(row), Globals::RowBackground(row, false)) << days;
    }
    a.Options->ShowNewDays = 7;

    const int annRow = p->FindRow(ann);
    EXPECT_EQ(p->RowBackgroundColor(annRow), Globals::RowBackground(annRow, false));
    main->RelativePage()->RelativeId = ann;
    EXPECT_EQ(p->RowBackgroundColor(annRow), a.ColorRose);
    model()->SetCellText(annRow, 15, QStringLiteral("0"));
    EXPECT_EQ(p->RowBackgroundColor(annRow), a.ColorPurple);
    p->RelativeListBox()->selectRow(annRow);
    EXPECT_EQ(p->RowBackgroundColor(annRow), a.ColorSelected);
    p->RelativeListBox()->selectRow(row);
    EXPECT_EQ(p->RowBackgroundColor(row), a.ColorSelected);
    EXPECT_FALSE(p->RowBackgroundColor(99).isValid());

    // The text takes the source's colour; the name is underlined for a relative with a tree.
    QColor color;
    bool underline = true;
    p->CellTextStyle(annRow, 0, &color, &underline);
    EXPECT_EQ(color, Globals::ColorMe(qint64(3)));
    EXPECT_FALSE(underline);
    model()->SetCellText(annRow, 14, QStringLiteral("True"));
    p->CellTextStyle(annRow, 0, &color, &underline);
    EXPECT_TRUE(underline);
    p->CellTextStyle(annRow, 1, &color, &underline);
    EXPECT_FALSE(underline);
}

TEST_F(RelativeListCellsTest, EditsStoreByColumnAndShowWhatWasStored)
{
    RelativeListContainer* p = page();
    const int row = p->FindRow(ann);
    struct Case
    {
        const char* typed;
        const char* shown;
    };
    for (const Case& c : {Case{"m", "M"}, Case{"x", "?"}, Case{"mgf", "MGF"}}) {
        main->RelativePage()->RelativeId = ann;
        p->RelativeListBox_CellAction(row, 1, QLatin1String(c.typed));
        EXPECT_EQ(model()->CellText(row, 1), QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(stored("SELECT Side FROM RelativeToProfile WHERE RelativeId = ? AND ProfileId = 1", ann),
                  QLatin1String(c.shown));
        EXPECT_EQ(main->RelativePage()->RelativeId, -1);
    }

    p->RelativeListBox_CellAction(row, 2, QStringLiteral("\"Smith\" Line"));
    EXPECT_EQ(stored("SELECT FamilyGroup FROM Relatives WHERE Id = ?", ann), QStringLiteral("\"Smith\" Line"));
    EXPECT_EQ(model()->CellText(row, 2), QStringLiteral("Smith Line"));

    p->RelativeListBox_CellAction(row, 4, QStringLiteral("Uncle"));
    EXPECT_EQ(stored("SELECT Relationship FROM RelativeToProfile WHERE RelativeId = ? AND ProfileId = 1", ann),
              QStringLiteral("Uncle"));

    // With the box clear the general note changes, for every profile.
    p->RelativeListBox_CellAction(row, 10, QStringLiteral("new general"));
    EXPECT_EQ(stored("SELECT Short_Note FROM Relatives WHERE Id = ?", ann), QStringLiteral("new general"));
    EXPECT_EQ(model()->CellText(row, 10), QStringLiteral("new general"));

    // Column 3 and the others store nothing.
    main->RelativePage()->RelativeId = ann;
    p->RelativeListBox_CellAction(row, 3, QStringLiteral("X2"));
    p->RelativeListBox_CellAction(row, 99, QStringLiteral("X2"));
    p->RelativeListBox_CellAction(7, 1, QStringLiteral("M"));
    EXPECT_EQ(main->RelativePage()->RelativeId, ann);
    EXPECT_EQ(stored("SELECT ifnull(Maternal_Haplogroup, '') FROM Relatives WHERE Id = ?", ann), QString());
}

TEST_F(RelativeListCellsTest, TheBoxMovesTheNoteBetweenTheRelativeAndTheCurrentProfile)
{
    RelativeListContainer* p = page();
    const int row = p->FindRow(ann);
    EXPECT_FALSE(model()->Checked(row));
    EXPECT_TRUE(p->RelativeListBox_CellClick(row, 9, 0, 0));
    EXPECT_TRUE(model()->Checked(row));
    EXPECT_EQ(stored("SELECT MRCA_Note FROM RelativeToProfile WHERE RelativeId = ? AND ProfileId = 1", ann),
              QStringLiteral("general note"));
    // Another profile still shows the general note.
    main->SetCurrentProfile(2);
    EXPECT_EQ(p->BuildRow(ann, true)->Cells[10], QStringLiteral("general note"));
    EXPECT_FALSE(p->BuildRow(ann, true)->Checked);
    main->SetCurrentProfile(1);

    // A ticked note edits the profile's own note only.
    p->RelativeListBox_CellAction(row, 10, QStringLiteral("my own"));
    EXPECT_EQ(stored("SELECT MRCA_Note FROM RelativeToProfile WHERE RelativeId = ? AND ProfileId = 1", ann),
              QStringLiteral("my own"));
    EXPECT_EQ(stored("SELECT Short_Note FROM Relatives WHERE Id = ?", ann), QStringLiteral("general note"));
    EXPECT_TRUE(p->BuildRow(ann, true)->Checked);

    // Clearing the box empties the profile's note and shows the general one again.
    EXPECT_TRUE(p->RelativeListBox_CellClick(row, 9, 0, 0));
    EXPECT_FALSE(model()->Checked(row));
    EXPECT_EQ(model()->CellText(row, 10), QStringLiteral("general note"));
    EXPECT_EQ(stored("SELECT ifnull(MRCA_Note, '') FROM RelativeToProfile WHERE RelativeId = ? AND ProfileId = 1", ann),
              QString());
    EXPECT_EQ(count("SELECT Specific_Note FROM RelativeToProfile WHERE RelativeId = ? AND ProfileId = 1", {ann}), 0);
}

TEST_F(RelativeListCellsTest, ClicksOpenEditorsOnlyOnTheEditableColumnsAndNeverOnARightClick)
{
    RelativeListContainer* p = page();
    QTableView* list = p->RelativeListBox();
    showListPage();
    const int row = p->FindRow(ann);
    EXPECT_FALSE(p->RelativeListBox_CellClick(row, 1, 0, 0, true));
    EXPECT_FALSE(p->RelativeListBox_CellClick(-1, 1, 0, 0));
    EXPECT_FALSE(p->RelativeListBox_CellClick(row, 5, 0, 0));
    EXPECT_EQ(status(), QStringLiteral("Profiles: AB, JS"));

    // A right click on an editable cell selects nothing and opens no editor.
    const QPoint at = list->visualRect(model()->index(row, 2)).center();
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(list->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(p->SelectedIndex(), -1);

    // A left click opens the editor at once; the edit stores on commit. The Return that
    // ends it does no more: the list stays, with the focus, whatever row is current.
    list->setCurrentIndex(model()->index(1 - row, 5));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), editor);
    editor->setText(QStringLiteral("Typed"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(stored("SELECT FamilyGroup FROM Relatives WHERE Id = ?", ann), QStringLiteral("Typed"));
    EXPECT_EQ(model()->CellText(row, 2), QStringLiteral("Typed"));
    EXPECT_EQ(main->myPagePanel()->Value(), 7);
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(QApplication::activeWindow(), main.get());

    // A click on a plain column selects the row as usual.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(model()->index(1, 5)).center());
    EXPECT_EQ(p->SelectedIndex(), 1);
}

// Escape in a cell's editor ends the edit and no more: the cell keeps its text, the list
// its rows, the focus and the current cell, and Down goes on to the next row.
TEST_F(RelativeListCellsTest, EscapeInACellEditorKeepsTheUsersPlace)
{
    const EscapeWatch watching;
    RelativeListContainer* p = page();
    QTableView* list = p->RelativeListBox();
    showListPage();
    // The relative's specific note is what the list shows; the row's own note stands in.
    ASSERT_EQ(names(), (QStringList{"Ann", "Ben"}));
    const QString note = model()->CellText(0, 10);
    for (int column : {10, 2}) {
        const QPoint at = list->visualRect(model()->index(0, column)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(list->isAncestorOf(editor));
        QTest::keyClicks(editor, QStringLiteral("typed"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(model()->CellText(0, 10), note);
        EXPECT_EQ(names(), (QStringList{"Ann", "Ben"}));
        EXPECT_EQ(QApplication::focusWidget(), list) << pathOf(QApplication::focusWidget()).toStdString();
        EXPECT_EQ(list->currentIndex(), model()->index(0, column));
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentIndex().row(), 1);
    }
    EXPECT_EQ(stored("SELECT FamilyGroup FROM Relatives WHERE Id = ?", ann), QString());

    // Escape on the list itself is the page's: the list is filled by its filters again.
    list->setFocus(Qt::OtherFocusReason);
    model()->RemoveRow(0);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(names(), (QStringList{"Ann", "Ben"}));
}

TEST_F(RelativeListCellsTest, ADoubleClickOpensTheRelativeOnTheRelativePage)
{
    RelativeListContainer* p = page();
    main->RelativePage()->Relative_Name()->setText(QStringLiteral("Ben"));
    p->RelativeListBox()->selectRow(1);
    main->RelativePage()->RelativeId = ben;
    p->RelativeListBox_DoubleClick();
    EXPECT_EQ(p->SelectedRelative, ben);
    EXPECT_EQ(p->ScrollIndex, 1);
    EXPECT_EQ(main->RelativePage()->RelativeId, ben);
    EXPECT_EQ(main->myPagePanel()->Value(), 3);
    EXPECT_EQ(main->RelativePage()->Search()->text(), QStringLiteral("Ben"));
}

// Return on a row opens the relative as the mouse's double click does, and the focus
// lands on a control the page shows, where the next keys are seen.
TEST_F(RelativeListCellsTest, ReturnOnARowOpensTheRelativeWithTheFocusOnAShowingControl)
{
    // A segment and a pedigree: the segment's panel, hidden, loads and would take the focus.
    segment(ben, 1, 1, 20);
    exec("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Generation, Name, Sex, isPaternal, isMaternal) VALUES "
         "(1, 1, 0, 'Root', 'M', 1, 1)");
    RelativeListContainer* p = page();
    QTableView* list = p->RelativeListBox();
    showActive();
    const auto open = [&](const std::function<void(int)>& how) {
        main->LastPage = 3;
        main->myPagePanel()->SetValue(7);
        QApplication::processEvents();
        const int row = p->FindRow(ben);
        list->setFocus(Qt::MouseFocusReason);
        list->setCurrentIndex(model()->index(row, 5));
        const ReaderEar listening;
        how(row);
        QApplication::processEvents();
        EXPECT_EQ(main->myPagePanel()->Value(), 3);
        EXPECT_EQ(main->RelativePage()->RelativeId, ben);
        QWidget* focus = QApplication::focusWidget();
        // What a reader heard last is where the keys go, and every control it heard is one
        // the page shows once open (the record loads while the page is still hidden).
        EXPECT_FALSE(focusHeard().isEmpty());
        if (!focusHeard().isEmpty())
            EXPECT_EQ(focusHeard().last().control, focus)
                << heardNames().join(QLatin1String(", ")).toStdString() << " / " << pathOf(focus).toStdString();
        for (const Heard& h : focusHeard()) {
            const auto* control = qobject_cast<const QWidget*>(h.control.data());
            EXPECT_TRUE(control && control->isVisible())
                << h.name.toStdString() << " in " << heardNames().join(QLatin1String(", ")).toStdString();
        }
        return focus;
    };
    // The first opening loads the segment's panel; then the mouse's double click (a click,
    // then the second press) opens the same relative again.
    QWidget* byKey = open([&](int) { QTest::keyClick(list, Qt::Key_Return); });
    QWidget* byMouse = open([&](int row) {
        const QPoint at = list->visualRect(model()->index(row, 5)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    });
    ASSERT_NE(byKey, nullptr);
    EXPECT_TRUE(byKey->isVisible()) << pathOf(byKey).toStdString();
    EXPECT_EQ(byKey, byMouse) << pathOf(byKey).toStdString() << " / "
                              << (byMouse ? pathOf(byMouse).toStdString() : std::string("nothing"));
}

// A reader hears each control that takes the focus as a relative opens, the first after a
// start included: the focus news of a control reaches it before any news of its text, which
// would move the reader there without a word.
TEST_F(RelativeListCellsTest, EveryRelativeOpenedIsAnnouncedBeforeTheTextOfWhatTakesTheFocus)
{
    exec(QStringLiteral("INSERT INTO RelativeNotes (RelativeId, DateCreated, DateUpdated, Research_Notes) VALUES "
                        "(?, '2024-01-01', '2024-01-02', 'Wrote to Ben')"),
         {ben});
    RelativeListContainer* p = page();
    QTableView* list = p->RelativeListBox();
    showActive();
    for (const qint64 who : {ben, ann, ben}) {
        main->LastPage = 3;
        main->myPagePanel()->SetValue(7);
        QApplication::processEvents();
        list->setFocus(Qt::MouseFocusReason);
        list->setCurrentIndex(model()->index(p->FindRow(who), 5));
        const ReaderEar listening;
        QTest::keyClick(list, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(main->RelativePage()->RelativeId, who);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const QList<QAccessible::Event> first = eventsUntilFocus(focus);
        EXPECT_TRUE(first.contains(QAccessible::Focus) && std::none_of(first.begin(), first.end(), isTextEvent))
            << pathOf(focus).toStdString() << " of relative " << who;
        // The page's hundreds of controls' news come after the focus, so the reader speaks
        // it at once; the focus it hears is the one the page ends with, not one it passed
        // through while the page was filled out of sight.
        qsizetype focusAt = -1, firstOther = -1;
        for (qsizetype i = 0; i < readerEvents().size(); ++i) {
            const ReaderEvent& e = readerEvents().at(i);
            if (e.type == QAccessible::Focus && focusAt < 0)
                focusAt = i;
            const auto* w = qobject_cast<const QWidget*>(e.control.data());
            if (firstOther < 0 && w && e.type == QAccessible::ObjectShow && w != focus && !w->isAncestorOf(focus))
                firstOther = i;
        }
        EXPECT_EQ(heardNames().size(), 1) << heardNames().join(QLatin1String(", ")).toStdString();
        ASSERT_GE(focusAt, 0);
        EXPECT_EQ(readerEvents().at(focusAt).control, focus);
        if (firstOther >= 0)
            EXPECT_LT(focusAt, firstOther) << "relative " << who;
        // Every control the page shows is told once it shows.
        AccessibleControls::TellNewsNow();
        QSet<const QObject*> shownNews;
        for (const ReaderEvent& e : readerEvents())
            if (e.type == QAccessible::ObjectShow)
                shownNews << e.control.data();
        if (who == ben && !shownNews.isEmpty())
            for (QWidget* w : main->RelativePage()->findChildren<QWidget*>())
                EXPECT_TRUE(!w->isVisible() || w->isWindow() || shownNews.contains(w)) << pathOf(w).toStdString();
        QSet<const QObject*> focused, textFirst;
        for (const ReaderEvent& e : readerEvents()) {
            if (e.type == QAccessible::Focus) {
                EXPECT_FALSE(textFirst.contains(e.control.data()) && !focused.contains(e.control.data()))
                    << "text before the focus of " << pathOf(qobject_cast<QWidget*>(e.control.data())).toStdString();
                focused << e.control.data();
            } else if (isTextEvent(e.type) && !focused.contains(e.control.data())) {
                textFirst << e.control.data();
            }
        }
    }
}

// File > New with a relative open: the page is put away before its fields are emptied, so
// the first a reader hears is the focus on the page shown next, not the old fields emptied.
TEST_F(RelativeListCellsTest, NewFromAnOpenRelativeTellsReadersTheNextFocusBeforeAnythingOfTheOldPage)
{
    RelativeListContainer* p = page();
    QTableView* list = p->RelativeListBox();
    showActive();
    main->LastPage = 3;
    main->myPagePanel()->SetValue(7);
    QApplication::processEvents();
    list->setFocus(Qt::MouseFocusReason);
    list->setCurrentIndex(model()->index(p->FindRow(ben), 5));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(main->RelativePage()->RelativeId, ben);
    QWidget* relativePage = main->myPagePanel()->Page(3);
    ASSERT_TRUE(relativePage->isAncestorOf(QApplication::focusWidget()));

    ui.files = {dataFile(QStringLiteral("Other.sqlite"))};
    const ReaderEar listening;
    main->_NewMenu_Action();
    QApplication::processEvents();
    ASSERT_TRUE(ui.messages.isEmpty()) << ui.texts().join(QLatin1String(", ")).toStdString();
    ASSERT_TRUE(app().Options->dbFolder.endsWith(QLatin1String("Other.sqlite")));
    // The window comes back from the file dialog with its focus where it was; from there on
    // the next focus is off the old page, and reaches readers ahead of any news of that page.
    const auto onOldPage = [&](const ReaderEvent& e) {
        const auto* w = qobject_cast<const QWidget*>(e.control.data());
        return w && relativePage->isAncestorOf(w);
    };
    qsizetype back = -1;
    for (qsizetype i = 0; i < readerEvents().size(); ++i)
        if (readerEvents().at(i).type == QAccessible::Focus && onOldPage(readerEvents().at(i)))
            back = i;
    qsizetype next = back + 1;
    for (; next < readerEvents().size() && readerEvents().at(next).type != QAccessible::Focus; ++next)
        EXPECT_FALSE(onOldPage(readerEvents().at(next)))
            << "before the focus: " << std::hex << readerEvents().at(next).type << " of "
            << pathOf(qobject_cast<QWidget*>(readerEvents().at(next).control.data())).toStdString();
    ASSERT_LT(next, readerEvents().size()) << heardNames().join(QLatin1String(", ")).toStdString();
    const auto* heard = qobject_cast<const QWidget*>(readerEvents().at(next).control.data());
    EXPECT_TRUE(heard && heard->isVisible() && !relativePage->isAncestorOf(heard))
        << heardNames().join(QLatin1String(", ")).toStdString();
    // Nor later: the old page's fields emptied out of sight tell readers nothing of their
    // text or focus.
    AccessibleControls::TellNewsNow();
    for (qsizetype i = back + 1; i < readerEvents().size(); ++i) {
        const ReaderEvent& e = readerEvents().at(i);
        EXPECT_FALSE(onOldPage(e) && (e.type == QAccessible::Focus || isTextEvent(e.type)))
            << std::hex << e.type << " of " << pathOf(qobject_cast<QWidget*>(e.control.data())).toStdString();
    }
    EXPECT_EQ(main->RelativePage()->RelativeId, -1);
}

TEST_F(RelativeListCellsTest, SortingByCmThenSegmentsAndByHeader)
{
    relative(QStringLiteral("Cid"), 50, 5);
    relative(QStringLiteral("Dee"), 50, 1);
    page()->LoadRelatives();
    EXPECT_EQ(names(), (QStringList{"Ann", "Cid", "Ben", "Dee"}));
    model()->sort(0, Qt::AscendingOrder);
    EXPECT_EQ(names(), (QStringList{"Ann", "Ben", "Cid", "Dee"}));
    // A refill keeps the chosen sort.
    page()->LoadRelatives();
    EXPECT_EQ(names(), (QStringList{"Ann", "Ben", "Cid", "Dee"}));
    EXPECT_LT(page()->RelativeListBox_CompareRows(0, 1, 0), 0);
}

TEST(RelativeListModelTest, SortsAsTheListComparisonReadsTheCells)
{
    RelativeListModel model;
    const QStringList cells{"10", "9.5", "1,000", "-3", "+4", " 7 ", "abc", "", "5.", ".5", "1e3", "--2", "Abd", "2 0"};
    QVector<RelativeListRow> rows;
    for (int i = 0; i < cells.size(); ++i) {
        RelativeListRow r;
        r.Tag = i;
        r.Cells[5] = cells.at(i);
        r.Cells[6] = QString::number(i % 3);
        rows << r;
    }
    model.AppendRows(rows);
    model.sort(5, Qt::AscendingOrder);
    for (int r = 1; r < model.RowCount(); ++r) {
        const int c = Globals::CompareCells(model.CellText(r - 1, 5), model.CellText(r, 5));
        EXPECT_TRUE(c < 0 || (c == 0 && Globals::CompareCells(model.CellText(r - 1, 6), model.CellText(r, 6)) <= 0))
            << model.CellText(r - 1, 5).toStdString() << " before " << model.CellText(r, 5).toStdString();
    }
    EXPECT_EQ(model.CellText(0, 5), QStringLiteral("-3"));
    EXPECT_EQ(model.FindRow(6), static_cast<int>(model.Tags().indexOf(6)));
    model.sort(5, Qt::DescendingOrder);
    EXPECT_EQ(model.CellText(model.RowCount() - 1, 5), QStringLiteral("-3"));
    model.KeepTags({1, 2});
    EXPECT_EQ(model.RowCount(), 2);
    EXPECT_EQ(model.FindRow(3), -1);
}

// Rows taken out one by one (a command deleting relatives) leave every other row found where
// it is, a tag listed twice at its other row.
TEST(RelativeListModelTest, RowsRemovedOneByOneLeaveTheOthersFound)
{
    RelativeListModel model;
    QVector<RelativeListRow> rows;
    for (qint64 tag : {10, 11, 12, 11, 13, 14}) {
        RelativeListRow r;
        r.Tag = tag;
        rows << r;
    }
    model.AppendRows(rows);
    ASSERT_EQ(model.FindRow(13), 4); // indexed from here on
    model.RemoveRow(1);              // the first 11
    model.RemoveRow(model.FindRow(10));
    for (qint64 tag : {11, 12, 13, 14})
        EXPECT_EQ(model.FindRow(tag), static_cast<int>(model.Tags().indexOf(tag))) << tag;
    EXPECT_EQ(model.FindRows(11), QVector<int>{1});
    EXPECT_EQ(model.FindRow(10), -1);
}

} // namespace

// F2, a typed letter and Return on an editable cell start its edit as a click does (the
// letter the edit's first); on the tick box a letter ticks nothing, and on the name Return
// still opens the relative.
TEST_F(RelativeListCellsTest, KeysStartTheEditOfTheCurrentEditableCell)
{
    RelativeListContainer* p = page();
    QTableView* list = p->RelativeListBox();
    showListPage();
    const int row = p->FindRow(ann);
    const QString note = model()->CellText(row, 10);
    struct Case { int column; Qt::Key key; QString text; };
    const Case cases[] = {
        {10, Qt::Key_F2, note}, {10, Qt::Key_Z, QStringLiteral("z")}, {10, Qt::Key_Return, note},
        {2, Qt::Key_F2, QString()}, {2, Qt::Key_G, QStringLiteral("g")}, {4, Qt::Key_Return, model()->CellText(row, 4)},
    };
    for (const Case& c : cases) {
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(model()->index(row, c.column));
        const ReaderEar listening;
        QTest::keyClick(list, c.key);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor && list->isAncestorOf(editor)) << c.column << " " << QKeySequence(c.key).toString().toStdString();
        EXPECT_EQ(editor->text(), c.text) << c.column;
        // A reader hears the editor named by its column as it takes the focus.
        const QString heading = model()->headerData(c.column, Qt::Horizontal).toString();
        ASSERT_FALSE(heading.isEmpty());
        QStringList heard;
        for (const Heard& h : focusHeard())
            if (h.control == editor)
                heard << h.name;
        EXPECT_EQ(heard, QStringList{heading}) << c.column;
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
    }
    EXPECT_EQ(main->myPagePanel()->Value(), 7) << "no key opened the relative";
    EXPECT_EQ(stored("SELECT FamilyGroup FROM Relatives WHERE Id = ?", ann), QString());

    const bool ticked = model()->Checked(row);
    list->setCurrentIndex(model()->index(row, 9));
    QTest::keyClick(list, Qt::Key_T);
    EXPECT_EQ(model()->Checked(row), ticked);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_NE(model()->Checked(row), ticked) << "Space ticks it as a click does";

    list->setCurrentIndex(model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(main->myPagePanel()->Value(), 3);
}
