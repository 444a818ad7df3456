#pragma once

#include "ui/Shapes.h"

#include <QAccessible>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVariant>

class QPainter;

class ResizeMyControls;
class QFocusEvent;
class QMenu;
class QShowEvent;

// Accessible names, by which screen readers and tests that drive the program from outside
// find a control. The program's own controls name themselves after the caption they
// paint; a text field or popup takes the text of the label that captions it (the label
// whose buddy it is) or, without one, its hint. A name a window sets itself is kept.
namespace AccessibleName {
// Makes `label` the caption of `field`: the label becomes the field's buddy (its
// mnemonic focuses the field) and its text the field's accessible name. Windows call it
// for every captioned text field and popup.
void FromLabel(QLabel* label, QWidget* field);
// Sets `name` as the accessible name of `control`, unless a window gave it a name of its
// own (any name other than the one this function set before).
void Follow(QWidget* control, const QString& name);
// The text of the label whose buddy `field` is, without its mnemonic mark; "" when no
// label of the field's window captions it.
QString OfLabel(const QWidget* field);
// The text a reader hears for a caption with mnemonics: "&&" stays one "&", a single "&"
// goes.
QString WithoutMnemonic(const QString& text);
} // namespace AccessibleName

// The program's clickable controls that are not Qt buttons (the program's push button, the
// link and tab captions, a clickable picture) act as push buttons for the keyboard and for
// assistive technology: they take the focus by Tab and by a click (the window a click opens
// gives it back), Space and Return press them, and readers see a push button with a press
// action. A press raises the control's MouseUp(int, int) at its centre, as a click there does.
namespace Pressable {
// Makes `control`, which has a MouseUp(int, int) signal, such a button.
void Make(QWidget* control);
// Makes the pressable `control` a tool of the text area `text` (a style, an alignment, an
// indent, a separator, another page of the same text), as a toolbar's buttons are: a click
// leaves the keyboard in the text, so the keys typed next go on there and not to the
// control. Tab still reaches the control, whose keys press it there.
void ServeText(QWidget* control, QWidget* text);
// The same for a control that is a link (it opens a page or a help text): readers see a
// link with the press action.
void MakeLink(QWidget* control);
bool Is(const QWidget* control);
bool IsLink(const QWidget* control);
// Draws the style's focus frame over the control while the keyboard has given it the
// focus (see KeyFocused), for a control whose look marks no focus of its own.
void MarkFocus(QWidget* control);
// The focus mark itself (a dark ring outside a light one), which shows on any background; for
// controls that draw their own parts, such as a strip's bars.
void DrawFocusMark(QPainter& painter, const QRect& place);
// Presses the control as Space does; a disabled or hidden control ignores it.
void Press(QWidget* control);
// Called from the control's focusInEvent; KeyFocused then tells whether the keyboard gave
// it the focus it has, the only focus the control marks (not the one a window hands its
// first control when it opens).
void NoteFocus(QWidget* control, const QFocusEvent* event);
bool KeyFocused(const QWidget* control);
} // namespace Pressable

// The captions that choose which page of several is shown (the main window's tabs, the
// tabs inside pages): pressable controls that readers see as page tabs, the one of the
// shown page selected.
namespace PageTab {
// Makes the pressable `tab` a page tab.
void Make(QWidget* tab);
bool Is(const QWidget* tab);
// Marks tabs[current] as the tab of the shown page and every other tab as not; an index
// outside the list marks none. Readers are told of each tab whose mark changes.
void MarkCurrent(const QList<QWidget*>& tabs, qsizetype current);
bool IsCurrent(const QWidget* tab);
} // namespace PageTab

// What assistive technology sees of the program's controls and windows, installed once,
// after the application object: the pressable controls above as push buttons, or page
// tabs; popups named by their caption, the row they show being their value and their
// text, and selected in their list also while it is closed; windows that are plain
// widgets as windows, or dialogs when modal, named by their title; and the program itself,
// whose windows include a context menu while it is open. Every control of the program's
// own installs it when created.
class QAbstractItemView;
class QAccessibleEvent;

