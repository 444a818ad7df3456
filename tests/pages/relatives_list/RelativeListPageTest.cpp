/*
 * Tests the relatives page as a whole: its popups and columns, the filters and how they reset one
 * another, and how a fill reads, sorts, reports progress and reaches the view. Most tests choose a
 * row in a popup, which makes the page query the database and replace the model's rows, and then
 * compare the names listed. Four relatives come from the set-up; three have a summary for the
 * current profile and Dave has none. Later tests cover wheel, Escape, scrolling, row colours and
 * names with special characters.
 */
#include "RelativeListPageFixture.h"
#include "../../ui/WindowPaint.h"

#include "pages/analysis/GroupAnalysisContainer.h"
#include "pages/analysis/SurnameAnalysisContainer.h"
#include "shared/ListGrid.h"
#include "ui/PagePanel.h"
#include "app/Database.h"
#include "gate/Yield.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

namespace {

class RelativeListPageTest : public RelativeListPageFixture
{
protected:
    void SetUp() override
    {
        RelativeListPageFixture::SetUp();
        // Largest shared cM first: Carol, Alice, Bob, Dave (no summary: not the profile's).
        alice = relative(QStringLiteral("Alice"), 300, 10, QStringLiteral("M"), {{"Status", 0}});
        bob = relative(QStringLiteral("Bob"), 100, 4, QStringLiteral("P"), {{"Status", 3}});
        // Status 3 fits Bob and Carol and source 2 fits Alice and Carol, so only both filters
        // together single out Carol. Her side is in lower case to check that the side filter
        // ignores case.
        carol = relative(QStringLiteral("Carol"), 900, 20, QStringLiteral("m"), {{"Status", 3}});
        dave = relative(QStringLiteral("Dave"));
        // The second argument is the source code: 2 is listed under FTDNA, 1 under 23andMe. Dave
        // gets no key.
        key(alice, 2, QStringLiteral("A1"));
        key(bob, 1, QStringLiteral("B1"));
        key(carol, 2, QStringLiteral("C1"));
    }

    qint64 alice = 0, bob = 0, carol = 0, dave = 0;
};

TEST_F(RelativeListPageTest, PopupsHoldTheirRowsAndTheListItsLayout)
{
    RelativeListContainer* p = page();
    EXPECT_EQ(rows(p->SourceList()),
              (QStringList{"Select Source", "23andMe", "Archived", "CoA", "FTDNA", "GedMatch", "MyHeritage",
                           "All Sources"}));
    // Row and tag are different numbers: FTDNA is on row 4 with tag 2, and "All Sources" on row 7
    // with tag 9999. The tag is what the keys in the database are compared with.
    EXPECT_EQ(p->SourceList()->RowTag(0).toLongLong(), 0);
    EXPECT_EQ(p->SourceList()->RowTag(4).toLongLong(), 2);
    EXPECT_EQ(p->SourceList()->RowTag(7).toLongLong(), 9999);
    const QStringList status = rows(p->btnStatusSelect());
    ASSERT_EQ(status.size(), 17);
    EXPECT_EQ(status.at(1), QStringLiteral("New"));
    EXPECT_EQ(status.at(16), QStringLiteral("Adopted"));
    EXPECT_EQ(rows(p->btnSelectSide()), (QStringList{"Select Side", "M", "P", "B", "?", "MGF", "MGM", "PGF", "PGM"}));
    const QStringList kinds = rows(p->btnSearchSelection());
    ASSERT_EQ(kinds.size(), 17);
    EXPECT_EQ(kinds.first(), QStringLiteral("Search Names"));
    EXPECT_EQ(kinds.last(), QStringLiteral("Search Ahnentafel Groups"));
    EXPECT_EQ(p->btnSearchSelection()->toolTip(), QStringLiteral("Select Type of Search"));
    EXPECT_EQ(p->Search()->placeholderText(), QStringLiteral("Search text (Use % for partial match)"));
    EXPECT_EQ(p->btnSearch()->toolTip(), QStringLiteral("Find all Relatives that contain Search Text"));
    EXPECT_EQ(p->btnAdvancedSearch()->Caption, QStringLiteral("Advanced Search"));
    // isVisibleTo asks whether the control would show if the page did, so the check works without
    // opening the window.
    EXPECT_FALSE(p->btnSelectSide()->isVisibleTo(p));
    EXPECT_FALSE(p->btnStatusSelect()->isVisibleTo(p));

    ASSERT_EQ(p->rlistPanel()->PanelCount(), 4);
    EXPECT_EQ(p->rlistPanel()->Value(), 0);
    EXPECT_EQ(p->rlistPanel()->Page(1), p->GroupAnalysis());
    EXPECT_EQ(p->rlistPanel()->Page(2), p->SurnameAnalysis());
    EXPECT_EQ(p->GroupAnalysis()->LastPage, -1);
    EXPECT_FALSE(p->GroupAnalysis()->ProfileOnly);

    QTableView* list = p->RelativeListBox();
    ASSERT_EQ(list->model()->columnCount(), 16);
    const QStringList headings{"Relative", "Side", "Family Group", "", "Relationship", "cMs", "Segs", "Status",
                               "Date", "*", "MRCA Note", "", "", "", "", ""};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(), headings.at(c)) << c;
    // The same six columns have an empty heading above; ten of the sixteen are left for the user
    // to see.
    for (int c : {3, 11, 12, 13, 14, 15})
        EXPECT_TRUE(list->isColumnHidden(c)) << c;
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Column 5 is "cMs", so a list starts with the largest shared cM on top.
    EXPECT_EQ(model()->SortColumn(), 5);
    EXPECT_EQ(model()->SortOrder(), Qt::DescendingOrder);
}

