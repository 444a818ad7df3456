#include "ui/TabContainer.h"

#include "platform/FitText.h"
#include "platform/ResizeMyControls.h"
#include "ui/Look.h"
#include "ui/Shapes.h"

#include <QFocusEvent>
#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// A dotted frame in the caption's colour, so it shows on every ground the tab takes.
class FocusFrame final : public QWidget
{
public:
    explicit FocusFrame(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("FocusFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }
};

} // namespace

QColor TabContainer::restColor()
{
    return QColor(0x4B, 0x96, 0x96);
}

QColor TabContainer::hoverColor()
{
    return QColor(0x2C, 0x58, 0x58);
}

QColor TabContainer::leftColor()
{
    return QColor(0x40, 0x80, 0x80);
}

TabContainer::TabContainer(QWidget* parent) : SelfNaming<QWidget>(parent)
{
    PageTab::Make(this);
    resize(120, 25);
    m_background = new RectangleShape(this);
    m_background->setObjectName(QStringLiteral("CaptionBackground"));
    m_background->setGeometry(0, 0, 120, 25);
    m_background->setBorderWidth(1);
    m_background->setFillColor(restColor());
    m_background->setBorderTopLeftColor(QColor(0x35, 0x6A, 0x6A));
    m_background->setBorderBottomRightColor(QColor(0xA5, 0xD6, 0xC6));
    m_background->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption = new QLabel(m_background);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setGeometry(0, 3, 120, 20);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignCenter);
    QFont f = Look::georgia();
    f.setBold(true);
    m_caption->setFont(f);
    m_designFont = f;
    QPalette pal = m_caption->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_caption->setPalette(pal);
    m_caption->setText(QStringLiteral("Untitled"));
    m_kit = new ResizeMyControls(this);
    m_focusFrame = new FocusFrame(this);
    m_focusFrame->setGeometry(rect());
}

void TabContainer::Open()
{
    m_opened = true;
    m_shown = Caption;
    m_caption->setText(m_shown);
    RefreshName();
    // A tab placed while hidden gets its resize only when shown: the caption takes the
    // tab's own width now, so that the kit records it fitted to that and not to the
    // constructor's place.
    fastenChildren();
    // From the size it was placed at, so that the caption's font follows the page's scale
    // (a tab first shown after its page was scaled included).
    const QSize design = ResizeMyControls::DesignSize(this);
    m_kit->Init(this, design.width(), design.height());
    fastenChildren();
}

void TabContainer::fastenChildren()
{
    m_background->setGeometry(rect());
    m_caption->setGeometry(0, 3, width(), std::max(0, height() - 5));
    m_focusFrame->setGeometry(rect());
    if (m_opened)
        FitRow(parentWidget() ? parentWidget() : this);
}

double TabContainer::scaledPoints() const
{
    const double design = m_designFont.pointSizeF() > 0 ? m_designFont.pointSizeF() : QFontInfo(m_designFont).pointSizeF();
    return std::max(1.0, design * m_kit->ratio);
}

double TabContainer::fittingPoints(double size)
{
    // The caption's largest size up to `size` that fits its place, down to the floor.
    QFont f = m_designFont;
    f.setPointSizeF(size);
    m_caption->setFont(f);
    m_caption->setText(m_shown);
    FitText::FitTexts(m_caption, {m_shown}, m_caption->contentsRect().width());
    return m_caption->font().pointSizeF();
}

void TabContainer::showCaptionAt(double size)
{
    QFont f = m_designFont;
    f.setPointSizeF(size);
    m_caption->setFont(f);
    m_caption->setText(m_shown);
    // What does not fit even at the floor shows that it is cut.
    if (FitText::Overflow(m_caption) > 0) {
        const QRect room = m_caption->contentsRect();
        m_caption->setText(m_caption->fontMetrics().elidedText(m_shown, Qt::ElideRight, room.width()));
    }
}

void TabContainer::FitRow(QWidget* row)
{
    QVector<TabContainer*> tabs;
    if (auto* self = qobject_cast<TabContainer*>(row))
        tabs << self;
    else
        for (QObject* o : row->children())
            if (auto* tab = qobject_cast<TabContainer*>(o); tab && tab->m_opened)
                tabs << tab;
    if (tabs.isEmpty())
        return;
    // Each tab's own kit scales it by its own rounding: the row starts from the smallest of
    // their scaled sizes and takes the largest size at which every caption fits its tab.
    double size = tabs.first()->scaledPoints();
    for (const TabContainer* tab : std::as_const(tabs))
        size = std::min(size, tab->scaledPoints());
    const double start = size;
    for (TabContainer* tab : std::as_const(tabs))
        size = std::min(size, tab->fittingPoints(start));
    for (TabContainer* tab : std::as_const(tabs))
        tab->showCaptionAt(size);
}

QString TabContainer::NameSource() const
{
    // A caption cut to its tab is still read whole.
    return m_opened ? m_shown : m_caption->text();
}

void TabContainer::showEvent(QShowEvent* event)
{
    if (!m_opened)
        Open();
    SelfNaming<QWidget>::showEvent(event);
}

void TabContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_kit->SizAll(this);
    fastenChildren();
}

void TabContainer::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void TabContainer::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // The page the focus was on may go: the keyboard goes on from the tab the user clicked,
    // not from whatever control Qt picks once that page has gone.
    if (focusPolicy() & Qt::TabFocus)
        setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    Q_EMIT MouseUp(p.x(), p.y());
}

void TabContainer::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    HoverHelp::enter(Help);
    m_background->setFillColor(hoverColor());
}

void TabContainer::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    HoverHelp::leave(Help);
    m_background->setFillColor(leftColor());
}

void TabContainer::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    Pressable::NoteFocus(this, event);
    showFocusFrame();
}

void TabContainer::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    showFocusFrame();
}

void TabContainer::showFocusFrame()
{
    const bool shown = Pressable::KeyFocused(this);
    m_focusFrame->setVisible(shown);
    if (shown)
        m_focusFrame->raise();
}
