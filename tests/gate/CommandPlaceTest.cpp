// Every command gives the user's place back at its end: the control with the keyboard and
// the list's row it started from, whatever it disabled, refilled or asked on its way.
#include "ui/ReaderCall.h"
#include "ui/UiTestSupport.h"

#include "import/templates/BuiltinTemplates.h"
#include "import/templates/TemplateWriter.h"
#include "import/templates/widgets/DataTemplateContainer.h"
#include "pages/options/DatabaseCleanup.h"
#include "pages/options/OptionsContainer.h"
#include "pages/profiles/ProfileContainer.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "ui/MainMenuBar.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <span>

namespace {

// The list a cell editor belongs to stands for it, as the user's place does.
QWidget* keyboardControl()
{
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (auto* list = qobject_cast<QAbstractItemView*>(w))
            return list;
    return focus;
}

QString rowTag(const QWidget* control)
{
    const auto* list = qobject_cast<const QAbstractItemView*>(control);
    if (!list || !list->currentIndex().isValid())
        return {};
    return list->model()->index(list->currentIndex().row(), 0).data(Globals::RowTagRole).toString();
}

int currentRow(const QWidget* control)
{
    const auto* list = qobject_cast<const QAbstractItemView*>(control);
    return list ? list->currentIndex().row() : -1;
}

int rowOfTag(QTableView* list, const QString& tag)
{
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->index(r, 0).data(Globals::RowTagRole).toString() == tag)
            return r;
    return -1;
}

// The user on the row of `tag` in the list, arrived there by keyboard.
void onRow(QTableView* list, const QString& tag)
{
    const int row = rowOfTag(list, tag);
    ASSERT_GE(row, 0) << tag.toStdString();
    list->setFocus(Qt::TabFocusReason);
    list->selectionModel()->setCurrentIndex(list->model()->index(row, qMin(1, list->model()->columnCount() - 1)),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A row chosen otherwise than by the arrows may send the keyboard on to its record's
    // form: the user comes back to the list.
    QApplication::processEvents();
    list->setFocus(Qt::BacktabFocusReason);
}

QPoint cellCentre(QTableView* list, const QString& tag, int column)
{
    list->scrollTo(list->model()->index(rowOfTag(list, tag), column));
    return list->visualRect(list->model()->index(rowOfTag(list, tag), column)).center();
}

QAction* fileCommand(const char* name)
{
    for (QAction* a : MainMenuBar::Shared()->FileMenu()->actions())
        if (a->data().toString() == QLatin1String(name))
            return a;
    return nullptr;
}

// An item's text as it reads, without its mnemonic's mark.
QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

QAction* itemOf(const QWidget* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (plain(a->text()) == text)
            return a;
    return nullptr;
}

QMenu* openMenu()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Down in the open menu until `item` is the active one.
bool arrowTo(const QString& item)
{
    QMenu* menu = openMenu();
    if (!menu)
        return false;
    for (qsizetype i = 0; i <= menu->actions().size(); ++i) {
        if (menu->activeAction() && plain(menu->activeAction()->text()) == item)
            return true;
        QTest::keyClick(menu, Qt::Key_Down);
    }
    return false;
}

// A menu bar item by keys: Alt+F opens the File menu, Right walks the bar to the path's first
// menu, Down walks each menu to the next name, Right opens a submenu and Return chooses the last.
void menuBarByKeys(const QStringList& path)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    for (int i = 0; i < 4 && openMenu() && plain(openMenu()->title()) != path.first(); ++i)
        QTest::keyClick(openMenu(), Qt::Key_Right);
    for (qsizetype k = 1; k < path.size(); ++k) {
        if (!openMenu() || plain(openMenu()->title()) != path.at(k - 1) || !arrowTo(path.at(k))) {
            ADD_FAILURE() << "no item " << path.at(k).toStdString() << " by keys";
            if (openMenu())
                QTest::keyClick(openMenu(), Qt::Key_Escape);
            return;
        }
        QTest::keyClick(openMenu(), k + 1 < path.size() ? Qt::Key_Right : Qt::Key_Return);
    }
}

