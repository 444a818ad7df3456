#include "platform/PlainToolTip.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QTextDocument>
#include <QToolTip>

namespace PlainToolTip {

QString shown(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaped, with its blanks and line breaks kept; it wraps at blanks like any other tool
    // tip, so a long stored text stays inside the screen.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void show(const QPoint& globalPos, const QString& text, QWidget* over, const QRect& rect)
{
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, shown(text), over, rect);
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