namespace AccessibleControls {
void Install();

// What reaches screen readers: every accessibility event the program sends passes here.
// A reader asks the program about each event it gets, some tens of milliseconds apiece, and
// speaks a focus only once it has gone through all that came before: the news of controls
// nobody sees (a page or list filled out of sight, the window's hundreds of controls hiding
// while a message shows) would keep it silent for seconds. Those are held back where no
// reader keeps them: the text, selection, value and unchanged caption of a hidden control,
// the caret and text selection of a control without the focus, and the children of a
// window taken off the screen and brought back whole.
bool ReachesReaders(const QAccessibleEvent* event);
// The events of the text a control holds (typing, the caret, a selection) rather than of
// the control itself.
bool IsTextEvent(QAccessible::Event type);
// Where the events that pass go: the platform's bridge to readers unless a test listens.
using ReaderSink = void (*)(QAccessibleEvent*);
void SetReaderSink(ReaderSink sink);
// What showed, hid or changed of controls away from the focus reaches readers a few events
// at a time, after the focus: all of it now, and how much is still to be told.
void TellNewsNow();
int NewsWaiting();
// One part of it now, as the end of a pause tells it; and the pause the rest then waits, as
// set (-1 when nothing waits): a focus told sets the first pause again.
void TellNewsPartNow();
int NewsPauseMs();
// Tells readers of the focus `control` has, of a list's current cell where it is a list:
// where Qt gives the focus back without a word, or names only the list.
void TellFocus(QWidget* control);
// Tells readers of a cell of the user's row whose value changed under the focus, as a
// cell they have not met, so that they speak it.
void TellCellChanged(QAbstractItemView* list, const QModelIndex& cell);

// While one lives, the text news of `editor` and of the controls inside it does not reach
// readers. A list's cell editor being committed gets its value back from the list's model
// just before it closes and goes; a reader, which takes its events some time later, would
// ask the editor that is gone about that text, lose its place and read the whole window
// before the cell it lands on.
class QuietText
{
public:
    explicit QuietText(QWidget* editor);
    ~QuietText();
    QuietText(const QuietText&) = delete;
    QuietText& operator=(const QuietText&) = delete;

private:
    QPointer<QWidget> m_editor;
};

// While one lives, the window `window` is taken off the screen or brought back whole: its
// children's own show and hide news is held back, and once it shows again readers are told
// of the children whose visibility changed meanwhile.
class WindowTurn
{
public:
    WindowTurn(QWidget* window, bool showing);
    ~WindowTurn();
    WindowTurn(const WindowTurn&) = delete;
    WindowTurn& operator=(const WindowTurn&) = delete;

private:
    QPointer<QWidget> m_window;
    bool m_showing;
};
} // namespace AccessibleControls

// The base of the program's own controls that name themselves: the name is brought up to
// date each time the control is shown and whenever a setter of the control changes what
// it is named after. Those setters hide the Qt class's own, which has no hook; a change
// made through a pointer to the Qt class reaches the name at the next show.
template <class Base>
class SelfNaming : public Base
{
public:
    using Base::Base;

protected:
    // What the control is named after: its caption, or a field's label or hint.
    virtual QString NameSource() const = 0;
    void RefreshName() { AccessibleName::Follow(this, NameSource()); }
    void showEvent(QShowEvent* event) override
    {
        RefreshName();
        Base::showEvent(event);
    }
};

// The program's own controls. Those with a help text show it in the main window's status
// line while the pointer is over them and put the idle text back when it leaves; most of
// them mark the hover by turning their text bold. The window that places a control decides
// what a click or a change does.

// A label that acts as a link or as a tab caption. It answers every press, so the
// release after it always reaches MouseUp; it is pressable by the keyboard (see Pressable).
class CustomLabelAction : public SelfNaming<QLabel>
{
    Q_OBJECT

public:
    explicit CustomLabelAction(QWidget* parent = nullptr);
    QString Help;

    // Sets the caption; the accessible name follows it.
    void setText(const QString& text);

Q_SIGNALS:
    void MouseUp(int x, int y);

protected:
    QString NameSource() const override { return text(); }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // The keyboard focus is marked as the hover is.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_hovered = false;
};

class CustomCheckBox : public SelfNaming<QCheckBox>
{
    Q_OBJECT

public:
    explicit CustomCheckBox(QWidget* parent = nullptr);
    QString Help;

    // Sets the caption; the accessible name follows it.
    void setText(const QString& text);

protected:
    QString NameSource() const override { return AccessibleName::WithoutMnemonic(text()); }
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// A single-line text field; its cue text is the placeholder text. It is named after its
// caption label or, without one, after its cue text.
class CustomTextField : public SelfNaming<QLineEdit>
{
    Q_OBJECT

public:
    explicit CustomTextField(QWidget* parent = nullptr);
    QString Help;

