/*
 * Gives text areas and line fields a spelling underline and spelling entries in their right-click
 * menu. A SpellField becomes a child of each attached widget, and the free functions find it again
 * by its object name, so no separate list of fields is kept. Text areas are underlined by a
 * highlighter on their document, line fields by an input-method event carrying formats. A menu
 * event passes from eventFilter to contextMenu and AddMenuItems, which stores the word and its
 * place on each entry; Run reads them back from the chosen one.
 */
#include "platform/SpellCheck.h"

#include "shared/Globals.h"
#include "gate/Yield.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <memory>

namespace {

constexpr int kMaxSuggestions = 8;
// Names of the dynamic properties that spellAction sets and Run reads back. An action without the
// kind property is not taken for a spelling entry.
const char* const kKind = "spellKind";
const char* const kField = "spellField";
const char* const kStart = "spellStart";
const char* const kLength = "spellLength";
const char* const kWord = "spellWord";

// The spell checking of one field: its highlighter (text areas) or the formats it gives
// the field's text (line fields), and the right-click menu entries.
class SpellField : public QObject
{
    Q_OBJECT

public:
    // The field is the QObject parent, so this object is deleted with it and m_field stays valid
    // for as long as the object lives.
    SpellField(QWidget* field, SpellChecker* checker) : QObject(field), m_field(field), m_checker(checker)
    {
        // fieldOf searches by this name; without it the field would count as unattached and could
        // be given a second SpellField.
        setObjectName(QStringLiteral("SpellCheck"));
        m_line = qobject_cast<QLineEdit*>(field);
        if (auto* te = qobject_cast<QTextEdit*>(field)) {
            m_highlighter = new SpellHighlighter(checker, te->document());
            m_highlighter->setParent(this);
            te->viewport()->installEventFilter(this);
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(field)) {
            m_highlighter = new SpellHighlighter(checker, pe->document());
            m_highlighter->setParent(this);
            pe->viewport()->installEventFilter(this);
        } else if (m_line) {
            // textChanged also fires for text set by the program, unlike textEdited, so a field
            // filled by its page is checked too.
            connect(m_line, &QLineEdit::textChanged, this, [this] { applyLineFormats(); });
            applyLineFormats();
        }
        field->installEventFilter(this);
        // Later: the known words may change while a block is being highlighted, or within a
        // command, whose end the check waits for.
        connect(checker, &SpellChecker::wordsChanged, this, [this] { Yield::later(this, [this] { recheck(); }); });
    }

    SpellChecker* checker() const { return m_checker; }
    SpellHighlighter* highlighter() const { return m_highlighter; }
    QWidget* field() const { return m_field; }

    QTextDocument* document() const
    {
        if (auto* te = qobject_cast<QTextEdit*>(m_field))
            return te->document();
        if (auto* pe = qobject_cast<QPlainTextEdit*>(m_field))
            return pe->document();
        return nullptr;
    }

    // Checks the whole text again after the accepted words changed. wordsChanged brings it here
    // deferred, Run calls it directly.
    void recheck()
    {
        if (m_highlighter) {
            // A rehighlight runs as an edit block, which the document reports as a change of
            // its text; no page's "changed" flag may hear of it. The view still repaints, as
            // the layout is told directly.
            const QSignalBlocker quiet(m_highlighter->document());
            m_highlighter->rehighlight();
        } else {
            applyLineFormats();
        }
    }

    // Reads back what is shown instead of checking again: the stored words of a line field, or the
    // layout formats of a text area. Positions count from the start of the document, so a range at
    // 3 in a block that begins at 40 is reported as 43.
    QVector<SpellWord> underlined() const
    {
        QVector<SpellWord> out;
        if (m_line)
            return m_lineWords;
        const QTextDocument* doc = document();
        if (!doc)
            return out;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const QTextLayout* layout = b.layout();
            if (!layout)
                continue;
            for (const QTextLayout::FormatRange& r : layout->formats())
                if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                    out.append({b.position() + r.start, r.length});
        }
        return out;
    }

    // The word at the point: its start in the field's text, its length and its text.
    bool wordAt(const QPoint& at, SpellWord* word, QString* text) const
    {
        QString line;
        int offset = 0;
        int pos = 0;
        if (m_line) {
            line = m_line->text();
            pos = m_line->cursorPositionAt(at);
        } else {
            QTextCursor c;
            if (auto* te = qobject_cast<QTextEdit*>(m_field))
                c = te->cursorForPosition(at);
            else if (auto* pe = qobject_cast<QPlainTextEdit*>(m_field))
                c = pe->cursorForPosition(at);
            if (c.isNull())
                return false;
            line = c.block().text();
            // Words are found within one block but reported in document positions, which replace
            // needs. For a line field the offset stays 0.
            offset = c.block().position();
            pos = c.positionInBlock();
        }
        // Both ends count as part of the word, so a position just behind its last letter still
        // finds it: a word at 4 with 3 letters matches positions 4 to 7. Text that Words leaves
        // out, such as a web address, finds nothing.
        for (const SpellWord& w : SpellChecker::Words(line)) {
            if (pos >= w.start && pos <= w.start + w.length) {
                *word = {offset + w.start, w.length};
                *text = line.mid(w.start, w.length);
                return true;
            }
        }
        return false;
    }