TEST_F(RelativeListPageTest, SourceStatusAndSideFilterTogetherAndTheSideStaysAcrossSources)
{
    RelativeListContainer* p = page();
    // Text from an earlier search must go when a source is chosen; it would otherwise suggest that
    // the rows were searched for it.
    p->Search()->setText(QStringLiteral("left over"));
    chooseSource(QStringLiteral("All Sources"));
    // Every relative of the profile, sorted by cM; Dave is no relative of the profile.
    EXPECT_EQ(names(), (QStringList{"Carol", "Alice", "Bob"}));
    EXPECT_TRUE(p->Search()->text().isEmpty());
    EXPECT_TRUE(p->btnSelectSide()->isVisibleTo(p));
    EXPECT_TRUE(p->btnStatusSelect()->isVisibleTo(p));
    // This is the popup's row, not its tag 9999.
    EXPECT_EQ(p->SourceIndex, 7);
    // The ids follow the order of the rows, not the order of entry.
    EXPECT_EQ(p->ProfileRelatives, (QVector<qint64>{carol, alice, bob}));

    // Side "M" keeps "M" and "m".
    choose(p->btnSelectSide(), QStringLiteral("M"));
    EXPECT_EQ(names(), (QStringList{"Carol", "Alice"}));
    EXPECT_EQ(p->LastSideIndx, 1);

    // Another source: the side stays applied and shown.
    chooseSource(QStringLiteral("FTDNA"));
    EXPECT_EQ(names(), (QStringList{"Carol", "Alice"}));
    EXPECT_EQ(p->btnSelectSide()->currentText(), QStringLiteral("M"));
    EXPECT_EQ(p->LastSideIndx, 1);

    // "New" is on row 1 but stands for code 0, so LastStatusIdx holds 1. Of the two relatives
    // under FTDNA with side M, only Alice has that code.
    choose(p->btnStatusSelect(), QStringLiteral("New")); // status code 0
    EXPECT_EQ(names(), (QStringList{"Alice"}));
    EXPECT_EQ(p->LastStatusIdx, 1);

    choose(p->btnSelectSide(), QStringLiteral("Select Side"));
    choose(p->btnStatusSelect(), QStringLiteral("No Info")); // status code 3
    EXPECT_EQ(names(), (QStringList{"Carol"}));
    // The status filter outlives the change of source as well: Bob is listed because his status is
    // 3 too.
    chooseSource(QStringLiteral("23andMe"));
    EXPECT_EQ(names(), (QStringList{"Bob"}));

    // The source already listed changes nothing but the search field.
    p->Search()->setText(QStringLiteral("x"));
    // Without his key Bob would drop out of a new fill. He stays listed, which proves that
    // choosing the same source again reads nothing.
    exec("DELETE FROM MatchKeys WHERE RelativeId = ?", {bob});
    chooseSource(QStringLiteral("23andMe"));
    EXPECT_EQ(names(), (QStringList{"Bob"}));
    EXPECT_TRUE(p->Search()->text().isEmpty());
}

