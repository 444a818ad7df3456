#include "platform/FitText.h"

#include "platform/ElidedLabel.h"
#include "platform/ResizeMyControls.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <functional>
#include <cmath>

namespace FitText {

namespace {

// The smallest font a caption is shrunk to: a share of its design size, never below a
// readable size.
constexpr double FloorShare = 0.7;
constexpr double FloorPoints = 6.0;

// Set on the field of an editable popup that keeps the start of its text in view.
const char* const kShowsStart = "kinloomShowsStart";

QString withoutMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text.at(i) == QLatin1Char('&'))
            continue;
        out += text.at(i);
    }
    return out;
}

bool richLabel(const QLabel* label)
{
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The widest line of a text set in the font.
int lineWidth(const QFontMetricsF& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, TextWidth(fm, line));
    return widest;
}

// The room a label gives its text: its contents less margin and indent (Qt indents the
// text of a framed label by half an "x").
QRect labelRoom(const QLabel* label, const QFont& font)
{
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? QFontMetrics(font).horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    if (indent > 0)
        room.setWidth(room.width() - indent);
    return room;
}

int labelOverflow(const QLabel* label, const QFont& font)
{
    const QString text = label->text();
    if (text.isEmpty() || !label->pixmap().isNull())
        return 0;
    const QRect room = labelRoom(label, font);
    if (richLabel(label)) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (!label->wordWrap())
            return int(std::ceil(doc.idealWidth())) - room.width();
        doc.setTextWidth(room.width());
        const int over = int(std::ceil(doc.size().height())) - room.height();
        return over > 0 ? over : int(std::ceil(doc.idealWidth())) - room.width();
    }
    const QFontMetricsF fm(font);
    if (!label->wordWrap())
        return lineWidth(fm, text) - room.width();
    // A wrapped label fits when every word fits a line and the lines fit its height.
    int widestWord = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widestWord = std::max(widestWord, TextWidth(fm, word));
    if (widestWord > room.width())
        return widestWord - room.width();
    const QRect used = QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), INT_MAX / 2),
                                                       Qt::TextWordWrap | label->alignment(), text);
    return used.height() > room.height() ? used.height() - room.height() : 0;
}

int buttonOverflow(const QAbstractButton* button, const QFont& font)
{
    const QString text = withoutMnemonic(button->text());
    if (text.isEmpty())
        return 0;
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    int room = 0;
    if (qobject_cast<const QCheckBox*>(button))
        room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button).width();
    else if (qobject_cast<const QRadioButton*>(button))
        room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button).width();
    else if (qobject_cast<const QPushButton*>(button)) {
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        if (!button->icon().isNull())
            room -= button->iconSize().width() + 4;
    } else
        return 0;
    return lineWidth(QFontMetricsF(font), text) - room;
}

int comboOverflow(const QComboBox* combo, const QFont& font)
{
    const QString text = Caption(combo);
    if (text.isEmpty())
        return 0;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect = combo->rect();
    option.frame = combo->hasFrame();
    // The style draws the shown row one pixel in from each side of its field.
    const int room =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() - 2;
    return TextWidth(QFontMetricsF(font), text) - room;
}

int overflowIn(const QWidget* control, const QFont& font)
{
    // A value label elides what does not fit; the field of an editable popup holds what the
    // user typed or chose and scrolls it, in the type of its neighbours.
    if (qobject_cast<const ElidedLabel*>(control))
        return 0;
    if (const auto* combo = qobject_cast<const QComboBox*>(control); combo && combo->isEditable())
        return 0;
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return labelOverflow(label, font);
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return buttonOverflow(button, font);
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return comboOverflow(combo, font);
    return 0;
}

// Whether the place is free of the window's other controls; a control under this one all
// around (a frame or background it sits on) does not count.
bool roomIsFree(const QWidget* control, const QRect& place)
{
    const QWidget* parent = control->parentWidget();
    if (!parent || !parent->rect().contains(place))
        return false;
    const QRect own = control->geometry();
    for (const QObject* o : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(o);
        if (!sibling || sibling == control || sibling->isWindow() || qobject_cast<const ResizeMyControls*>(sibling))
            continue;
        const QRect r = sibling->geometry();
        if (r.intersects(place) && !r.contains(own))
            return false;
    }
    return true;
}

bool tryWrap(QLabel* label)
{
    if (label->wordWrap() || richLabel(label))
        return false;
    const QFontMetrics fm(label->font());
    if (labelRoom(label, label->font()).height() < 2 * fm.lineSpacing())
        return false;
    label->setWordWrap(true);
    if (labelOverflow(label, label->font()) <= 0)
        return true;
    label->setWordWrap(false);
    return false;
}

bool tryWiden(QWidget* control, int over)
{
    QRect place = control->geometry();
    Qt::Alignment align = Qt::AlignLeft;
    if (const auto* label = qobject_cast<const QLabel*>(control))
        align = label->alignment() & Qt::AlignHorizontal_Mask;
    else if (qobject_cast<const QPushButton*>(control))
        align = Qt::AlignHCenter;
    if (align & Qt::AlignRight)
        place.setLeft(place.left() - over);
    else if (align & Qt::AlignHCenter)
        place.adjust(-(over + 1) / 2, 0, (over + 1) / 2, 0);
    else
        place.setRight(place.right() + over);
    if (!roomIsFree(control, place))
        return false;
    const QRect before = control->geometry();
    control->setGeometry(place);
    // Wider lines of a wrapped label need not end inside its height.
    if (Overflow(control) <= 0)
        return true;
    control->setGeometry(before);
    return false;
}