// The same by clicks on the bar's menu and on each item.
void menuBarByMouse(const QStringList& path)
{
    MainMenuBar* bar = MainMenuBar::Shared();
    QAction* title = itemOf(bar, path.first());
    ASSERT_NE(title, nullptr) << path.first().toStdString();
    const QPoint onTitle = bar->mapTo(bar->window(), bar->actionGeometry(title).center());
    QTest::mouseMove(bar->window()->windowHandle(), onTitle);
    QTest::qWait(20);
    QTest::mouseClick(bar->window()->windowHandle(), Qt::LeftButton, {}, onTitle);
    for (qsizetype k = 1; k < path.size(); ++k) {
        QMenu* menu = openMenu();
        // A submenu opens a moment after its item is clicked.
        for (int i = 0; i < 50 && (!menu || plain(menu->title()) != path.at(k - 1)); ++i) {
            QTest::qWait(10);
            menu = openMenu();
        }
        QAction* item = menu ? itemOf(menu, path.at(k)) : nullptr;
        ASSERT_NE(item, nullptr) << path.at(k).toStdString();
        // As a hand gets there: over the item first, which the menu takes as its active one
        // (a menu of newer Qt releases takes a click only on the item it has made active).
        const QPoint at = menu->actionGeometry(item).center();
        QTest::mouseMove(menu->windowHandle(), at);
        for (int i = 0; i < 50 && menu->activeAction() != item; ++i)
            QTest::qWait(10);
        // Through the menu's window, as the platform brings the click.
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, at);
    }
}

// A list's menu by keys: `key` opens it, Down walks to the item and Return chooses it.
void listMenuByKeys(const std::function<void()>& key, const QString& item)
{
    QTimer::singleShot(0, [item] {
        if (arrowTo(item))
            QTest::keyClick(openMenu(), Qt::Key_Return);
        else if (openMenu())
            openMenu()->close();
    });
    key();
}

// A list's menu by a right click on the cell at `at` of the list, and a click on the item.
void listMenuByMouse(QAbstractItemView* list, const QPoint& at, const QString& item)
{
    QTimer::singleShot(0, [item] {
        QMenu* menu = openMenu();
        if (QAction* a = menu ? itemOf(menu, item) : nullptr)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        else if (menu)
            menu->close();
    });
    // Through the window, as the platform brings it: the press opens the menu.
    QTest::mouseClick(list->window()->windowHandle(), Qt::RightButton, {}, list->viewport()->mapTo(list->window(), at));
}

// The keyboard's Menu key, as the platform delivers it: to the window, which hands it to the
// control with the focus.
void menuKey(QWidget* window)
{
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(window->windowHandle(), &key);
}

// A command the user starts from a control and a list's row, which may disable them, refill
// the list or ask on its way.
struct PlaceCase
{
    const char* command;
    // Puts the user on the control the command starts from, and readies its answers.
    std::function<QWidget*()> place;
    std::function<void()> start;
    // The command disables its own control for good (its record gone): the keyboard goes
    // on to the next control of the page, never to none or to the page's tab.
    bool goesOn = false;
    // The command saves the rows anew under keys of their own: the row is the one in the
    // same place.
    bool rekeyed = false;
};

class CommandPlaceTest : public FamilyWindowTest
{
protected:
    void SetUp() override
    {
        FamilyWindowTest::SetUp();
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order) VALUES "
                            "(2, 'Bo', 'B', 2), (3, 'Cy', 'C', 3)"));
        main->LoadProfileNames();
        showMain();
        activate(main.get());
        for (int r = 0; r < 3; ++r) {
            exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name, Status) VALUES (?, ?, 5)"),
                 {100 + r, QStringLiteral("Kin %1").arg(r)});
            exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId) VALUES (1, ?)"), {100 + r});
        }
        ui.messages.clear();
    }

    void showPage(int index)
    {
        openPage(main->myPagePanel(), index);
        activate(main.get());
    }

    OptionsContainer* options() const { return main->OptionsPage(); }
    ProfileContainer* profiles() const { return main->ProfilePage(); }

    // Each case ends with the keyboard where it started: its control, and the list's row.
    void expectEachEndsWhereItStarted(std::span<const PlaceCase> cases)
    {
        for (const PlaceCase& c : cases) {
            SCOPED_TRACE(c.command);
            QWidget* control = c.place();
            ASSERT_NE(control, nullptr) << "the page has the rows the command needs";
            QApplication::processEvents();
            ASSERT_EQ(keyboardControl(), control)
                << (keyboardControl() ? pathOf(keyboardControl()).toStdString() : "none");
            const QString row = rowTag(control);
            const int rowIndex = currentRow(control);
            ui.messages.clear();
            ui.fileRequests.clear();
            ui.colourRequests.clear();
            c.start();
            QApplication::processEvents();
            EXPECT_FALSE(ui.messages.isEmpty() && ui.fileRequests.isEmpty() && ui.colourRequests.isEmpty())
                << "the command asked or told nothing: it did not run";
            EXPECT_TRUE(ui.answers.empty()) << "a question went unasked";
            EXPECT_TRUE(ui.files.empty()) << "a file dialog went unasked";
            EXPECT_EQ(openMenu(), nullptr) << "a menu stayed open";
            QWidget* now = keyboardControl();
            const std::string where = now ? pathOf(now).toStdString() : "none";
            if (c.goesOn) {
                EXPECT_FALSE(control->isEnabled());
                ASSERT_NE(now, nullptr);
                EXPECT_TRUE(control->parentWidget()->isAncestorOf(now)) << where;
            } else {
                EXPECT_EQ(now, control) << where;
                EXPECT_EQ(currentRow(control), rowIndex);
                if (!c.rekeyed)
                    EXPECT_EQ(rowTag(control), row);
            }
            ui.answers.clear();
            ui.files.clear();
            ui.colours.clear();
        }
    }
};