    // Puts the suggestion in place of the word, as an edit of the user's.
    void replace(const SpellWord& w, const QString& expected, const QString& replacement)
    {
        if (m_line) {
            // The text may have changed since the menu was built. Unless the same word still
            // stands at the same place, nothing is replaced, as other text would be overwritten.
            if (m_line->text().mid(w.start, w.length) != expected)
                return;
            m_line->setSelection(w.start, w.length);
            // insert takes the place of the selection and keeps the field's undo history, which
            // setText would clear.
            m_line->insert(replacement);
            return;
        }
        QTextDocument* doc = document();
        if (!doc)
            return;
        QTextCursor c(doc);
        c.setPosition(w.start);
        c.setPosition(w.start + w.length, QTextCursor::KeepAnchor);
        if (c.selectedText() != expected)
            return;
        // The word's own style, not that of the character before it.
        QTextCursor first(doc);
        // A cursor reports the format of the character before it, hence the position one past the
        // start: for a word at 10, position 11 gives the style of the character at 10.
        first.setPosition(w.start + 1);
        c.insertText(replacement, first.charFormat());
        if (auto* te = qobject_cast<QTextEdit*>(m_field))
            te->setTextCursor(c);
        else if (auto* pe = qobject_cast<QPlainTextEdit*>(m_field))
            pe->setTextCursor(c);
    }

protected:
    // Swallows only a context menu that was shown here; the other events go on to the field after
    // it has reacted to them.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ContextMenu:
            return contextMenu(watched, static_cast<QContextMenuEvent*>(event));
        case QEvent::FocusIn:
            if (watched == m_field)
                m_checker->beforeCheck(); // the database's words may have changed meanwhile
            break;
        case QEvent::EnabledChange:
            if (watched == m_line)
                applyLineFormats();
            break;
        case QEvent::InputMethod:
            // While an input method composes a word, the field's preedit text is its own.
            if (watched == m_line && !m_sending) {
                // Formats sent during a composition would replace the unfinished word, so
                // applyLineFormats does nothing until the preedit text is empty. The check is
                // deferred because a filter runs before the field itself has handled the event.
                m_composing = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
                if (!m_composing)
                    Yield::later(this, [this] { applyLineFormats(); });
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // True means the menu was shown here and the field must not open its own; false leaves the
    // event to the field.
    bool contextMenu(QObject* watched, QContextMenuEvent* e)
    {
        if (m_field->contextMenuPolicy() != Qt::DefaultContextMenu)
            return false; // the page builds its own menu and adds the spelling entries itself
        std::unique_ptr<QMenu> menu;
        QPoint at = e->pos();
        // The menu key reaches a text area itself, a click its viewport.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(m_field); area && watched == m_field)
            at = area->viewport()->mapFrom(area, at);
        if (m_line) {
            menu.reset(m_line->createStandardContextMenu());
        } else if (auto* te = qobject_cast<QTextEdit*>(m_field)) {
            // QTextEdit expects document coordinates here, so the scroll offsets are added: a
            // click at y 20 in a view scrolled down by 300 asks for y 320.
            const QPoint doc(at.x() + te->horizontalScrollBar()->value(), at.y() + te->verticalScrollBar()->value());
            menu.reset(te->createStandardContextMenu(doc));
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(m_field)) {
            menu.reset(pe->createStandardContextMenu(at));
        }
        if (!menu || !SpellCheck::AddMenuItems(menu.get(), m_field, at))
            return false; // nothing misspelt there: the field's usual menu
        QPointer<QMenu> guard(menu.get());
        QAction* chosen = menu->exec(e->globalPos());
        if (guard && chosen)
            SpellCheck::Run(chosen);
        return true;
    }

    // Checks the line and sends the field a complete new set of formats. An empty set matters too,
    // as it removes the underline from words that have since become correct.
    void applyLineFormats()
    {
        if (!m_line || m_composing)
            return;
        m_lineWords = m_checker->misspelt(m_line->text());
        // A line field takes styles only through an input-method event; its ranges are
        // counted from the caret.
        QList<QInputMethodEvent::Attribute> attributes;
        // With the caret at 12, a word starting at 5 is sent with the start -7.
        const int caret = m_line->cursorPosition();
        const QTextCharFormat f = SpellHighlighter::MisspeltFormat();
        for (const SpellWord& w : m_lineWords)
            attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, w.start - caret, w.length,
                                                      QVariant::fromValue<QTextFormat>(f));
        QInputMethodEvent event(QString(), attributes);
        // The event passes through this object's own eventFilter. Without the flag its empty
        // preedit text would look like the end of a composition and queue another check, which
        // would send another event, and so on.
        m_sending = true;
        QCoreApplication::sendEvent(m_line, &event);
        m_sending = false;
    }

