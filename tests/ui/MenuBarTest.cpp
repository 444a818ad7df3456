#include "UiTestSupport.h"

#include "ui/Look.h"
#include "ui/MainMenuBar.h"

#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {

using MenuBarTest = MainWindowTest;

QStringList captions(QMenu* menu, QStringList* shortcuts = nullptr, QStringList* names = nullptr)
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (shortcuts)
            *shortcuts << a->shortcut().toString(QKeySequence::PortableText);
        if (names)
            *names << a->data().toString();
    }
    return out;
}

TEST_F(MenuBarTest, TheBarHoldsFileEditAndThePlaceholderImportMenu)
{
    MainMenuBar* bar = MainMenuBar::Shared();
    EXPECT_EQ(bar, MainMenuBar::Shared());
    EXPECT_EQ(main->menuBar(), bar);
    QStringList menus;
    for (QAction* a : bar->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "Import Data"}));

    QStringList shortcuts, names;
    EXPECT_EQ(captions(bar->FileMenu(), &shortcuts, &names),
              QStringList({"Save As", "New Database", "Open Database", "Backup Database", "Restore Database", "-",
                           "Export a Decrypted Database", "-", "E&xit"}));
    EXPECT_EQ(names, QStringList({"SaveAs", "NewMenu", "OpenMenu", "BackupDatabase", "RestoreDatabase",
                                  "UntitledSeparator0", "DecryptDatabase", "UntitledSeparator", "FileQuit"}));
    EXPECT_EQ(shortcuts.join(QString()), QString()) << "no File item has a shortcut";

    shortcuts.clear();
    EXPECT_EQ(captions(bar->EditMenu(), &shortcuts),
              QStringList({"&Undo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Select &All"}));
    EXPECT_EQ(shortcuts, QStringList({"Ctrl+Z", "", "Ctrl+X", "Ctrl+C", "Ctrl+V", "", "", "Ctrl+A"}));

    ASSERT_NE(bar->ImportMenu(), nullptr);
    EXPECT_EQ(captions(bar->ImportMenu()), QStringList({"From Kinloom"}));
    EXPECT_NE(bar->Item(QStringLiteral("KinloomSubMenu")), nullptr);

    main->installMenuBar();
    EXPECT_EQ(main->menuBar(), bar);
    EXPECT_EQ(bar->actions().size(), 3);
}

TEST_F(MenuBarTest, EditCommandsWorkOnTheFocusedTextField)
{
    showMain();
    QLineEdit field(main->content());
    field.setText(QStringLiteral("Smith Jones"));
    field.show();
    field.setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &field);

    MainMenuBar* bar = MainMenuBar::Shared();
    auto run = [&](const char* name) { bar->Item(QLatin1String(name))->trigger(); };
    run("EditSelectAll");
    EXPECT_EQ(field.selectedText(), QStringLiteral("Smith Jones"));
    field.setSelection(0, 6);
    run("EditClear");
    EXPECT_EQ(field.text(), QStringLiteral("Jones"));
    run("EditClear"); // nothing selected: nothing deleted
    EXPECT_EQ(field.text(), QStringLiteral("Jones"));
    run("EditUndo");
    EXPECT_EQ(field.text(), QStringLiteral("Smith Jones"));
}

// Ctrl+A in a list of the main window is the Edit menu's Select All, which acts on text fields
// only: no row is selected by it. A list of a window of its own selects every row.
TEST_F(MenuBarTest, CtrlAInAListOfTheMainWindowSelectsNoRows)
{
    QStandardItemModel rows(100, 2);
    showMain();
    activate(main.get());
    QWidget other;
    for (QWidget* parent : {static_cast<QWidget*>(main->content()), &other}) {
        SCOPED_TRACE(parent == &other ? "a window of its own" : "the main window");
        QTableView* list =
            Look::PlaceList(parent, "List", {0, 0, 300, 200}, &rows, QAbstractItemView::ExtendedSelection, 20);
        if (parent == &other) {
            other.resize(300, 200);
            other.show();
            activate(&other);
        }
        list->show();
        list->setFocus(Qt::TabFocusReason);
        list->selectionModel()->setCurrentIndex(rows.index(3, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(list->selectionModel()->selectedRows().size(), parent == &other ? rows.rowCount() : 1);
        delete list;
    }
}

TEST_F(MenuBarTest, FileItemsDispatchOnTheirNameNotTheirText)
{
    openDatabase(QStringLiteral("Family.sqlite"));
    QAction* backup = MainMenuBar::Shared()->Item(QStringLiteral("BackupDatabase"));
    backup->setText(QStringLiteral("&&Backup &Database")); // a style may add access marks
    ui.files = {QString()};
    backup->trigger();
    ASSERT_EQ(ui.fileRequests.size(), 1);
    EXPECT_EQ(ui.fileRequests.first().title, QStringLiteral("Backup Database"));
}

} // namespace
