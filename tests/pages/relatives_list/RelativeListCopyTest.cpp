#include "RelativeListPageFixture.h"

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
    }
    chooseMarysRow();
    ui.files = {backup};
    main->_BackupDatabase_Action();
    QApplication::processEvents();
    EXPECT_EQ(names(), (QStringList{"Ann Lee", "Mary Smith", "Zed Jones"}));
    EXPECT_EQ(chosen(), mary);
}

} // namespace
