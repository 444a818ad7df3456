#pragma once

#include "support/TestSupport.h"
#include "ui/Main.h"
#include "ui/WindowPlacement.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <memory>

inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << c.name().toStdString();
}

// Where a widget sits, for the failure messages: its object names up to the window.
inline QString pathOf(const QWidget* w)
{
    QStringList names;
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    return names.join(QLatin1Char('/'));
}

// Answers the dialogs like ScriptedDialogs and records the web addresses handed to the
// browser instead of opening them.
class UiDialogs : public ScriptedDialogs
{
public:
    QStringList opened;
    bool openUrl(const QUrl& url) override
    {
        opened << url.toString();
        return true;
    }
};

// Presses the keyboard's Menu key in the window of `focused`, which has the focus, as the
// platform delivers it: a keyboard context-menu event to the window, which Qt hands to the
// focus widget. Gives the items of the menu that opened ("-" for a separator), closed
// with nothing chosen; none when no menu opened.
inline QStringList menuKeyItems(QWidget* focused)
{
    QStringList items;
    QTimer::singleShot(0, [&items] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            menu->close();
        }
    });
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(focused->window()->windowHandle(), &menuKey);
    QApplication::processEvents(); // the timer's turn, when no menu held the loop
    return items;
}

// Sends a tool tip request at the point of the widget and gives the tool tip then shown as
// a reader hears it (the name of its label, the text as shown), or nothing.
inline QString toolTipAt(QWidget* widget, const QPoint& at)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    if (!QToolTip::isVisible())
        return {};
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
            if (QAccessibleInterface* tip = QAccessible::queryAccessibleInterface(w))
                return tip->text(QAccessible::Name);
    return {};
}

// Builds the real main window and makes it the window the application core talks to.
class MainWindowTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        setDialogSeam(&ui);
        // The offscreen screen is smaller than the main window's design; the tests stand in
        // a screen that holds it, and those about small screens set their own.
        WindowPlacement::SetAvailableAreaHook([](const QWidget*) { return QRect(0, 0, 1920, 1080); });
        main = std::make_unique<Main>();
        app().setMainSeam(main.get());
    }

    void TearDown() override
    {
        // The window's widgets may still report hovers while they go; the recording seam
        // takes them.
        app().setMainSeam(&mainSeam);
        app().ConfirmAncestorsWindow = nullptr;
        main.reset();
        WindowPlacement::SetAvailableAreaHook({});
        setDialogSeam(&dialogsSeam);
        KinloomTest::TearDown();
    }

    // Shows the window, which runs its open event.
    void showMain()
    {
        main->show();
        QApplication::processEvents();
    }

    static void enter(QWidget* w)
    {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(w, &e);
    }

    static void leave(QWidget* w)
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }

    QString status() const { return main->Status()->text(); }

    UiDialogs ui;
    std::unique_ptr<Main> main;
};

// The main window over "Family.sqlite" with one profile, Al (Id 1), in its selector: the
// database the File commands copy, restore and open again.
class FamilyWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (1, 'Al', 1)"));
        main->LoadProfileNames();
        ui.messages.clear();
    }
};