TEST_F(RelativeListPageTest, EachFillReadsTheProfilesRelativesAfresh)
{
    chooseSource(QStringLiteral("All Sources"));
    ASSERT_EQ(names().size(), 3);
    // With 50 cM Eve sorts below Bob's 100, so she is expected last in the rows and in
    // ProfileRelatives.
    const qint64 eve = relative(QStringLiteral("Eve"), 50, 2);
    page()->LoadRelatives();
    EXPECT_EQ(names(), (QStringList{"Carol", "Alice", "Bob", "Eve"}));
    EXPECT_EQ(page()->ProfileRelatives.last(), eve);
}

TEST_F(RelativeListPageTest, ChoosingAGroupWhileASourceIsListedResetsTheFilters)
{
    RelativeListContainer* p = page();
    // Inserted out of order to show that the popup sorts the groups by name.
    exec("INSERT INTO GroupNames (GroupName) VALUES ('Smiths'), ('Browns')");
    p->LoadGroups(false);
    EXPECT_EQ(rows(p->btnSelectGroup()), (QStringList{"Select Group", "Browns", "Smiths"}));
    segment(bob, 1, 3, 20, QStringLiteral("Smiths"));
    // This segment belongs to profile 2, so Dave can get into the list only if a group is searched
    // across profiles.
    segment(dave, 2, 4, 15, QStringLiteral("Smiths"));
    chooseSource(QStringLiteral("All Sources"));
    // Side and search text are set first, so that finding them empty after the group is chosen
    // means something.
    choose(p->btnSelectSide(), QStringLiteral("P"));
    p->Search()->setText(QStringLiteral("abc"));

    choose(p->btnSelectGroup(), QStringLiteral("Smiths"));
    EXPECT_TRUE(p->Search()->text().isEmpty());
    EXPECT_EQ(p->SourceList()->ListIndex(), 0);
    EXPECT_EQ(p->btnSelectSide()->ListIndex(), 0);
    EXPECT_FALSE(p->btnSelectSide()->isVisibleTo(p));
    EXPECT_FALSE(p->btnStatusSelect()->isVisibleTo(p));
    EXPECT_EQ(p->btnSelectGroup()->currentText(), QStringLiteral("Smiths"));
    // Dave shares no cM with the profile and is listed too, after Bob.
    EXPECT_EQ(names(), (QStringList{"Bob", "Dave"}));

    // "Select Group" leaves everything as it is.
    choose(p->btnSelectGroup(), QStringLiteral("Select Group"));
    EXPECT_EQ(names(), (QStringList{"Bob", "Dave"}));

    // With the source popup at row 0 the search text stays.
    p->Search()->setText(QStringLiteral("kept"));
    choose(p->btnSelectGroup(), QStringLiteral("Browns"));
    EXPECT_EQ(p->Search()->text(), QStringLiteral("kept"));
    // No segment carries the group "Browns", and a group without segments empties the list.
    EXPECT_TRUE(names().isEmpty());
}

