#pragma once

#include <QMenuBar>

class QMenu;

// The application's one menu bar: File with the database commands and Exit, Edit with the
// standard edit commands, and "Import Data", a placeholder until the import commands are
// built from the open database. Every item carries its name in objectName() and in
// QAction::data(); handlers dispatch on data(), never on the shown text.
class MainMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    // The shared instance, built on the first request. It belongs to the main window once
    // the window takes it; a request after that window is gone builds a new one.
    static MainMenuBar* Shared();

    QMenu* FileMenu() const { return m_file; }
    QMenu* EditMenu() const { return m_edit; }
    // The third menu, or none.
    QMenu* ImportMenu() const;
    // The item of that name anywhere in the bar, or none.
    QAction* Item(const QString& name) const;

    // Runs a standard edit command ("EditUndo", "EditCut", "EditCopy", "EditPaste",
    // "EditClear", "EditSelectAll") on the focused text control; false when the focused
    // control is not one.
    static bool RunEditCommand(const QString& name);

private:
    MainMenuBar();
    void Untitled0();
    void Untitled1();
    void Untitled2();

    QMenu* m_file = nullptr;
    QMenu* m_edit = nullptr;
};