    QWidget* m_field;
    QLineEdit* m_line = nullptr;
    SpellChecker* m_checker;
    // Null for a line field; recheck tells the two kinds of field apart by it.
    SpellHighlighter* m_highlighter = nullptr;
    // The result of the last check of a line field; a text area's words are read from its layout
    // instead.
    QVector<SpellWord> m_lineWords;
    bool m_sending = false;
    bool m_composing = false;
};

// Looks at direct children only, so a container does not count as attached because a widget inside
// it is.
SpellField* fieldOf(const QWidget* w)
{
    return w ? w->findChild<SpellField*>(QStringLiteral("SpellCheck"), Qt::FindDirectChildrenOnly) : nullptr;
}

// A second call for the same field changes nothing: the first checker stays. The new object is
// owned by the field.
void attach(QWidget* field, SpellChecker* checker)
{
    if (!field || fieldOf(field))
        return;
    new SpellField(field, checker ? checker : SpellCheck::Shared());
}

QAction* spellAction(QMenu* menu, const QString& caption, const QString& kind, SpellField* sf, const SpellWord& w,
                     const QString& word)
{
    // A single "&" in a caption would mark a shortcut letter, so it is doubled for display. The
    // plain caption is kept as the action's data, which is what Run inserts into the text.
    auto* a = new QAction(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")), menu);
    a->setData(caption);
    a->setProperty(kKind, kind);
    a->setProperty(kField, QVariant::fromValue<QObject*>(sf));
    a->setProperty(kStart, w.start);
    a->setProperty(kLength, w.length);
    a->setProperty(kWord, word);
    return a;
}

} // namespace

namespace SpellCheck {

void Attach(QTextEdit* field, SpellChecker* checker)
{
    attach(field, checker);
}

void Attach(QPlainTextEdit* field, SpellChecker* checker)
{
    attach(field, checker);
}

void Attach(QLineEdit* field, SpellChecker* checker)
{
    attach(field, checker);
}

bool IsAttached(const QWidget* field)
{
    return fieldOf(field) != nullptr;
}

SpellHighlighter* HighlighterOf(const QWidget* field)
{
    SpellField* sf = fieldOf(field);
    return sf ? sf->highlighter() : nullptr;
}

QVector<SpellWord> Underlined(const QWidget* field)
{
    SpellField* sf = fieldOf(field);
    return sf ? sf->underlined() : QVector<SpellWord>();
}

bool AddMenuItems(QMenu* menu, QWidget* field, const QPoint& at)
{
    SpellField* sf = fieldOf(field);
    if (!menu || !sf || !sf->checker()->isAvailable())
        return false;
    SpellWord w;
    QString word;
    // Asks the checker anew rather than trusting the underline, so a word accepted in the meantime
    // gets no entries.
    if (!sf->wordAt(at, &w, &word) || sf->checker()->isCorrect(word))
        return false;
    // With two suggestions the order becomes: both suggestions, a separator, "Add to Dictionary",
    // "Ignore", a separator, then the entries the menu already had.
    QList<QAction*> items;
    const QStringList suggestions = sf->checker()->suggestions(word).mid(0, kMaxSuggestions);
    for (const QString& s : suggestions)
        items << spellAction(menu, s, QStringLiteral("suggestion"), sf, w, word);
    if (!items.isEmpty()) {
        auto* gap = new QAction(menu);
        gap->setSeparator(true);
        items << gap;
    }
    items << spellAction(menu, QStringLiteral("Add to Dictionary"), QStringLiteral("add"), sf, w, word);
    items << spellAction(menu, QStringLiteral("Ignore"), QStringLiteral("ignore"), sf, w, word);
    // Null for an empty menu: insertActions then appends, and no closing separator is needed.
    QAction* before = menu->actions().value(0, nullptr);
    if (before) {
        auto* gap = new QAction(menu);
        gap->setSeparator(true);
        items << gap;
    }
    menu->insertActions(before, items);
    return true;
}

bool Run(QAction* action)
{
    if (!action)
        return false;
    const QString kind = action->property(kKind).toString();
    // Null for an action without the property, so a page can pass any chosen entry and learn from
    // the false result that it must handle it itself.
    auto* sf = dynamic_cast<SpellField*>(action->property(kField).value<QObject*>());
    if (kind.isEmpty() || !sf)
        return false;
    const SpellWord w{action->property(kStart).toInt(), action->property(kLength).toInt()};
    const QString word = action->property(kWord).toString();
    if (kind == QLatin1String("suggestion")) {
        sf->replace(w, word, action->data().toString());
    } else if (kind == QLatin1String("add")) {
        // A failed write is reported, but the field is rechecked either way, since the word is
        // accepted for the session.
        if (!sf->checker()->addToPersonalList(word))
            Globals::ShowMsg(sf->field()->window(), QStringLiteral("The word could not be saved to the dictionary"),
                             sf->checker()->personalListPath());
        sf->recheck();
    } else if (kind == QLatin1String("ignore")) {
        sf->checker()->ignore(word);
        sf->recheck();
    }
    return true;
}

} // namespace SpellCheck

#include "SpellCheckFields.moc"
