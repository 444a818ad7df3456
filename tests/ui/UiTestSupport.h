#pragma once

#include "support/TestSupport.h"
#include "ui/Main.h"

#include <QApplication>
#include <QColor>
#include <QEnterEvent>
#include <QLabel>
#include <QUrl>
#include <QWidget>

#include <memory>

inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << c.name().toStdString();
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

// Builds the real main window and makes it the window the application core talks to.
class MainWindowTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        setDialogSeam(&ui);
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