TEST_F(RelativeListPageTest, SelectSourceEmptiesThePageAndEveryPopup)
{
    RelativeListContainer* p = page();
    chooseSource(QStringLiteral("All Sources"));
    // The filters move off row 0 first; otherwise the check for row 0 below would hold without any
    // reset.
    choose(p->btnSelectSide(), QStringLiteral("M"));
    choose(p->btnStatusSelect(), QStringLiteral("New"));
    p->Search()->setText(QStringLiteral("abc"));
    chooseSource(QStringLiteral("Select Source"));
    EXPECT_TRUE(names().isEmpty());
    EXPECT_TRUE(p->Search()->text().isEmpty());
    for (CustomPopupMenu* popup : {p->SourceList(), p->btnSelectSide(), p->btnStatusSelect(), p->btnSelectGroup()})
        EXPECT_EQ(popup->ListIndex(), 0) << popup->objectName().toStdString();
    EXPECT_FALSE(p->btnSelectSide()->isVisibleTo(p));
    // -1 stands for no source listed. It lets the same source be chosen again right after a reset,
    // where a source still listed would be passed over.
    EXPECT_EQ(p->SourceIndex, -1);
    EXPECT_EQ(p->ScrollIndex, 0);

    // A source after the reset lists without the old filters.
    chooseSource(QStringLiteral("All Sources"));
    // Had side M and status New survived, only Alice would be left.
    EXPECT_EQ(names().size(), 3);
}

TEST_F(RelativeListPageTest, OtherPagesResetThePage)
{
    RelativeListContainer* p = page();
    // Each way of resetting starts from a full list, so one that did nothing would be noticed.
    for (const auto& reset : std::initializer_list<std::function<void()>>{
             [&] { p->ResetSourceFilter(); },
             [&] { p->OnProfileChange(); },
             [&] { p->ClearList(); },
             [&] {
                 // With LastPage at -1 the page change resets the page, while with 3, as set
                 // further down, it keeps the rows.
                 main->LastPage = -1;
                 p->OnPageChange();
             }}) {
        chooseSource(QStringLiteral("All Sources"));
        ASSERT_EQ(names().size(), 3);
        reset();
        EXPECT_TRUE(names().isEmpty());
        EXPECT_EQ(p->SourceList()->ListIndex(), 0);
        EXPECT_EQ(p->SourceIndex, -1);
    }
    // A later showing keeps the list.
    chooseSource(QStringLiteral("All Sources"));
    main->LastPage = 3;
    p->OnPageChange();
    EXPECT_EQ(names().size(), 3);
    // The Escape watcher reloads by the filters.
    main->myPagePanel()->SetValue(7);
    EXPECT_EQ(names().size(), 3);
    // Removed from the model only, so three names after Escape prove that the rows were read from
    // the database again.
    model()->RemoveRow(0);
    app().IsAppActive = true;
    main->escapePressed();
    EXPECT_EQ(names().size(), 3);
}

TEST_F(RelativeListPageTest, SearchModeMutesTheFilterReactionsAndTheWheelChangesNoPopup)
{
    RelativeListContainer* p = page();
    chooseSource(QStringLiteral("All Sources"));
    // While this flag is set the popups still change their row, but the page does not react:
    // neither side P nor "Select Source" alters the list, and LastSideIndx stays 0.
    app().SearchOn = true;
    choose(p->btnSelectSide(), QStringLiteral("P"));
    chooseSource(QStringLiteral("Select Source"));
    app().SearchOn = false;
    EXPECT_EQ(names().size(), 3);
    EXPECT_EQ(p->LastSideIndx, 0);

    for (CustomPopupMenu* popup : {p->SourceList(), p->btnStatusSelect(), p->btnSelectSide(), p->btnSelectGroup(),
                                   p->btnSearchSelection()}) {
        const int before = popup->ListIndex();
        // An angle of -120 is one notch downwards, which a plain QComboBox can answer by moving to
        // its next row.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so the row can be compared on the next line.
        QApplication::sendEvent(popup, &wheel);
        EXPECT_EQ(popup->ListIndex(), before) << popup->objectName().toStdString();
    }
}

