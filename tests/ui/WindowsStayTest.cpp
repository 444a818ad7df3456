// The program's windows stay until they are closed: a minimise keeps a modal window and what
// was typed in it, a window keeps its name through a minimise, and Escape closes the plain
// windows through their own way out.
#include "SecondaryWindows.h"
#include "UiTestSupport.h"

#include "pages/ancestors/ConfirmAncestors.h"
#include "pages/relative/NewRelativeAdd.h"
#include "shared/DialogSeam.h"
#include "ui/CustomControls.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace {

using WindowsStayTest = MainWindowTest;

QString heardName(QWidget* w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

// The program's own modal loop (not the test seam's script): minimised while it is up, the
// window is still there when it comes back, with the text typed before, and the loop ends
// only at its close.
TEST_F(WindowsStayTest, AModalWindowMinimisedAndRestoredKeepsItsText)
{
    showMain();
    auto* window = new NewRelativeAdd();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<NewRelativeAdd> guard(window);
    const QString typed = QStringLiteral("Typed Before The Minimise");
    bool shownWhileMinimised = false;
    QString textAfterRestore;
    bool endedBeforeClose = true;

    QTimer::singleShot(0, window, [&] {
        window->RelativeName()->setText(typed);
        window->setWindowState(Qt::WindowMinimized); // the window manager's iconify sends a hide
        QApplication::processEvents();
        QTimer::singleShot(0, window, [&] {
            shownWhileMinimised = window->isVisible() && window->isMinimized();
            window->setWindowState(Qt::WindowNoState);
            QApplication::processEvents();
            textAfterRestore = window->RelativeName()->text();
            endedBeforeClose = false; // still inside the loop: it did not end at the minimise
            window->close();
        });
    });
    ui.DialogSeam::showModal(window);

    ASSERT_TRUE(guard);
    EXPECT_FALSE(endedBeforeClose) << "the modal loop ended at the minimise";
    EXPECT_TRUE(shownWhileMinimised);
    EXPECT_EQ(textAfterRestore, typed);
    EXPECT_FALSE(window->isVisible());
    delete window;
}

TEST_F(WindowsStayTest, EveryWindowKeepsItsNameThroughAMinimiseAndRestore)
{
    showMain();
    const auto windows = SecondaryWindows(main.get(), &ui);
    for (const auto& [name, make] : windows) {
        const std::unique_ptr<QWidget> window = ShowSecondaryWindow(make);
        const QString title = window->windowTitle();
        window->setWindowState(Qt::WindowMinimized);
        QApplication::processEvents();
        EXPECT_EQ(heardName(window.get()), title) << name << " while minimised";
        window->setWindowState(Qt::WindowNoState);
        QApplication::processEvents();
        EXPECT_EQ(heardName(window.get()), title) << name << " after the restore";
        window->hide();
    }
}

// Escape leaves the ICW window as its close box does; a cell being edited takes the first
// Escape for itself, as in a dialog.
TEST_F(WindowsStayTest, EscapeClosesTheIcwWindowOnceACellEditorHasTakenItsOwn)
{
    showMain();
    NewRelativeAdd window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.ICWRows()->appendRow({new QStandardItem(QStringLiteral("Ann")), new QStandardItem(QStringLiteral("K1"))});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTableView* list = window.ICWListbox();
    list->setFocus();
    list->edit(window.ICWRows()->index(0, NewRelativeAdd::ColName));
    QApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, list);
    ASSERT_TRUE(list->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible()) << "the first Escape only ends the cell's edit";

    window.RelativeName()->setFocus();
    QTest::keyClick(window.RelativeName(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// The confirmation report with unsaved changes asks first, as its Close button does.
TEST_F(WindowsStayTest, EscapeClosesTheReportThroughItsUnsavedChangesQuestion)
{
    showMain();
    auto* report = new ConfirmAncestors(main.get());
    QPointer<ConfirmAncestors> guard(report);
    report->show();
    report->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(report));
    report->editor().hasChanged = true;
    report->Narrative()->setFocus();

    ui.answers = {QStringLiteral("No")};
    QTest::keyClick(report->Narrative(), Qt::Key_Escape);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("Narrative has changed.  Do you want to close without saving?"));
    ASSERT_TRUE(guard);
    EXPECT_TRUE(report->isVisible());

    ui.answers = {QStringLiteral("Yes")};
    QTest::keyClick(report->Narrative(), Qt::Key_Escape);
    EXPECT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(!guard || !guard->isVisible());
    QApplication::processEvents();
    delete guard.data();
}

} // namespace
