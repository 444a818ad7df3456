#include "platform/PlainToolTip.h"

#include "platform/FitText.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

namespace PlainToolTip {

namespace {

// A text this short, on one line, never fills a screen's height however its tip wraps it.
constexpr qsizetype kShort = 80;

// Escaped, with its blanks and line breaks kept; it wraps at blanks like any other tool tip,
// so a long stored text stays inside the screen's width.
QString escaped(const QString& text)
{
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// The height of the tool tip that shows the markup: laid out as QToolTip lays out its label,
// wrapped, with its margin and the pixel it adds.
int tipHeight(const QString& markup)
{
    QLabel label;
    label.setFont(QToolTip::font());
    label.setMargin(1 + label.style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, &label));
    label.setIndent(1);
    label.setWordWrap(true);
    label.setText(markup);
    return label.sizeHint().height() + 1;
}

} // namespace

QString shown(const QString& text, const QRect& screen)
{
    // A text that may wrap over lines is laid out as measured here, from markup.
    if (screen.isEmpty() || (text.size() <= kShort && !text.contains(QLatin1Char('\n'))))
        return Qt::mightBeRichText(text) ? escaped(text) : text;
    // A tool tip taller than the screen would open with its start above it: the text is cut
    // at a blank, and marked, where its tip fills the screen's height.
    return escaped(FitText::LongestFitting(
        text, [&screen](const QString& start) { return tipHeight(escaped(start)) <= screen.height(); }));
}

void show(const QPoint& globalPos, const QString& text, QWidget* over, const QRect& rect)
{
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    const QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen && over)
        screen = over->screen();
    QToolTip::showText(globalPos, shown(text, screen ? screen->geometry() : QRect()), over, rect);
}

bool showItem(QHelpEvent* event, QWidget* over, const QModelIndex& index)
{
    if (!event || event->type() != QEvent::ToolTip || !index.isValid())
        return false;
    const QString tip = index.data(Qt::ToolTipRole).toString();
    if (tip.isEmpty())
        return false;
    show(event->globalPos(), tip, over);
    return true;
}

namespace {

class Keeper : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        if (auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
            view && view->viewport() == widget)
            return showItem(help, view, view->indexAt(help->pos()));
        const QString tip = widget->toolTip();
        if (tip.isEmpty())
            return false;
        show(help->globalPos(), tip, widget);
        return true;
    }
};

QObject* keeper()
{
    static QPointer<Keeper> one;
    if (!one)
        one = new Keeper(QCoreApplication::instance());
    return one;
}

} // namespace

void keep(QWidget* widget)
{
    if (!widget)
        return;
    widget->installEventFilter(keeper());
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        view->viewport()->installEventFilter(keeper());
}

} // namespace PlainToolTip