TEST_F(RelativeListPageTest, ADatabaseErrorEndsTheFillWithAMessageAndThePageGoesOn)
{
    // Removes a table that the fill reads, so the query fails in the database itself and not in a
    // mock.
    exec("DROP TABLE Ahnentafel");
    chooseSource(QStringLiteral("All Sources"));
    EXPECT_TRUE(names().isEmpty());
    ASSERT_FALSE(ui.texts().isEmpty());
    EXPECT_TRUE(ui.texts().last().startsWith(QStringLiteral("RelativeList/LoadRelatives Database Error: ")))
        << ui.texts().last().toStdString();
    EXPECT_FALSE(app().isClosing);
    // A flag left on after the error would mute the popups, and the choice below would do nothing.
    EXPECT_EQ(app().SearchOn, false);
    // The rest of the page still answers.
    chooseSource(QStringLiteral("Select Source"));
    EXPECT_EQ(page()->SourceIndex, -1);
}

TEST_F(RelativeListPageTest, AFillReachesTheListInOneResetWhetherItWasEmptyOrFull)
{
    {
        // One transaction for the 4,997 rows; outside it SQLite would commit each insert on its
        // own, which is far slower.
        Transaction t(*app().db);
        for (int i = 0; i < 4997; ++i)
            relative(QStringLiteral("Many %1").arg(i), 30 + i, 1);
        ASSERT_FALSE(t.commit().failed());
    }
    // Yields between the rows read, as on a large database.
    const Yield::EveryTime everyYield;
    // The three spies tell one replacement of the rows from many small changes. A single reset
    // without inserts or removals means that the view rebuilds once.
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model(), &QAbstractItemModel::rowsRemoved);
    // The order matters: the second fill finds the list full only because the first one has run.
    const std::pair<const char*, std::function<void()>> fills[] = {
        {"into the empty list", [&] { chooseSource(QStringLiteral("All Sources")); }},
        {"over the full list", [&] { page()->LoadRelatives(); }},
    };
    for (const auto& [when, fill] : fills) {
        // A spy keeps counting across rounds, so it is emptied before each fill.
        resets.clear();
        fill();
        // The 4,997 new relatives plus Alice, Bob and Carol; Dave has no summary for the profile.
        EXPECT_EQ(model()->RowCount(), 5000) << when;
        EXPECT_EQ(resets.count(), 1) << when;
        EXPECT_EQ(inserted.count(), 0) << when;
        EXPECT_EQ(removed.count(), 0) << when;
        // The last one added has 30 + 4996 = 5026 cM, far above Carol's 900.
        EXPECT_EQ(model()->CellText(0, 0), QStringLiteral("Many 4996")) << when << ": sorted by cM, largest first";
    }
}