// Each command the user starts by click, key or a reader's action, from a control and a
// list's row: it disables them, refills the list, or asks on its way, and ends with the
// keyboard where it started.
TEST_F(CommandPlaceTest, ACommandOfEachKindEndsWhereItStarted)
{
    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    const PlaceCase cases[] = {
        {"Export CSV Files: Relative Keys, by Space on its button",
         [&] {
             showPage(Main::OptionsIndex);
             options()->btnExportKeys()->setFocus(Qt::TabFocusReason);
             ui.files = {dataFile(QStringLiteral("Keys.csv"))};
             return options()->btnExportKeys();
         },
         [&] { QTest::keyClick(options()->btnExportKeys(), Qt::Key_Space); }},
        {"a clean-up routine, by a double-click on its row",
         [&] {
             showPage(Main::OptionsIndex);
             QTableView* routines = options()->DatabaseCleanupPage()->DatabaseRoutines();
             onRow(routines, QStringLiteral("8"));
             ui.answers = {QStringLiteral("Yes")};
             return routines;
         },
         [&] {
             QTableView* routines = options()->DatabaseCleanupPage()->DatabaseRoutines();
             const QPoint at = cellCentre(routines, QStringLiteral("8"), 1);
             // A click, then the second press.
             QTest::mouseClick(routines->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(routines->viewport(), Qt::LeftButton, {}, at);
         }},
        {"Activate All Templates, from the template list's menu key",
         [&] {
             showPage(Main::OptionsIndex);
             QTableView* templates = options()->DataTemplates()->TemplateList();
             options()->DataTemplates()->UpdateTemplateList();
             if (templates->model()->rowCount() < 2)
                 return static_cast<QTableView*>(nullptr);
             onRow(templates, templates->model()->index(1, 0).data(Globals::RowTagRole).toString());
             return templates;
         },
         [&] { listMenuByKeys([&] { menuKey(main.get()); }, QStringLiteral("Activate All Templates")); },
         false, true},
        {"Delete Profile, by Space on its button",
         [&] {
             showPage(Main::ProfilesIndex);
             onRow(profiles()->Profile_Listbox(), QStringLiteral("2"));
             profiles()->btnDelete()->setFocus(Qt::TabFocusReason);
             ui.answers = {QStringLiteral("Yes")};
             return profiles()->btnDelete();
         },
         [&] { QTest::keyClick(profiles()->btnDelete(), Qt::Key_Space); }, true},
        {"File > Restore Database, by a reader's action",
         [&] {
             ui.files = {backup};
             main->_BackupDatabase_Action();
             QApplication::processEvents();
             showPage(Main::ProfilesIndex);
             // Bo went with the delete before: Cy is on the second row.
             onRow(profiles()->Profile_Listbox(), QStringLiteral("3"));
             ui.files = {backup};
             return profiles()->Profile_Listbox();
         },
         [&] {
             ReaderCall::post([] { fileCommand("RestoreDatabase")->trigger(); });
             QApplication::processEvents();
         }},
        {"Change Source Color, a colour chosen by a click on the row",
         [&] {
             showPage(Main::OptionsIndex);
             options()->LoadSourceListBox();
             QTableView* sources = options()->SourceListBox();
             if (sources->model()->rowCount() < 3)
                 return static_cast<QTableView*>(nullptr);
             onRow(sources, sources->model()->index(2, 0).data(Globals::RowTagRole).toString());
             ui.colours = {QStringLiteral("#123456")};
             return sources;
         },
         [&] {
             QTableView* sources = options()->SourceListBox();
             QTest::mouseClick(sources->viewport(), Qt::LeftButton, {}, cellCentre(sources, rowTag(sources), 1));
         }},
        {"Profile Data Changed, Cancel after a click on another page's tab",
         [&] {
             showPage(Main::ProfilesIndex);
             profiles()->Profile_Listbox()->selectRow(0);
             QApplication::processEvents();
             profiles()->pComments()->setFocus(Qt::MouseFocusReason);
             QTest::keyClicks(profiles()->pComments(), QStringLiteral(" typed"));
             ui.answers = {QStringLiteral("Cancel")};
             return profiles()->pComments();
         },
         [&] { QTest::mouseClick(main->btnChrBrowser(), Qt::LeftButton); }},
    };
    expectEachEndsWhereItStarted(cases);
    EXPECT_EQ(main->myPagePanel()->Value(), int(Main::ProfilesIndex)) << "Cancel kept the page";
}

// A menu holds the keyboard while it is open (the menu bar has the focus from its Alt key on,
// a list's menu has it), and gives it back only as the chosen item's command starts: the
// command ends on the control and row the user had before the menu took the keyboard, by
// keys as by clicks, left in its own dialog or question as done.
TEST_F(CommandPlaceTest, AMenuCommandEndsWhereTheMenuTookTheKeyboardFrom)
{
    app().Options->ShowImportHelp = false;
    for (const QString& line : BuiltinTemplates::Lines(true))
        Globals::AddTemplateToDatabase(line);
    main->AddImportMenu();
    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    const QStringList backupItem = {QStringLiteral("File"), QStringLiteral("Backup Database")};
    const QStringList importItem = {QStringLiteral("Import Data"), QStringLiteral("From 23andMe"),
                                    QStringLiteral("Aggregate Download")};
    // The user on the third profile's row of the Profiles page's list.
    const auto onProfileRow = [&] {
        showPage(Main::ProfilesIndex);
        onRow(profiles()->Profile_Listbox(), QStringLiteral("3"));
        return static_cast<QWidget*>(profiles()->Profile_Listbox());
    };
    // Text typed into the first profile's comments, which Open and Restore ask about first.
    const auto typedComment = [&] {
        profiles()->ForgetEdits(); // what the case before left typed
        showPage(Main::ProfilesIndex);
        onRow(profiles()->Profile_Listbox(), QStringLiteral("1"));
        profiles()->pComments()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(profiles()->pComments(), QStringLiteral(" typed"));
        ui.answers = {QStringLiteral("Cancel")};
        return static_cast<QWidget*>(profiles()->pComments());
    };
    // The second template's row of the Options page's template list; its "Remove All
    // Templates" asks first, and "No" leaves them.
    const auto onTemplateRow = [&] {
        showPage(Main::OptionsIndex);
        // Above the option pages the page's opening showed with it, where the click lands.
        options()->DataTemplates()->raise();
        QTableView* templates = options()->DataTemplates()->TemplateList();
        options()->DataTemplates()->UpdateTemplateList();
        if (templates->model()->rowCount() < 2)
            return static_cast<QTableView*>(nullptr);
        onRow(templates, templates->model()->index(1, 0).data(Globals::RowTagRole).toString());
        ui.answers = {QStringLiteral("No")};
        return templates;
    };
    const QString removeAll = QStringLiteral("Remove All Templates");
    const PlaceCase cases[] = {
        {"File > Backup Database by keys, left by Escape in its file dialog",
         [&] {
             ui.files = {QString()};
             return onProfileRow();
         },
         [&] { menuBarByKeys(backupItem); }},
        {"File > Backup Database by keys, done and its message answered",
         [&] {
             ui.files = {backup};
             return onProfileRow();
         },
         [&] { menuBarByKeys(backupItem); }},
        {"File > Backup Database by clicks, left by Escape in its file dialog",
         [&] {
             ui.files = {QString()};
             return onProfileRow();
         },
         [&] { menuBarByMouse(backupItem); }},
        {"File > Export a Decrypted Database by keys from the Relative Keys button, Yes, then Escape",
         [&] {
             showPage(Main::OptionsIndex);
             options()->btnExportKeys()->setFocus(Qt::TabFocusReason);
             ui.answers = {QStringLiteral("Yes")};
             ui.files = {QString()};
             return static_cast<QWidget*>(options()->btnExportKeys());
         },
         [&] { menuBarByKeys({QStringLiteral("File"), QStringLiteral("Export a Decrypted Database")}); }},
        {"Import Data by keys, No to the profile question",
         [&] {
             QWidget* list = onProfileRow();
             ui.answers = {QStringLiteral("No")};
             return list;
         },
         [&] { menuBarByKeys(importItem); }},
        {"Import Data by keys, Yes, then Escape in its file dialog",
         [&] {
             QWidget* list = onProfileRow();
             ui.answers = {QStringLiteral("Yes")};
             ui.files = {QString()};
             return list;
         },
         [&] { menuBarByKeys(importItem); }},
        {"Import Data by clicks, No to the profile question",
         [&] {
             QWidget* list = onProfileRow();
             ui.answers = {QStringLiteral("No")};
             return list;
         },
         [&] { menuBarByMouse(importItem); }},
        {"a list's menu by Shift+F10, the arrows and Return, No to its question", onTemplateRow,
         [&] {
             QTableView* templates = options()->DataTemplates()->TemplateList();
             listMenuByKeys([templates] { QTest::keyClick(templates, Qt::Key_F10, Qt::ShiftModifier); }, removeAll);
         }},
        {"a list's menu by the Menu key, the arrows and Return, No to its question", onTemplateRow,
         [&] { listMenuByKeys([&] { menuKey(main.get()); }, removeAll); }},
        {"a list's menu by a right click on the row and a click on the item, No to its question", onTemplateRow,
         [&] {
             QTableView* templates = options()->DataTemplates()->TemplateList();
             listMenuByMouse(templates, cellCentre(templates, rowTag(templates), 1), removeAll);
         }},
        {"File > Open Database by keys, Cancel on Profile Data Changed", typedComment,
         [&] { menuBarByKeys({QStringLiteral("File"), QStringLiteral("Open Database")}); }},
        {"File > Restore Database by keys, Cancel on Profile Data Changed", typedComment,
         [&] { menuBarByKeys({QStringLiteral("File"), QStringLiteral("Restore Database")}); }},
    };
    expectEachEndsWhereItStarted(cases);
}

// The program's own choice of where the keyboard goes stays: a field to finish after its
// message, and a list moved from one record to another by the command.
TEST_F(CommandPlaceTest, WhereTheCommandPutsTheKeyboardItStays)
{
    showPage(Main::ProfilesIndex);
    // A list of three records and a field beside it, on the page.
    QWidget panel(profiles());
    panel.setGeometry(0, 0, 300, 200);
    QStandardItemModel rows(0, 1);
    for (const char* tag : {"1", "2", "3"}) {
        auto* item = new QStandardItem(QStringLiteral("Record %1").arg(QLatin1String(tag)));
        item->setData(QString::fromLatin1(tag), Globals::RowTagRole);
        rows.appendRow(item);
    }
    auto* field = new QLineEdit(&panel);
    field->setGeometry(0, 130, 200, 24);
    auto* list = new QTableView(&panel);
    list->setModel(&rows);
    list->setGeometry(0, 0, 200, 120);
    auto* button = new QPushButton(QStringLiteral("Work"), &panel);
    button->setFocusPolicy(Qt::TabFocus); // a click leaves the keyboard on the list
    button->setGeometry(0, 160, 80, 24);
    panel.show();
    panel.raise();
    bool toField = false;
    // Tells, disables the list and moves its row, and puts the keyboard on the field once told.
    QObject::connect(button, &QPushButton::clicked, button, [&] {
        Globals::ShowMsg(main.get(), QStringLiteral("Working"), QString());
        list->setEnabled(false);
        list->selectionModel()->setCurrentIndex(rows.index(2, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->setEnabled(true);
        if (toField)
            field->setFocus();
    });
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "the field chosen" : "the row moved");
        toField = chosen;
        onRow(list, QStringLiteral("1"));
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(ui.texts().last(), QStringLiteral("Working"));
        EXPECT_EQ(keyboardControl(), chosen ? static_cast<QWidget*>(field) : list)
            << (keyboardControl() ? pathOf(keyboardControl()).toStdString() : "none");
        EXPECT_EQ(rowTag(list), QStringLiteral("3"));
    }
}

} // namespace