// Makes the control's font smaller step by step, down to the floor, until the caption
// needs no more than the room the measure gives.
void shrink(QWidget* control, const std::function<int(const QFont&)>& overflow)
{
    QFont font = control->font();
    const bool byPixels = font.pointSizeF() <= 0;
    const double design = byPixels ? font.pixelSize() : font.pointSizeF();
    const double floor = std::max(byPixels ? FloorPoints * 4 / 3 : FloorPoints, design * FloorShare);
    const double step = byPixels ? 1.0 : 0.5;
    if (design <= floor)
        return;
    // The last step stops at the floor itself, which a scaled font may lie less than a step
    // above.
    for (double size = design - step;; size -= step) {
        size = std::max(size, floor);
        if (byPixels)
            font.setPixelSize(int(size));
        else
            font.setPointSizeF(size);
        if (overflow(font) <= 0 || size <= floor)
            break;
    }
    control->setFont(font);
    // A list's headings are drawn in its headers' font, which Qt 6.8 no longer takes from
    // the list's new one.
    for (QHeaderView* header : control->findChildren<QHeaderView*>(Qt::FindDirectChildrenOnly))
        if (!header->testAttribute(Qt::WA_SetFont))
            header->setFont(font);
}

} // namespace

int TextWidth(const QFontMetricsF& fm, const QString& text)
{
    return int(std::ceil(fm.horizontalAdvance(text)));
}

QString Caption(const QWidget* control)
{
    if (qobject_cast<const ElidedLabel*>(control))
        return {};
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return withoutMnemonic(button->text());
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        // What the closed box shows: one long row among short ones keeps the box readable,
        // and shows cut with a mark when it is chosen.
        if (combo->currentIndex() < 0 && !combo->isEditable())
            return combo->placeholderText();
        return combo->currentText();
    }
    return {};
}

int Overflow(const QWidget* control)
{
    return overflowIn(control, control->font());
}

void Fit(QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable()) {
        ShowStart(combo);
        return;
    }
    // A field holds a value, which it scrolls; a spin box places its own.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (!qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            ShowStart(edit);
        return;
    }
    const int over = Overflow(control);
    if (over <= 0)
        return;
    auto* label = qobject_cast<QLabel*>(control);
    if (label && tryWrap(label))
        return;
    if (tryWiden(control, over))
        return;
    shrink(control, [control](const QFont& font) { return overflowIn(control, font); });
}

void ShowStart(QComboBox* combo)
{
    ShowStart(combo ? combo->lineEdit() : nullptr);
}

namespace {

// Brings a field's start back into view when the user leaves it for another control of the
// program: a text set while the field had the focus (a load that focuses it first) would
// go on showing its end. A menu or another window taking the focus leaves it as it was.
class StartOnLeave final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                if (auto* edit = qobject_cast<QLineEdit*>(watched))
                    edit->setCursorPosition(0);
        }
        return false;
    }
};

} // namespace

void ShowStart(QLineEdit* edit)
{
    if (!edit)
        return;
    // A text set from code leaves the caret, and the view, at its end; one the user types
    // (marked modified) keeps the caret where the typing left it.
    const auto toStart = [edit] {
        if (!edit->hasFocus() && !edit->isModified())
            edit->setCursorPosition(0);
    };
    if (!edit->property(kShowsStart).toBool()) {
        edit->setProperty(kShowsStart, true);
        QObject::connect(edit, &QLineEdit::textChanged, edit, toStart);
        edit->installEventFilter(new StartOnLeave(edit));
    }
    toStart();
}

namespace {

// The text's start up to a blank at or before `end`, marked as cut.
QString cutAt(const QString& text, qsizetype end)
{
    qsizetype at = end;
    while (at > 0 && !text.at(at - 1).isSpace())
        --at;
    if (at == 0)
        at = end;
    return text.left(at).trimmed() + QChar(0x2026);
}

} // namespace

QString LongestFitting(const QString& text, const std::function<bool(const QString&)>& fits)
{
    if (fits(text))
        return text;
    // The longest start that fits, by halves: laying a long text out is the cost.
    qsizetype low = 0, high = text.size();
    while (high - low > 1) {
        const qsizetype mid = (low + high) / 2;
        if (fits(cutAt(text, mid)))
            low = mid;
        else
            high = mid;
    }
    return low > 0 ? cutAt(text, low) : QString(QChar(0x2026));
}

void FitTexts(QWidget* control, const QStringList& texts, int room, bool bold)
{
    const auto overflow = [&](QFont font) {
        if (bold)
            font.setBold(true);
        const QFontMetricsF fm(font);
        int widest = 0;
        for (const QString& text : texts)
            widest = std::max(widest, TextWidth(fm, text));
        return widest - room;
    };
    if (overflow(control->font()) > 0)
        shrink(control, overflow);
}

void FitAll(QWidget* root)
{
    if (!root)
        return;
    for (QWidget* w : root->findChildren<QWidget*>())
        Fit(w);
}

} // namespace FitText