TEST_F(RelativeListPageTest, AFillIsACommandThatShowsItsProgressAndHoldsASecondFillUntilItsEnd)
{
    {
        Transaction t(*app().db);
        for (int i = 0; i < 2500; ++i)
            relative(QStringLiteral("Many %1").arg(i), 30 + i, 1);
        // Summaries stored as 0 by an old import, recomputed first.
        for (int i = 0; i < 3; ++i) {
            // The summary says 0 cM while a segment of 25 cM or more exists, and this mismatch is
            // what makes the fill recompute first.
            const qint64 stale = relative(QStringLiteral("Stale %1").arg(i), 0, 0);
            segment(stale, 1, 1, 25 + i);
        }
        ASSERT_FALSE(t.commit().failed());
    }
    showMain();
    // Has to exist before the fill starts, since it collects the status texts as they appear.
    WindowPaint::StatusTexts status(main->Status());
    // A second fill asked for at the first chance the first one gives events to run (a
    // yield while it reads its rows) waits for its end.
    const Yield::EveryTime everyYield;
    bool nested = false;
    // Queued before the fill, so the timer is already due when the fill first lets events run. If
    // the fill let it through, a second one would start in the middle of the first.
    QTimer::singleShot(0, model(), [&] {
        nested = true;
        choose(page()->btnSelectSide(), QStringLiteral("M"));
    });
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
    chooseSource(QStringLiteral("All Sources"));
    // The fill has returned although it yielded many times, and the waiting request has still not
    // run.
    EXPECT_FALSE(nested);
    // 2,500 new relatives, the 3 stale ones and the 3 of the set-up that belong to the profile.
    EXPECT_EQ(model()->RowCount(), 2506);
    EXPECT_EQ(resets.count(), 1);
    const qsizetype recomputing = status.first(QStringLiteral("Recomputing the shared cMs: 100%"));
    // 1,000 of 2,506 is 39.9 percent, and the text shows the whole number below it.
    const qsizetype reading = status.first(QStringLiteral("Listing the relatives: 39%")); // 1,000 of 2,506 rows
    EXPECT_GE(status.first(QStringLiteral("Listing the relatives")), 0) << status.texts.join(" | ").toStdString();
    EXPECT_GE(recomputing, 0) << status.texts.join(" | ").toStdString();
    // The recomputing must come first, because the rows are sorted by the cMs it corrects.
    EXPECT_GT(reading, recomputing) << status.texts.join(" | ").toStdString();
    EXPECT_EQ(main->Status()->text(), App::NoticeText());

    // Only now does the event loop turn freely, and the postponed choice of side M gets its turn.
    QTRY_VERIFY(nested);
    EXPECT_EQ(names(), (QStringList{"Carol", "Alice"}));
    // The spy was not cleared, so this is one reset for the first fill and one for the second.
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(page()->LastSideIndx, 1);
}

TEST_F(RelativeListPageTest, AdvancedSearchOpensOneWindowModallyAndForgetsItWhenClosed)
{
    QWidget* seen = nullptr;
    // The script runs while the window is open, because the call below returns only after it has
    // closed. Its checks therefore see the pointer while it is set.
    ui.modalScripts.push_back([&](QWidget* w) {
        seen = w;
        EXPECT_EQ(app().AdvancedSearch.data(), w);
    });
    page()->btnAdvancedSearch_MouseUp();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->objectName(), QStringLiteral("AdvanceSearch"));
    // The pointer is empty again after closing, so nothing can reach the old window through it.
    EXPECT_TRUE(app().AdvancedSearch.isNull());
}