    // Sets the cue text; a field without a caption label is named after it.
    void setPlaceholderText(const QString& text);

protected:
    QString NameSource() const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

class CustomRadioButton : public SelfNaming<QRadioButton>
{
    Q_OBJECT

public:
    explicit CustomRadioButton(QWidget* parent = nullptr);
    QString Help;

    // Sets the caption; the accessible name follows it.
    void setText(const QString& text);

protected:
    QString NameSource() const override { return AccessibleName::WithoutMnemonic(text()); }
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// A push button with an optional drop-down menu: choosing an item of the menu makes its
// text the button's caption.
class CustomBevelButton : public SelfNaming<QPushButton>
{
    Q_OBJECT

public:
    explicit CustomBevelButton(QWidget* parent = nullptr);
    QString Help;

    // Sets the caption; the accessible name follows it.
    void setText(const QString& text);

    // Gives the button a drop-down menu (owned by the button).
    void setDropDown(QMenu* menu);
    int menuIndex() const { return m_menuIndex; }
    // Sets the index of the button's menu, then raises ChangeSelection.
    void SetMenuItem(qint64 index);

Q_SIGNALS:
    void ChangeSelection();

protected:
    QString NameSource() const override { return AccessibleName::WithoutMnemonic(text()); }
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void MenuSelected(QAction* item);
    int m_menuIndex = -1;
};

// The popup menu with the program's selection rule: selecting a row from code raises
// Change just as a user's choice does, also when that row is already selected. Rows are
// filled with the signals blocked, so filling raises nothing. It is named after its
// caption label or, without one, after its hint: the placeholder text, else the tooltip.
class CustomPopupMenu : public SelfNaming<QComboBox>
{
    Q_OBJECT

public:
    explicit CustomPopupMenu(QWidget* parent = nullptr);

    // Sets the hint shown while no row is selected; the name may follow it.
    void setPlaceholderText(const QString& text);

    void AddRow(const QString& text, const QVariant& tag = {});
    void RemoveAllRows();
    QVariant RowTag(int row) const { return itemData(row); }
    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int row);

Q_SIGNALS:
    void Change();

protected:
    QString NameSource() const override;
    bool event(QEvent* event) override;
};

// The frame drawn behind each tab caption of the main window. The page tab is named after
// its caption, the CustomLabelAction inside it.
class CustomTab : public SelfNaming<RectangleShape>
{
    Q_OBJECT

public:
    explicit CustomTab(QWidget* parent = nullptr);

    // Restyles the frame: border 2, the tab border colours, light grey fill, 120 x 25.
    void Open();

protected:
    QString NameSource() const override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_opened = false;
};

// The program's push button: a framed caption. Its help text is its tooltip. It answers
// every press, so the release after it always reaches MouseUp. Its accessible name is the
// caption it shows; it is pressable by the keyboard (see Pressable).
class CustomButton : public SelfNaming<QWidget>
{
    Q_OBJECT

public:
    explicit CustomButton(QWidget* parent = nullptr);

    QString Caption;
    QColor TopLeft{44, 88, 88};
    QColor BottomRight{64, 128, 128};

    ResizeMyControls* ResizeMyControls1() const { return m_kit; }
    RectangleShape* CaptionBackground() const { return m_background; }
    QLabel* lblCaption() const { return m_caption; }

    // Copies Caption and the frame colours to the children and records the button's size
    // as the base of its resizing kit. Runs once, when the button is first shown.
    void Open();
    // Changes the caption, also after open: the shown text and the accessible name follow
    // (a plain change of Caption after open shows nowhere).
    void SetCaption(const QString& caption);

Q_SIGNALS:
    void MouseUp(int x, int y);

protected:
    QString NameSource() const override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // The keyboard focus is marked as the hover is.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The dark frame and bold caption while the pointer is over the button or it has the
    // focus; the button's own colours otherwise.
    void showMarked();
    bool m_hovered = false;
    ResizeMyControls* m_kit = nullptr;
    RectangleShape* m_background = nullptr;
    QLabel* m_caption = nullptr;
    bool m_opened = false;
};

// A program button placed in its window at its design place, with its caption (which is
// also its accessible name) and its help text.
CustomButton* PlaceButton(QWidget* parent, const char* name, const QRect& place, const QString& caption,
                          const QString& help);

