/*
 * Gives the option page tests a shared starting point: a main window, an open database with one
 * current profile, and scripted dialogs in place of a user. A test puts its replies into dlg,
 * drives the page through page(), then reads lists and menus back as plain text with the static
 * helpers.
 */
#pragma once

#include "../../ui/UiTestSupport.h"

#include "pages/options/OptionsContainer.h"
#include "shared/ListGrid.h"

#include <QAbstractItemModel>
#include <QMenu>
#include <QTableView>

#include <deque>

// The real main window over a fresh database with one current profile.
class OptionsPageTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        setDialogSeam(&dlg);
        ASSERT_TRUE(openDatabase(QStringLiteral("Options.sqlite")));
        exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Ann Profile')"));
        // The row just inserted has the highest Id, so max(Id) finds it.
        profileId = count(QStringLiteral("SELECT max(Id) FROM Profiles"));
        main->SetCurrentProfile(profileId);
    }

    void TearDown() override
    {
        // The seam goes back to ui before the base class takes the window down, so nothing asked
        // during that step reaches dlg.
        setDialogSeam(&ui);
        MainWindowTest::TearDown();
    }

    OptionsContainer* page() const { return main->OptionsPage(); }

    static QStringList column(const QTableView* list, int col)
    {
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            out << list->model()->index(r, col).data().toString();
        return out;
    }

    // The menu's commands in order, "-" for a separator; empty for no menu. The menu goes.
    static QStringList commands(QMenu* menu)
    {
        QStringList out;
        if (!menu)
            return out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->data().toString());
        delete menu;
        return out;
    }

    static QPoint onRow(QTableView* list, int row)
    {
        return list->visualRect(list->model()->index(row, 0)).center();
    }

    UiDialogs dlg;
    qint64 profileId = -1;
};