TEST_F(RelativeListPageTest, WhileACommandRunsTheFilterBarIsDisabled)
{
    RelativeListContainer* p = page();
    p->SetBusy(true);
    EXPECT_TRUE(p->isBusy());
    // The side and status popups are not among these, as they are hidden while no source is
    // listed.
    for (QWidget* w : std::initializer_list<QWidget*>{p->SourceList(), p->btnSelectGroup(), p->btnSearchSelection(),
                                                       p->Search(), p->btnSearch(), p->btnAdvancedSearch()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    p->SetBusy(false);
    EXPECT_TRUE(p->SourceList()->isEnabled());
}

TEST_F(RelativeListPageTest, ARefillReturnsToTheRememberedRowAndPaintsTheRows)
{
    // From 50 down to 44.1 cM, so they follow Bob's 100 in the order of their numbers. The 63 rows
    // are more than the window can show, which leaves room to scroll.
    for (int i = 0; i < 60; ++i)
        relative(QStringLiteral("More %1").arg(i, 2, 10, QLatin1Char('0')), 50 - i * 0.1, 1);
    main->resize(1300, 800);
    showMain();
    // Keeps the page change on the next line from resetting the page, as it would with -1.
    main->LastPage = 3;
    main->myPagePanel()->SetValue(7);
    chooseSource(QStringLiteral("All Sources"));
    QTableView* list = page()->RelativeListBox();
    QApplication::processEvents();
    // rowAt(0) is the row at the top edge of the viewport, so it tells how far the list is
    // scrolled.
    EXPECT_EQ(list->rowAt(0), 0);
    page()->ScrollIndex = 20;
    page()->LoadRelatives();
    // The position is read only after pending events have run, since layout and scrolling may
    // still be waiting in the queue.
    QApplication::processEvents();
    EXPECT_EQ(list->rowAt(0), 20);
    page()->ScrollIndex = 500; // beyond the rows: the list stays at its top
    page()->LoadRelatives();
    QApplication::processEvents();
    EXPECT_EQ(list->rowAt(0), 0);

    // The rows are painted in their colours: the selected one, the Relative page's one.
    list->selectRow(1);
    // Set directly, without opening that page, because the colour of row 2 depends on this id
    // alone. Row 3 is neither selected nor this relative and serves as the plain case.
    main->RelativePage()->RelativeId = page()->RowTag(2);
    // grab paints the viewport anew, so the selection and the id just set are in the picture
    // without waiting for a repaint.
    const QImage shot = list->viewport()->grab().toImage();
    auto colourAt = [&](int row) {
        const QRect cell = list->visualRect(model()->index(row, 0));
        // Two pixels from the right edge at half height, where a short name leaves the background
        // bare.
        return QColor(shot.pixel(cell.right() - 2, cell.center().y()));
    };
    EXPECT_EQ(colourAt(1), app().ColorSelected);
    EXPECT_EQ(colourAt(2), app().ColorRose);
    EXPECT_EQ(colourAt(3), Globals::RowBackground(3, false));
}

// Escape that closes the row's menu or a popup's list closes only that: the page is not
// reset under it, and the user stays on their row.
TEST_F(RelativeListPageTest, EscapeThatClosesAMenuOrPopupListKeepsTheUsersRow)
{
    showMain();
    main->myPagePanel()->SetValue(7);
    chooseSource(QStringLiteral("All Sources"));
    QTableView* list = page()->RelativeListBox();
    activate(main.get());
    list->setFocus();
    list->setCurrentIndex(model()->index(2, 0));
    list->selectRow(2);
    app().IsAppActive = true;
    // The page reset would fill the list again.
    const QSignalSpy filled(model(), &QAbstractItemModel::modelReset);
    QMenu menu(list);
    menu.addAction(QStringLiteral("Open the Relative's page"));
    auto* status = page()->findChild<QComboBox*>(QStringLiteral("btnStatusSelect"));
    ASSERT_NE(status, nullptr);
    const std::pair<const char*, std::function<void()>> popups[] = {
        {"the row's menu", [&] { menu.popup(list->viewport()->mapToGlobal(QPoint(4, 4))); }},
        {"a popup's list", [&] { status->showPopup(); }},
    };
    for (const auto& [name, open] : popups) {
        open();
        QApplication::processEvents();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << name;
        // As the key reaches the program while the popup is open.
        main->escapePressed();
        popup->close();
        QApplication::processEvents();
        EXPECT_EQ(filled.count(), 0) << name;
        EXPECT_EQ(list->currentIndex().row(), 2) << name;
    }
}

} // namespace

// Names with double quotes (a nickname) or text that looks like markup or SQL are listed
// whole, as the plain text they are.
TEST_F(RelativeListPageTest, QuotedAndMarkupLikeNamesAreListedWhole)
{
    const QString nickname = QStringLiteral("John \"Jack\" Smith");
    const QString odd = QStringLiteral("x'); DROP TABLE Matches;-- \"quoted\" <b>bold</b>");
    // 2000 and 1500 cM put the two names above Carol's 900, on rows 0 and 1.
    relative(nickname, 2000, 30);
    relative(odd, 1500, 25);
    chooseSource(QStringLiteral("All Sources"));
    const QStringList listed = names();
    ASSERT_GE(listed.size(), 2);
    EXPECT_EQ(listed.mid(0, 2), (QStringList{nickname, odd}));
    // Read through the view's own model with the display role, which is the text the user gets to
    // see.
    const QAbstractItemModel* shown = page()->RelativeListBox()->model();
    EXPECT_EQ(shown->index(0, 0).data(Qt::DisplayRole).toString(), nickname);
    EXPECT_EQ(shown->index(1, 0).data(Qt::DisplayRole).toString(), odd);
    // The table still exists, so the SQL inside the name was stored as text and never run.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Matches'")), 1);
}
