#include "RelativeListPageFixture.h"

#include <QDate>
#include <QItemSelectionModel>

namespace {

// The Relatives list through the File menu's copies: the database is closed and opened
// again (or replaced by the restored file), and the list shows the rows of the database
// opened under the source, filters and sort the user had, on the row they had chosen.
class RelativeListCopyTest : public RelativeListPageFixture
{
protected:
    void SetUp() override
    {
        RelativeListPageFixture::SetUp();
        ann = ftdna(QStringLiteral("Ann Lee"), 80);
        mary = ftdna(QStringLiteral("Mary Smith"), 200);
        zed = ftdna(QStringLiteral("Zed Jones"), 50);
        // Another source's relative, which the chosen source leaves out.
        key(relative(QStringLiteral("Otto Other"), 120, 4), 3, QStringLiteral("O1"));
        showMain();
        openPage(main->myPagePanel(), Main::RelativeListIndex);
        activate(main.get());
    }

    qint64 ftdna(const QString& name, double cm)
    {
        const qint64 id = relative(name, cm, 2);
        key(id, 2, QStringLiteral("K%1").arg(id));
        return id;
    }

    // The list on the relatives' source, sorted by name, Mary's row chosen; the keyboard on
    // the source popup, so only the page itself can bring the row back.
    void chooseMarysRow()
    {
        chooseSource(sourceName());
        model()->SetSortColumn(0, Qt::AscendingOrder);
        model()->Resort();
        QTableView* list = page()->RelativeListBox();
        list->selectionModel()->setCurrentIndex(model()->index(model()->FindRow(mary), 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        page()->SourceList()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(names(), (QStringList{"Ann Lee", "Mary Smith", "Zed Jones"}));
    }

    QString sourceName() const
    {
        CustomPopupMenu* p = page()->SourceList();
        for (int i = 0; i < p->count(); ++i)
            if (p->RowTag(i).toLongLong() == 2)
                return p->itemText(i);
        return {};
    }

    qint64 chosen() const
    {
        const QTableView* list = page()->RelativeListBox();
        const QModelIndex current = list->currentIndex();
        if (!current.isValid() || !list->selectionModel()->isRowSelected(current.row(), QModelIndex()))
            return -1;
        return model()->Tag(current.row());
    }

    qint64 ann = 0, mary = 0, zed = 0;
};

TEST_F(RelativeListCopyTest, ABackupOrSaveAsKeepsTheSourceTheSortAndTheChosenRow)
{
    const struct
    {
        const char* name;
        void (Main::*command)();
        QString file;
    } cases[] = {
        {"Backup", &Main::_BackupDatabase_Action, dataFile(QStringLiteral("Backup.sqlite"))},
        {"Save As", &Main::_SaveAs_Action, dataFile(QStringLiteral("Research.sqlite"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chooseMarysRow();
        ui.files = {c.file};
        (main.get()->*c.command)();
        QApplication::processEvents();
        EXPECT_EQ(page()->SourceList()->currentText(), sourceName());
        EXPECT_EQ(names(), (QStringList{"Ann Lee", "Mary Smith", "Zed Jones"}));
        EXPECT_EQ(chosen(), mary);
        EXPECT_EQ(QApplication::focusWidget(), page()->SourceList());
    }
}

TEST_F(RelativeListCopyTest, ARestoreShowsTheRestoredRowsOnTheSameRelativeOrElseTheFirstRow)
{
    // Two backups: one with Mary, one from after she was deleted and Bo added.
    const QString withMary = dataFile(QStringLiteral("WithMary.sqlite"));
    ui.files = {withMary};
    main->_BackupDatabase_Action();
    exec("DELETE FROM RelativeToProfile WHERE RelativeId = ?", {mary});
    exec("DELETE FROM MatchKeys WHERE RelativeId = ?", {mary});
    exec("DELETE FROM Relatives WHERE Id = ?", {mary});
    const qint64 bo = ftdna(QStringLiteral("Bo Dale"), 60);
    const QString withoutMary = dataFile(QStringLiteral("WithoutMary.sqlite"));
    ui.files = {withoutMary};
    main->_BackupDatabase_Action();
    ui.files = {withMary};
    main->_RestoreDatabase_Action();
    QApplication::processEvents();

    chooseMarysRow();
    ui.files = {withoutMary};
    main->_RestoreDatabase_Action();
    QApplication::processEvents();
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Database restored"));
    EXPECT_EQ(page()->SourceList()->currentText(), sourceName());
    EXPECT_EQ(names(), (QStringList{"Ann Lee", "Bo Dale", "Zed Jones"}));
    EXPECT_EQ(chosen(), ann);

    const QTableView* list = page()->RelativeListBox();
    list->selectionModel()->setCurrentIndex(model()->index(model()->FindRow(zed), 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ui.files = {withMary};
    main->_RestoreDatabase_Action();
    QApplication::processEvents();
    EXPECT_EQ(names(), (QStringList{"Ann Lee", "Mary Smith", "Zed Jones"}));
    EXPECT_EQ(chosen(), zed);
    EXPECT_EQ(model()->FindRow(bo), -1);
}

// A search's results stay listed through a copy, the search read again from the database
// opened, on the row the user had chosen; a source chosen after it lists by the source.
TEST_F(RelativeListCopyTest, ASearchStaysListedOnTheChosenRow)
{
    const QString backup = dataFile(QStringLiteral("Search.sqlite"));
    for (void (Main::*command)() : {&Main::_BackupDatabase_Action, &Main::_RestoreDatabase_Action}) {
        page()->Search()->setText(QStringLiteral("e"));
        page()->btnSearch_Action();
        const QStringList found = names();
        ASSERT_EQ(found.size(), 3);
        ASSERT_FALSE(found.contains(QStringLiteral("Mary Smith")));
        QTableView* list = page()->RelativeListBox();
        list->selectionModel()->setCurrentIndex(model()->index(model()->FindRow(zed), 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        page()->Search()->setFocus(Qt::TabFocusReason);
        ui.files = {backup};
        (main.get()->*command)();
        QApplication::processEvents();
        EXPECT_EQ(page()->Search()->text(), QStringLiteral("e"));
        EXPECT_EQ(names(), found);
        EXPECT_EQ(chosen(), zed);
        EXPECT_EQ(page()->SourceList()->ListIndex(), 0);
        EXPECT_EQ(QApplication::focusWidget(), page()->Search());
        EXPECT_EQ(status(), QStringLiteral("Press ESC to Exit Search List"));
    }
    chooseMarysRow();
    ui.files = {backup};
    main->_BackupDatabase_Action();
    QApplication::processEvents();
    EXPECT_EQ(names(), (QStringList{"Ann Lee", "Mary Smith", "Zed Jones"}));
    EXPECT_EQ(chosen(), mary);
    EXPECT_EQ(status(), App::NoticeText());
}

// The menu's listings stay listed through a copy, run again in turn on the listing they were
// run on (a source or a search), read from the database opened, on the row the user had
// chosen. Ann and Mary are in common with each other; Ann and Zed are new today and have a
// tree; Mary and Zed share an address.
TEST_F(RelativeListCopyTest, TheMenusListingsStayListedOnTheChosenRow)
{
    exec("INSERT INTO Triangulations (RelativeId1, RelativeId2, Chr, Start_Point, End_Point, cMs) VALUES (?, ?, 0, 0, "
         "0, 0)",
         {ann, mary});
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    exec("UPDATE Relatives SET Status = 0, Status_Date = ? WHERE Id IN (?, ?)", {today, ann, zed});
    exec("UPDATE Relatives SET Contact_Email = 'mz@x.org' WHERE Id IN (?, ?)", {mary, zed});
    exec("INSERT INTO Ahnentafel (RelativeId, Sequence, Name) VALUES (?, 1, 'Root'), (?, 1, 'Root')", {ann, zed});
    const qint64 otto = count(QStringLiteral("SELECT Id FROM Relatives WHERE Relative_Name = 'Otto Other'"));

    struct Step
    {
        const char* command;
        qint64 relative;
    };
    const struct
    {
        const char* name;
        const char* search;  // the listing the steps run on: the search's text, else the source
        QVector<Step> steps;
        QStringList listed;
        qint64 chosen;
        QString hint; // the status line's, none for the idle text
    } cases[] = {
        {"in common with", nullptr, {{"Show Relatives ICW", ann}}, {"Ann Lee", "Mary Smith"}, mary,
         "Relatives in common with Ann Lee"},
        {"mutually in common with", nullptr, {{"Show Mutually ICW for Selected", mary}}, {"Ann Lee", "Mary Smith"}, ann,
         "Relatives in common with Mary Smith"},
        {"recent adds", nullptr, {{"Show Recent Relative Adds", mary}}, {"Ann Lee", "Zed Jones"}, zed, {}},
        {"same e-mail", nullptr, {{"Show Relatives with same Email", mary}}, {"Mary Smith", "Zed Jones"}, zed, {}},
        {"a display filter", nullptr, {{"Show Relatives without an Ahnentafel", ann}}, {"Mary Smith"}, mary, {}},
        {"a display filter on a search", "e", {{"Show Relatives with Ahnentafel", otto}}, {"Ann Lee", "Zed Jones"}, zed,
         "Press ESC to Exit Search List"},
        {"a display filter on the in-common-with view",
         nullptr,
         {{"Show Relatives ICW", ann}, {"Show Relatives with Ahnentafel", mary}},
         {"Ann Lee"},
         ann,
         "Relatives in common with Ann Lee"},
    };
    const QString backup = dataFile(QStringLiteral("Listings.sqlite"));
    QTableView* list = page()->RelativeListBox();
    const auto choose = [&](qint64 relative) {
        const int row = model()->FindRow(relative);
        ASSERT_GE(row, 0);
        list->selectionModel()->setCurrentIndex(model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    for (const auto& c : cases) {
        for (void (Main::*command)() : {&Main::_BackupDatabase_Action, &Main::_RestoreDatabase_Action}) {
            SCOPED_TRACE(std::string(c.name) + (command == &Main::_BackupDatabase_Action ? ", backup" : ", restore"));
            main->setStatus(App::NoticeText());
            if (c.search) {
                page()->Search()->setText(QLatin1String(c.search));
                page()->btnSearch_Action();
            } else {
                page()->ResetSourceFilter();
                chooseMarysRow();
            }
            for (const Step& step : c.steps) {
                choose(step.relative);
                ASSERT_TRUE(page()->RelativeListBox_ContextualMenuAction(QLatin1String(step.command)));
            }
            ASSERT_EQ(names(), c.listed);
            choose(c.chosen);
            ui.files = {backup};
            (main.get()->*command)();
            QApplication::processEvents();
            EXPECT_EQ(names(), c.listed);
            EXPECT_EQ(chosen(), c.chosen);
            EXPECT_EQ(status(), c.hint.isEmpty() ? App::NoticeText() : c.hint);
        }
    }
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Database restored"));

    // A source chosen after a listing lists by the source.
    page()->ResetSourceFilter();
    chooseMarysRow();
    choose(ann);
    page()->RelativeListBox_ContextualMenuAction(QStringLiteral("Show Relatives ICW"));
    page()->ResetSourceFilter();
    chooseMarysRow();
    ui.files = {backup};
    main->_BackupDatabase_Action();
    QApplication::processEvents();
    EXPECT_EQ(names(), (QStringList{"Ann Lee", "Mary Smith", "Zed Jones"}));
}

} // namespace
