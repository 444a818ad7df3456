#include "shared/ColumnWidths.h"

#include <QEvent>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>

#include <cmath>

namespace Globals {

namespace {

const char* const kProperty = "ColumnWidths";

void apply(QTableView& view)
{
    const QString widths = view.property(kProperty).toString();
    const int columns = view.model() ? view.model()->columnCount() : 0;
    const QVector<int> px = ColumnPixelWidths(widths, columns, view.viewport()->width());
    for (int c = 0; c < columns; ++c) {
        if (px.at(c) < 0)
            continue;
        view.setColumnHidden(c, px.at(c) == 0);
        if (px.at(c) > 0)
            view.setColumnWidth(c, px.at(c));
    }
}

// Re-applies the widths when the list's viewport changes its size.
class WidthKeeper : public QObject
{
public:
    explicit WidthKeeper(QTableView* view) : QObject(view) { view->viewport()->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // No longer a table view while the view is being destroyed.
        auto* view = qobject_cast<QTableView*>(parent());
        if (view && event->type() == QEvent::Resize && watched == view->viewport())
            apply(*view);
        return false;
    }
};

} // namespace

QVector<int> ColumnPixelWidths(const QString& widths, int columns, int totalWidth)
{
    QVector<int> out(columns, -1);
    QStringList entries = widths.split(QLatin1Char(','));
    for (QString& e : entries)
        e = e.trimmed();
    int used = 0, stars = 0;
    for (int c = 0; c < columns && c < entries.size(); ++c) {
        const QString& e = entries.at(c);
        if (e == QLatin1String("*")) {
            ++stars;
            continue;
        }
        bool ok = false;
        int w = 0;
        if (e.endsWith(QLatin1Char('%'))) {
            const double pct = e.chopped(1).toDouble(&ok);
            w = ok ? static_cast<int>(std::floor(totalWidth * pct / 100.0)) : -1;
        } else {
            w = e.toInt(&ok);
            if (!ok)
                w = -1;
        }
        out[c] = w < 0 ? -1 : w;
        if (w > 0)
            used += w;
    }
    if (stars > 0) {
        const int rest = std::max(1, (totalWidth - used) / stars);
        for (int c = 0; c < columns && c < entries.size(); ++c)
            if (entries.at(c) == QLatin1String("*"))
                out[c] = rest;
    }
    return out;
}

void SetColumnWidths(QTableView& view, const QString& widths)
{
    const bool first = !view.property(kProperty).isValid();
    view.setProperty(kProperty, widths);
    if (first)
        new WidthKeeper(&view);
    apply(view);
}

} // namespace Globals
