/*
 * Lets assistive technology read and edit a QLineEdit through Qt's text and editable text
 * interfaces. Create() wraps a field, and the wrapper holds no text of its own: each answer is
 * taken from the live widget, so there is nothing to keep in step. Reading depends on the echo
 * mode, as a field that masks its input gives out no letters. Writing goes through a read-only
 * check and the field's validator, then selects the part to replace and inserts over it.
 */
#include "ui/FieldAccessible.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QValidator>

namespace {

class FieldInterface : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface
{
public:
    explicit FieldInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    // The unchecked cast holds because Create() builds this object only for a QLineEdit.
    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Each base has its own address inside the object, and the caller gets a bare void*. The
        // cast must therefore pick the right base first; a plain "this" would point at the wrong
        // one.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        // A masked value gives one star per character, so "abc" reads as "***". With NoEcho
        // neither branch applies and only the base's answer is left.
        QString s;
        if (t == QAccessible::Value && field()->echoMode() == QLineEdit::Normal)
            s = field()->text();
        else if (t == QAccessible::Value && field()->echoMode() != QLineEdit::NoEcho)
            s = QString(field()->text().size(), QLatin1Char('*'));
        if (s.isEmpty())
            s = QAccessibleWidget::text(t);
        if (s.isEmpty() && t == QAccessible::Description)
            s = field()->placeholderText();
        return s;
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        if (field()->isReadOnly())
            return;
        QString typed = text;
        int at = 0;
        // The validator may rewrite its argument, hence the copy in typed. A whole value must be
        // Acceptable here, while replaceText() also lets an Intermediate result through.
        if (const QValidator* check = field()->validator(); check && check->validate(typed, at) != QValidator::Acceptable)
            return;
        // An unchanged value stops here, so the field does not report an edit that changed
        // nothing.
        if (typed == field()->text())
            return;
        // insert() replaces the selection, so selecting everything first swaps the whole value.
        field()->selectAll();
        edit(typed);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.readOnly = field()->isReadOnly();
        s.passwordEdit = field()->echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        return s;
    }

    // --- the text
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (index != 0 || !field()->hasSelectedText())
            return;
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int index) override
    {
        if (index == 0)
            field()->deselect();
    }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        // The field wants a length, not an end: offsets 2 and 5 become start 2, length 3.
        if (index == 0)
            field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        if (field()->echoMode() != QLineEdit::Normal)
            return {};
        const QString all = field()->text();
        // The start is bounded first, then the end against it, so the length is never negative. In
        // "hello", 3 to 99 gives "lo" and 4 to 2 gives an empty string.
        startOffset = qBound(0, startOffset, int(all.size()));
        endOffset = qBound(startOffset, endOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override
    {
        if (hidden(startOffset, endOffset))
            return {};
        return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override
    {
        if (hidden(startOffset, endOffset))
            return {};
        return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override
    {
        if (hidden(startOffset, endOffset))
            return {};
        return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
    }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int offset) const override
    {
        // Empty for a masked field and for an offset outside the text, which then have no
        // rectangle.
        const QString one = text(offset, offset + 1);
        if (one.isEmpty())
            return {};
        // Where the character starts: the field's own caret placing, found by halving the
        // field's width (the nearest caret place moves past `offset` at its middle).
        int low = 0, high = field()->width();
        const int middle = field()->height() / 2;
        // Ends at the smallest x whose caret place lies beyond offset, which is the character's
        // middle. If a character starts at 20 and is 10 wide, low ends at 25, and taking off half
        // the width gives 20 again.
        while (low < high) {
            const int x = (low + high) / 2;
            if (field()->cursorPositionAt(QPoint(x, middle)) <= offset)
                low = x + 1;
            else
                high = x;
        }
        const QFontMetrics metrics(field()->font());
        const int width = metrics.horizontalAdvance(one);
        QRect r(low - width / 2, (field()->height() - metrics.height()) / 2, width, metrics.height());
        // Accessibility works in screen coordinates; moving the corner keeps the size.
        r.moveTopLeft(field()->mapToGlobal(r.topLeft()));
        return r;
    }
    int offsetAtPoint(const QPoint& point) const override { return field()->cursorPositionAt(field()->mapFromGlobal(point)); }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The second call decides where the caret rests: at startIndex, which the field then keeps
        // in view.
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // One stretch: the field has one font and colour throughout.
        const int count = characterCount();
        // An offset equal to count is valid, being the caret place after the last character; an
        // empty field thus answers 0 to 0.
        if (offset < 0 || offset > count) {
            *startOffset = *endOffset = -1;
            return {};
        }
        *startOffset = 0;
        *endOffset = count;
        return {};
    }

    // --- editing, as typing would
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        if (field()->isReadOnly())
            return;
        // The result is built on a copy, so a refused edit leaves the field untouched. Replacing 1
        // to 3 of "hello" with "a" tries "halo".
        QString all = field()->text();
        startOffset = qBound(0, startOffset, int(all.size()));
        endOffset = qBound(startOffset, endOffset, int(all.size()));
        all.replace(startOffset, endOffset - startOffset, text);
        int at = 0;
        // Only Invalid is refused: an edit may leave the text unfinished, as single keystrokes do.
        if (const QValidator* check = field()->validator(); check && check->validate(all, at) == QValidator::Invalid)
            return;
        // With equal offsets this selects nothing and just places the caret, which makes
        // insertText() an insertion. With an empty text, insert() only removes the selection,
        // which is how deleteText() works.
        field()->setSelection(startOffset, endOffset - startOffset);
        edit(text);
    }

private:
    // The reader's edit is the user's, as typing is: the field tells it as edited (what the
    // pages' change flags listen to) and can undo it.
    void edit(const QString& text) { field()->insert(text); }

    // A password's letters are none of a reader's business.
    bool hidden(int* startOffset, int* endOffset) const
    {
        if (field()->echoMode() == QLineEdit::Normal)
            return false;
        *startOffset = *endOffset = -1;
        return true;
    }
};

} // namespace

namespace FieldAccessible {

// Any other widget, or null, gives nullptr. The new object is handed to the caller; nothing here
// keeps it.
QAccessibleInterface* Create(QWidget* field)
{
    return qobject_cast<QLineEdit*>(field) ? new FieldInterface(field) : nullptr;
}

} // namespace FieldAccessible
