// Every command gives the user's place back at its end: the control with the keyboard and
// the list's row it started from, whatever it disabled, refilled or asked on its way.
#include "ui/ReaderCall.h"
#include "ui/UiTestSupport.h"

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

// Chooses the item of the menu that opens next, by its keys, as the user does.
void chooseInNextMenu(const QString& item)
{
    QTimer::singleShot(0, [item] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            if (a->text() == item) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
    });
}

QAction* fileCommand(const char* name)
{
    for (QAction* a : MainMenuBar::Shared()->FileMenu()->actions())
        if (a->data().toString() == QLatin1String(name))
            return a;
    return nullptr;
}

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
};

// Each command the user starts by click, key or a reader's action, from a control and a
// list's row: it disables them, refills the list, or asks on its way, and ends with the
// keyboard where it started.
TEST_F(CommandPlaceTest, ACommandOfEachKindEndsWhereItStarted)
{
    struct Case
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
    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    const Case cases[] = {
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
         [&] {
             chooseInNextMenu(QStringLiteral("Activate All Templates"));
             QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
             QApplication::sendEvent(main->windowHandle(), &menuKey);
         },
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QWidget* control = c.place();
        ASSERT_NE(control, nullptr) << "the page has the rows the command needs";
        QApplication::processEvents();
        ASSERT_EQ(keyboardControl(), control) << (keyboardControl() ? pathOf(keyboardControl()).toStdString() : "none");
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
    EXPECT_EQ(main->myPagePanel()->Value(), int(Main::ProfilesIndex)) << "Cancel kept the page";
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
