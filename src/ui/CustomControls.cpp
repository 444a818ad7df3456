#include "ui/CustomControls.h"

#include "app/App.h"
#include "platform/ResizeMyControls.h"
#include "ui/Look.h"

#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace {

void setBold(QWidget* w, bool bold)
{
    QFont f = w->font();
    if (f.bold() == bold)
        return;
    f.setBold(bold);
    w->setFont(f);
}

QPoint at(const QMouseEvent* e)
{
    return e->position().toPoint();
}

} // namespace

// --- CustomLabelAction ---

CustomLabelAction::CustomLabelAction(QWidget* parent) : QLabel(parent)
{
    setFont(Look::georgia());
    setTextFormat(Qt::PlainText);
}

void CustomLabelAction::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void CustomLabelAction::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT MouseUp(at(event).x(), at(event).y());
}

void CustomLabelAction::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    HoverHelp::enter(Help);
    setBold(this, true);
}

void CustomLabelAction::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    HoverHelp::leave(Help);
    setBold(this, false);
}

// --- CustomCheckBox ---

CustomCheckBox::CustomCheckBox(QWidget* parent) : QCheckBox(parent)
{
    setFont(Look::georgia());
}

void CustomCheckBox::enterEvent(QEnterEvent* event)
{
    QCheckBox::enterEvent(event);
    HoverHelp::enter(Help);
    setBold(this, true);
}

void CustomCheckBox::leaveEvent(QEvent* event)
{
    QCheckBox::leaveEvent(event);
    HoverHelp::leave(Help);
    setBold(this, false);
}

// --- CustomTextField ---

CustomTextField::CustomTextField(QWidget* parent) : QLineEdit(parent)
{
    setFont(Look::georgia());
}

void CustomTextField::enterEvent(QEnterEvent* event)
{
    QLineEdit::enterEvent(event);
    HoverHelp::enter(Help);
}

void CustomTextField::leaveEvent(QEvent* event)
{
    QLineEdit::leaveEvent(event);
    HoverHelp::leave(Help);
}

// --- CustomRadioButton ---

CustomRadioButton::CustomRadioButton(QWidget* parent) : QRadioButton(parent)
{
    setFont(Look::georgia());
}

void CustomRadioButton::enterEvent(QEnterEvent* event)
{
    QRadioButton::enterEvent(event);
    HoverHelp::enter(Help);
}

void CustomRadioButton::leaveEvent(QEvent* event)
{
    QRadioButton::leaveEvent(event);
    HoverHelp::leave(Help);
}

// --- CustomBevelButton ---

CustomBevelButton::CustomBevelButton(QWidget* parent) : QPushButton(parent)
{
    setFont(Look::georgia());
}

void CustomBevelButton::setDropDown(QMenu* menu)
{
    if (menu) {
        menu->setParent(this, menu->windowFlags());
        connect(menu, &QMenu::triggered, this, &CustomBevelButton::MenuSelected);
    }
    setMenu(menu);
}

void CustomBevelButton::MenuSelected(QAction* item)
{
    if (!item)
        return;
    if (QMenu* m = menu())
        m_menuIndex = static_cast<int>(m->actions().indexOf(item));
    setText(item->text());
}

void CustomBevelButton::SetMenuItem(qint64 index)
{
    m_menuIndex = static_cast<int>(index);
    Q_EMIT ChangeSelection();
}

void CustomBevelButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    HoverHelp::enter(Help);
    setBold(this, true);
}

void CustomBevelButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    HoverHelp::leave(Help);
    setBold(this, false);
}

// --- CustomPopupMenu ---

CustomPopupMenu::CustomPopupMenu(QWidget* parent) : QComboBox(parent)
{
    setFont(Look::georgia());
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Q_EMIT Change(); });
}

void CustomPopupMenu::AddRow(const QString& text, const QVariant& tag)
{
    const QSignalBlocker block(this);
    addItem(text, tag);
}

void CustomPopupMenu::RemoveAllRows()
{
    const QSignalBlocker block(this);
    clear();
}

void CustomPopupMenu::SetListIndex(int row)
{
    if (row == currentIndex())
        Q_EMIT Change();
    else
        setCurrentIndex(row);
}

// --- CustomTab ---

CustomTab::CustomTab(QWidget* parent) : RectangleShape(parent) {}

void CustomTab::Open()
{
    m_opened = true;
    setBorderWidth(2);
    setBorderTopLeftColor(app().ColorTopLeft);
    setBorderBottomRightColor(Look::ColorBottomRight());
    setFillColor(app().ColorLightGrey);
    resize(120, 25);
}

void CustomTab::showEvent(QShowEvent* event)
{
    if (!m_opened)
        Open();
    RectangleShape::showEvent(event);
}

// --- CustomButton ---

CustomButton::CustomButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(120, 22);
    m_kit = new ResizeMyControls(this);
    m_background = new RectangleShape(this);
    m_background->setObjectName(QStringLiteral("CaptionBackground"));
    m_background->setGeometry(0, 0, 120, 22);
    m_background->setBorderWidth(1);
    m_background->setFillColor(QColor(226, 226, 226));
    m_background->setBorderTopLeftColor(QColor(64, 128, 128));
    m_background->setBorderBottomRightColor(QColor(84, 169, 169));
    m_caption = new QLabel(m_background);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setGeometry(0, 0, 120, 22);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFont(Look::georgia());
    m_caption->setText(QStringLiteral("Untitled"));
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_background->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CustomButton::Open()
{
    m_opened = true;
    m_caption->setText(Caption);
    m_background->setBorderTopLeftColor(TopLeft);
    m_background->setBorderBottomRightColor(BottomRight);
    m_kit->Init(this, width(), height());
}

void CustomButton::showEvent(QShowEvent* event)
{
    if (!m_opened)
        Open();
    QWidget::showEvent(event);
}

void CustomButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_kit->SizAll(this);
    // The frame and the caption are fastened to all four edges.
    m_background->setGeometry(rect());
    m_caption->setGeometry(m_background->rect());
}

void CustomButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void CustomButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT MouseUp(at(event).x(), at(event).y());
}

void CustomButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    HoverHelp::enter(toolTip());
    const QColor dark(9, 68, 107);
    m_background->setBorderTopLeftColor(dark);
    m_background->setBorderBottomRightColor(dark);
    setBold(m_caption, true);
}

void CustomButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    HoverHelp::leave(toolTip());
    m_background->setBorderTopLeftColor(TopLeft);
    m_background->setBorderBottomRightColor(BottomRight);
    setBold(m_caption, false);
}
