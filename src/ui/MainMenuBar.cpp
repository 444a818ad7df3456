/*
 * Builds the menu bar, creating it on first request and keeping it in a guarded global pointer.
 * The constructor adds File, Edit and the import menu in a fixed order, and ImportMenu() relies on
 * that order because it looks its menu up by position. File and Edit are filled from local item
 * tables. The name stamped on each action links the parts: Item() searches for it, and a triggered
 * Edit item passes it to RunEditCommand(), which acts on the control that has keyboard focus.
 */
#include "ui/MainMenuBar.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

// QPointer resets to null when the bar is destroyed, for instance by its parent, so Shared() never
// returns a dangling pointer.
QPointer<MainMenuBar> g_bar;

// Name, caption and shortcut text of one item; a caption of "-" is a separator.
struct ItemDef
{
    const char* name;
    const char* caption;
    const char* shortcut;
};

QAction* addItem(QMenu* menu, const ItemDef& d)
{
    // QMenu::addAction(QAction*) takes no ownership, so the parent given here is what frees the
    // action with its menu.
    auto* a = new QAction(menu);
    const QString name = QLatin1String(d.name);
    a->setObjectName(name);
    a->setData(name);
    if (QLatin1String(d.caption) == QLatin1String("-")) {
        a->setSeparator(true);
    } else {
        a->setText(QString::fromUtf8(d.caption));
        // An empty or null shortcut leaves the action without one; "Ctrl+Z" is read as portable
        // text, independent of the user's language.
        if (d.shortcut && *d.shortcut)
            a->setShortcut(QKeySequence(QString::fromUtf8(d.shortcut), QKeySequence::PortableText));
    }
    a->setVisible(true);
    menu->addAction(a);
    return a;
}

QMenu* makeMenu(QMenuBar* bar, const char* name, const QString& caption)
{
    auto* m = new QMenu(caption, bar);
    m->setObjectName(QLatin1String(name));
    // The bar's actions() lists this action, not the QMenu, so the name must be on it too for
    // Item() to match a top-level menu.
    m->menuAction()->setObjectName(QLatin1String(name));
    m->menuAction()->setData(QLatin1String(name));
    bar->addMenu(m);
    return m;
}

} // namespace

MainMenuBar* MainMenuBar::Shared()
{
    if (!g_bar)
        g_bar = new MainMenuBar();
    return g_bar;
}

MainMenuBar::MainMenuBar() : QMenuBar(nullptr)
{
    setObjectName(QStringLiteral("MainMenuBar"));
    // The order fixes the positions: File is 0, Edit 1, the import menu 2. A menu inserted before
    // the last call would shift what ImportMenu() returns.
    Untitled0();
    Untitled1();
    Untitled2();
}

void MainMenuBar::Untitled0()
{
    m_file = makeMenu(this, "FileMenu", QStringLiteral("&File"));
    const ItemDef items[] = {
        {"SaveAs", "Save As", ""},
        {"NewMenu", "New Database", ""},
        {"OpenMenu", "Open Database", ""},
        {"BackupDatabase", "Backup Database", ""},
        {"RestoreDatabase", "Restore Database", ""},
        {"UntitledSeparator0", "-", ""},
        {"DecryptDatabase", "Export a Decrypted Database", ""},
        {"UntitledSeparator", "-", ""},
        {"FileQuit", "E&xit", ""},
    };
    for (const ItemDef& d : items)
        addItem(m_file, d);
    // Must follow the loop: until FileQuit is added, Item() returns null. The role lets macOS move
    // the item to the application menu.
    Item(QStringLiteral("FileQuit"))->setMenuRole(QAction::QuitRole);
}

void MainMenuBar::Untitled1()
{
    m_edit = makeMenu(this, "EditMenu", QStringLiteral("&Edit"));
    const ItemDef items[] = {
        {"EditUndo", "&Undo", "Ctrl+Z"},
        {"EditSeparator1", "-", ""},
        {"EditCut", "Cu&t", "Ctrl+X"},
        {"EditCopy", "&Copy", "Ctrl+C"},
        {"EditPaste", "&Paste", "Ctrl+V"},
        {"EditClear", "&Delete", ""},
        {"EditSeparator2", "-", ""},
        {"EditSelectAll", "Select &All", "Ctrl+A"},
    };
    for (const ItemDef& d : items)
        addItem(m_edit, d);
    connect(m_edit, &QMenu::triggered, this, [](QAction* a) { RunEditCommand(a->data().toString()); });
}

void MainMenuBar::Untitled2()
{
    QMenu* import = makeMenu(this, "ImportMenu", QStringLiteral("Import Data"));
    auto* placeholder = new QMenu(QStringLiteral("From Kinloom"), import);
    placeholder->setObjectName(QStringLiteral("KinloomSubMenu"));
    placeholder->menuAction()->setObjectName(QStringLiteral("KinloomSubMenu"));
    placeholder->menuAction()->setData(QStringLiteral("KinloomSubMenu"));
    import->addMenu(placeholder);
}

QMenu* MainMenuBar::ImportMenu() const
{
    const QList<QAction*> menus = actions();
    return menus.size() > 2 ? menus.at(2)->menu() : nullptr;
}

QAction* MainMenuBar::Item(const QString& name) const
{
    // Depth-first over the bar, its menus and one level of submenus; anything nested deeper is not
    // found. With duplicate names the first in menu order wins.
    for (QAction* top : actions()) {
        if (top->data().toString() == name)
            return top;
        if (QMenu* m = top->menu()) {
            for (QAction* a : m->actions()) {
                if (a->data().toString() == name)
                    return a;
                if (QMenu* sub = a->menu())
                    for (QAction* s : sub->actions())
                        if (s->data().toString() == name)
                            return s;
            }
        }
    }
    return nullptr;
}

bool MainMenuBar::RunEditCommand(const QString& name)
{
    // Null when no widget has focus; each qobject_cast below then yields null and the result is
    // false.
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        if (name == QLatin1String("EditUndo"))
            line->undo();
        else if (name == QLatin1String("EditCut"))
            line->cut();
        else if (name == QLatin1String("EditCopy"))
            line->copy();
        else if (name == QLatin1String("EditPaste"))
            line->paste();
        else if (name == QLatin1String("EditClear")) {
            // Without a selection del() would remove the character right of the cursor, so the
            // command does nothing then.
            if (line->hasSelectedText())
                line->del();
        } else if (name == QLatin1String("EditSelectAll"))
            line->selectAll();
        else
            return false;
        return true;
    }
    // QTextEdit and QPlainTextEdit share these calls but no base class declaring them, so the
    // generic lambda is instantiated once for each.
    auto run = [&name](auto* edit) {
        if (name == QLatin1String("EditUndo"))
            edit->undo();
        else if (name == QLatin1String("EditCut"))
            edit->cut();
        else if (name == QLatin1String("EditCopy"))
            edit->copy();
        else if (name == QLatin1String("EditPaste"))
            edit->paste();
        else if (name == QLatin1String("EditClear")) {
            // textCursor() returns a copy; the edit changes the document, and setTextCursor() puts
            // the copy's position back into the control. With nothing selected,
            // removeSelectedText() does nothing.
            QTextCursor c = edit->textCursor();
            c.removeSelectedText();
            edit->setTextCursor(c);
        } else if (name == QLatin1String("EditSelectAll"))
            edit->selectAll();
        else
            return false;
        return true;
    };
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        return run(text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        return run(plain);
    return false;
}
