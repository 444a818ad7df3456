/*
 * Creates and styles labels, text fields, list grids and dialogs, and drives the main window's
 * status line for hover help. The Place functions take fonts from the small font helpers, which
 * start from the application font, and return the finished widget for the caller to keep working
 * with. The hover functions share no state of their own: they ask whether a command is running,
 * then reach the window through the application object, so a missing main window simply means
 * nothing is shown.
 */
#include "ui/Look.h"

#include "app/App.h"
#include "app/MainWindowSeam.h"
#include "gate/Yield.h"
#include "ui/ListGridView.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowRules.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace Look {

namespace {
// Copies the application font and swaps only the family, so size and weight follow whatever the
// application has set at the time of the call.
QFont family(const QString& name)
{
    QFont f = QApplication::font();
    f.setFamilies({name});
    return f;
}
} // namespace

QFont georgia()
{
    return family(QStringLiteral("Georgia"));
}

QFont calibri()
{
    return family(QStringLiteral("Calibri"));
}

QLineEdit* PlaceField(QWidget* parent, const char* name, const QRect& place, const QString& hint,
                      const QColor& background, Qt::Alignment align)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(place);
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    field->setFont(georgia());
    field->setAlignment(align);
    QPalette p = field->palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, Qt::black);
    field->setPalette(p);
    return field;
}

ListGridView* PlaceList(QWidget* parent, const char* name, const QRect& place, QAbstractItemModel* model,
                      QAbstractItemView::SelectionMode mode, int rowHeight)
{
    auto* list = new ListGridView(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(place);
    list->setFont(georgia());
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(mode);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    // Zero or a negative height keeps the header's default row height.
    if (rowHeight > 0)
        list->verticalHeader()->setDefaultSectionSize(rowHeight);
    list->horizontalHeader()->setStretchLastSection(true);
    WindowRules::ListKeys(list);
    return list;
}

QFont georgia(bool bold, bool italic)
{
    QFont f = georgia();
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Makes the label as a child of the parent, which then owns it, and leaves the styling to the
// overload below.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QRect& place, const QString& text, const QFont& font,
                   Qt::Alignment align)
{
    return PlaceLabel(new QLabel(parent), name, place, text, font, align);
}

QLabel* PlaceLabel(QLabel* l, const char* name, const QRect& place, const QString& text, const QFont& font,
                   Qt::Alignment align)
{
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    // Fixed before the text is set, so text such as "<b>" appears literally instead of being read
    // as markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setAlignment(align);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    // No accessible name of its own: Qt reads the label's current text, which a fixed name
    // would hide once the text changes.
    l->setText(text);
    return l;
}

void SetUpDialog(QDialog* dialog, const char* name, const QString& title, int width, int height)
{
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(title);
    // This replaces the whole flag set, and Qt hides a visible window when its flags change, so
    // call this before the dialog is shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
    dialog->setModal(true);
    dialog->setMinimumSize(64, 64);
    dialog->setMaximumSize(32000, 32000);
    // Qt clamps the size to the limits set above: a width of 40 would open as 64.
    dialog->resize(width, height);
    WindowPlacement::CentreOnFirstShow(dialog);
}

void FocusIfShown(QWidget* control)
{
    // isVisible() is also false when a parent is hidden, which covers a control on a hidden page.
    // Null is accepted.
    if (control && control->isVisible())
        control->setFocus();
}

} // namespace Look

namespace HoverHelp {

QString idleText()
{
    return App::NoticeText();
}

void enter(const QString& help)
{
    // While a command runs the status line shows its progress.
    if (help.isEmpty() || Yield::Busy::running())
        return;
    if (MainWindowSeam* main = app().mainSeam())
        main->setStatus(help);
}

// Pass the same text as to enter(), so a control without help does not wipe a message it never
// replaced.
void leave(const QString& help)
{
    if (help.isEmpty() || Yield::Busy::running())
        return;
    showIdle();
}

void showIdle()
{
    // While a command runs the status line shows its progress; its end shows the idle text.
    if (Yield::Busy::running())
        return;
    if (MainWindowSeam* main = app().mainSeam())
        main->setStatus(idleText());
}

} // namespace HoverHelp
