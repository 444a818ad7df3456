/*
 * Asks for an old and a new text and replaces the one with the other in the relatives' notes. The
 * constructor builds the fields and buttons, and eventFilter tidies the fields while the user
 * types. btnGo_Action first checks that there are relatives, then runs the replacement in one
 * transaction. It accepts the dialog only after success, so a failure or an empty table leaves it
 * open with the typed values.
 */
#include "pages/options/NotesReplace.h"

#include "app/App.h"
#include "app/Database.h"
#include "pages/options/CleanupWork.h"
#include "platform/ResizeMyControls.h"
#include "shared/Globals.h"
#include "shared/OneTransaction.h"
#include "shared/TextFunctions.h"
#include "ui/Look.h"
#include "ui/Shapes.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NotesReplace::NotesReplace(QWidget* parent) : QDialog(parent)
{
    Look::SetUpDialog(this, "NotesReplace", QStringLiteral("Replace MCRA and Research Notes"), 320, 154);
    setFont(Look::georgia());
    PlaceFrame(this, "Rectangle1", QRect(0, 0, 320, 155), QColor(236, 236, 236), QColor(236, 236, 236),
               QColor(236, 236, 236), 0);
    m_Label1 = Look::PlaceLabel(this, "Label1", QRect(11, 20, 298, 36),
                                QStringLiteral("Replace Old Values in MRCA notes with New Values for ALL Relative "
                                               "records.  Backup first!"),
                                Look::georgia(false, true), Qt::AlignCenter);
    m_Label1->setWordWrap(true);
    auto field = [this](const char* name, const QRect& place, const QString& hint) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QLatin1String(name));
        f->setGeometry(place);
        f->setFont(Look::georgia());
        f->setPlaceholderText(hint);
        f->setAccessibleName(hint);
        f->installEventFilter(this);
        return f;
    };
    m_OldValue = field("OldValue", QRect(20, 60, 280, 22), QStringLiteral("Old Value"));
    m_NewValue = field("NewValue", QRect(20, 86, 280, 22), QStringLiteral("New Value"));
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setGeometry(56, 120, 81, 22);
    m_btnCancel->setFocusPolicy(Qt::StrongFocus);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a field would
    // press one. With this off for both buttons, Enter there cannot start the replacement.
    m_btnCancel->setAutoDefault(false);
    m_btnGo = new QPushButton(QStringLiteral("Replace All"), this);
    m_btnGo->setObjectName(QStringLiteral("btnGo"));
    m_btnGo->setGeometry(149, 120, 115, 22);
    m_btnGo->setAutoDefault(false);
    m_btnGo->setDefault(false);
    setTabOrder(m_OldValue, m_NewValue);
    setTabOrder(m_NewValue, m_btnGo);
    // QDialog's Escape key rejects, which is the Cancel button's action.
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnGo, &QPushButton::clicked, this, [this] { btnGo_Action(); });
    // Qt holds back resize events until the dialog is shown, and by then the constructor has set
    // m_kit; resizeEvent relies on that and does not test for null.
    m_kit = new ResizeMyControls(this);
    m_kit->setObjectName(QStringLiteral("ResizeMyControls1"));
    m_kit->Init(this, 320, 154);
}

void NotesReplace::showEvent(QShowEvent* event)
{
    // Drops the focus a child control would otherwise have on opening, so neither field is active
    // until the user clicks or tabs into it.
    QDialog::showEvent(event);
    if (QWidget* f = focusWidget())
        f->clearFocus();
}

void NotesReplace::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_kit->SizAll(this);
}

bool NotesReplace::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    // Acts on the release because the press is what inserts the character, so the field's text
    // already holds the quote here. The event is still passed on, and setText leaves the cursor at
    // the end.
    if (field && event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->text() == QLatin1String("\""))
        field->setText(Globals::NoDoubleQuote(field->text()));
    return QDialog::eventFilter(watched, event);
}

void NotesReplace::btnGo_Action()
{
    App& a = app();
    if (!a.db || !a.isConnected)
        return;
    bool any = false;
    DbError e = Cleanup::Exists(*a.db, QStringLiteral("SELECT 1 FROM Relatives"), &any);
    if (e.failed()) {
        Globals::myDatabaseException(QStringLiteral("NotesReplace/btnGo/Pressed"), e, false);
        return;
    }
    if (!any) {
        Globals::ShowMsg(this, QStringLiteral("None found"), QString());
        return;
    }
    a.SetPointer(App::Pointer::Wait);
    qint64 rows = 0;
    const QString oldValue = m_OldValue->text(), newValue = m_NewValue->text();
    e = Globals::RunInOneTransaction(
        *a.db, [&](Database& db) { return Cleanup::ReplaceNotes(db, oldValue, newValue, &rows); });
    // Restores the pointer before the error is looked at, so that the failure and success paths
    // both leave the wait state.
    a.SetPointer(App::Pointer::Finger);
    if (e.failed()) {
        Globals::myDatabaseException(QStringLiteral("NotesReplace/btnGo/Pressed"), e, false);
        return;
    }
    // The count can be 0 when no note matched; that still counts as success and closes the dialog.
    Globals::ShowMsg(this, QString::number(rows) + QStringLiteral(" note values found and replaced"), QString());
    accept();
}
