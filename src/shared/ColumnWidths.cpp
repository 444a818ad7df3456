#include "shared/ColumnWidths.h"

#include "platform/FitText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStringList>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace Globals {

namespace {

const char* const kProperty = "ColumnWidths";

// Whether the shown columns are wider than the list.
bool overflows(const QTableView& view)
{
    const QHeaderView* header = view.horizontalHeader();
    return header->length() > view.viewport()->width();
}

// The room a column's heading takes as the header draws it: its text in the font it is drawn
// in (bold while the sections mark the selection), measured as the style measures it before
// it cuts a heading, and the margins and the sort mark the style keeps beside the text. None
// while the headings are hidden.
int headingWidth(const QTableView& view, int column, bool bold)
{
    const QHeaderView* header = view.horizontalHeader();
    if (header->isHidden() || !view.model())
        return 0;
    const QString text = view.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (text.isEmpty())
        return 0;
    const QVariant own = view.model()->headerData(column, Qt::Horizontal, Qt::FontRole);
    QFont font = own.canConvert<QFont>() ? qvariant_cast<QFont>(own) : header->font();
    if (bold)
        font.setBold(true);
    // The style's own room for the text of a wide section, from which what it keeps beside
    // the text follows.
    QStyleOptionHeader option;
    option.initFrom(header);
    option.state |= QStyle::State_Horizontal;
    option.orientation = Qt::Horizontal;
    option.section = column;
    option.rect = QRect(0, 0, 1000, header->height() > 0 ? header->height() : header->sizeHint().height());
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column)
        option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                   : QStyleOptionHeader::SortUp;
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    const int beside = label.isValid() ? option.rect.width() - label.width()
                                       : 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return FitText::TextWidth(QFontMetricsF(font), text) + beside;
}

// Whether a value is one a cut would make unreadable: a number, or a code of a few letters
// (a side, a chromosome). A name or a note cut with a mark still tells its row.
bool shortValue(const QString& value)
{
    if (value.size() <= 3)
        return true;
    bool digit = false;
    for (const QChar c : value) {
        if (c.isDigit())
            digit = true;
        else if (c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char('-') && c != QLatin1Char('+') &&
                 c != QLatin1Char('%'))
            return false;
    }
    return digit;
}

// The room the widest value of each shown column of short values takes (see shortValue), in
// the list's font made bold as a selected row draws it, with the margins a cell keeps beside
// its text and its grid line; 0 for a column of longer texts or without values.
QVector<int> valueWidths(const QTableView& view, const QVector<int>& px)
{
    const int columns = int(px.size());
    QVector<int> out(columns, 0);
    const QAbstractItemModel* model = view.model();
    if (!model)
        return out;
    QFont font = view.font();
    font.setBold(true);
    const QFontMetricsF fm(font);
    const int margins = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) +
                        (view.showGrid() ? 1 : 0);
    const int rows = model->rowCount(view.rootIndex());
    for (int c = 0; c < columns; ++c) {
        if (px.at(c) <= 0)
            continue;
        // Only the longest values can be the widest: digits differ little in width.
        QSet<QString> longest;
        qsizetype most = 0;
        bool allShort = true;
        for (int r = 0; r < rows && allShort; ++r) {
            const QString value = model->index(r, c, view.rootIndex()).data(Qt::DisplayRole).toString();
            if (value.isEmpty())
                continue;
            allShort = shortValue(value);
            if (value.size() > most + 1) {
                most = value.size();
                longest.clear();
            }
            if (value.size() + 1 >= most)
                longest.insert(value);
        }
        if (!allShort)
            continue;
        int widest = 0;
        for (const QString& value : std::as_const(longest))
            widest = std::max(widest, FitText::TextWidth(fm, value));
        out[c] = widest > 0 ? widest + margins : 0;
    }
    return out;
}

// Widens the columns whose need is more than their width, with pixels from the columns that
// have the most to spare beyond what they keep, never past the list's width. Gives the pixels
// still missing.
int raiseTo(QVector<int>* px, const QVector<int>& need, const QVector<int>& keep)
{
    const int columns = int(px->size());
    int missing = 0;
    for (int c = 0; c < columns; ++c) {
        if (px->at(c) <= 0)
            continue;
        int shortBy = need.at(c) - px->at(c);
        while (shortBy > 0) {
            int giver = -1;
            for (int g = 0; g < columns; ++g)
                if (g != c && px->at(g) > keep.at(g) &&
                    (giver < 0 || px->at(g) - keep.at(g) > px->at(giver) - keep.at(giver)))
                    giver = g;
            if (giver < 0)
                break;
            const int given = std::min(shortBy, px->at(giver) - keep.at(giver));
            (*px)[giver] -= given;
            (*px)[c] += given;
            shortBy -= given;
        }
        missing += std::max(shortBy, 0);
    }
    return missing;
}

// The room each shown column's heading needs, never less than the header's narrowest section.
QVector<int> headingNeeds(const QTableView& view, const QVector<int>& px, bool bold)
{
    QVector<int> need(px.size(), 0);
    for (int c = 0; c < px.size(); ++c)
        if (px.at(c) > 0)
            need[c] = std::max(view.horizontalHeader()->minimumSectionSize(), headingWidth(view, c, bold));
    return need;
}

// Widens the shown columns whose headings need more room, with pixels from the columns that
// have the most to spare beyond their own heading, never past the list's width. Gives the
// pixels still missing.
int raiseToHeadings(const QTableView& view, QVector<int>* px, bool bold)
{
    const QVector<int> need = headingNeeds(view, *px, bold);
    return raiseTo(px, need, need);
}

// Then the columns of short values are widened to their widest value, with pixels any column
// has beyond its heading and its own short values: a name column gives up the room a number
// needs, as its names are cut with a mark and the number would not be read at all.
void raiseToValues(const QTableView& view, QVector<int>* px, const QVector<int>& values, bool bold)
{
    const QVector<int> heading = headingNeeds(view, *px, bold);
    QVector<int> need(px->size(), 0);
    for (int c = 0; c < px->size(); ++c)
        need[c] = std::max(heading.at(c), values.at(c));
    raiseTo(px, need, need);
}

// Keeps a view's columns to its width text: re-applies the text when the viewport changes
// its size or the model its columns, lets the list scroll sideways only while its columns do
// not fit, and undoes the sideways scroll that a change of the current cell would make.
class WidthKeeper : public QObject
{
public:
    explicit WidthKeeper(QTableView* view) : QObject(view)
    {
        view->viewport()->installEventFilter(this);
        // A scaled font changes what the headings need.
        view->installEventFilter(this);
        connect(view->horizontalHeader(), &QHeaderView::sectionCountChanged, this, [this] { apply(); });
        // The sorted column's heading makes room for the sort mark.
        connect(view->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] { apply(); });
        // A user's drag can make the columns wider than the list.
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { allowScrollIfNeeded(); });
        QScrollBar* bar = view->horizontalScrollBar();
        // Only the user's own scrolling sets the sideways position a row change keeps;
        // actionTriggered comes before the value follows, so the slider position is read.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar] { m_userScroll = bar->sliderPosition(); });
    }

    void apply()
    {
        QTableView* view = this->view();
        if (!view)
            return;
        const int columns = view->model() ? view->model()->columnCount() : 0;
        QStringList entries = view->property(kProperty).toString().split(QLatin1Char(','));
        for (QString& e : entries)
            e = e.trimmed();
        // A column the window hid itself, which the text gives no width of its own, stays
        // hidden and takes no share of the rest.
        for (int c = 0; c < columns; ++c) {
            const bool ownWidth = c < entries.size() && !entries.at(c).isEmpty() && entries.at(c) != QLatin1String("*");
            if (!ownWidth && view->isColumnHidden(c) && !m_hiddenHere.contains(c)) {
                while (entries.size() <= c)
                    entries << QString();
                entries[c] = QStringLiteral("0");
            }
        }
        QVector<int> px = ColumnPixelWidths(entries.join(QLatin1Char(',')), columns, view->viewport()->width());
        // The header draws no column narrower than its minimum section size (30 px here), so
        // a small share is raised to it and the widest column gives the pixels back;
        // otherwise the columns would end past the list's edge.
        const int minimum = view->horizontalHeader()->minimumSectionSize();
        int raised = 0, widest = -1;
        for (int c = 0; c < columns; ++c) {
            if (px.at(c) > 0 && px.at(c) < minimum) {
                raised += minimum - px.at(c);
                px[c] = minimum;
            }
            if (px.at(c) > 0 && (widest < 0 || px.at(c) > px.at(widest)))
                widest = c;
        }
        if (raised > 0 && widest >= 0 && px.at(widest) - raised >= minimum)
            px[widest] -= raised;
        // A header that marks the selection draws every heading bold while a row is
        // selected: the columns make room for their bold headings. Where the list has not
        // that room, its headings stay plain, which the header cuts with a mark.
        QHeaderView* header = view->horizontalHeader();
        const bool bold = header->highlightSections() || m_plainHere;
        QVector<int> fitted = px;
        bool drawnBold = bold;
        if (raiseToHeadings(*view, &fitted, bold) > 0 && bold) {
            fitted = px;
            raiseToHeadings(*view, &fitted, false);
            header->setHighlightSections(false);
            m_plainHere = true;
            drawnBold = false;
        } else if (m_plainHere) {
            header->setHighlightSections(true);
            m_plainHere = false;
        }
        raiseToValues(*view, &fitted, values(fitted), drawnBold);
        px = fitted;
        for (int c = 0; c < columns; ++c) {
            const bool wasHidden = view->isColumnHidden(c);
            if (px.at(c) == 0 && !wasHidden)
                m_hiddenHere.insert(c);
            else if (px.at(c) > 0)
                m_hiddenHere.remove(c);
            if (px.at(c) == 0 && wasHidden)
                continue;
            view->setColumnHidden(c, px.at(c) == 0);
            if (px.at(c) > 0)
                view->setColumnWidth(c, px.at(c));
        }
        allowScrollIfNeeded();
        watchSelection();
        watchHeadings();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QTableView* view = this->view();
        if (view && event->type() == QEvent::Resize && watched == view->viewport())
            apply();
        else if (view && event->type() == QEvent::FontChange && watched == view)
            apply();
        return false;
    }

private:
    // No longer a table view while the view is being destroyed.
    QTableView* view() const { return qobject_cast<QTableView*>(parent()); }

    void allowScrollIfNeeded()
    {
        QTableView* view = this->view();
        if (view && view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && overflows(*view))
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }

    // The view's own handler scrolls the new current cell into view before this one runs.
    void watchSelection()
    {
        QItemSelectionModel* selection = view()->selectionModel();
        if (!selection || selection == m_selection)
            return;
        m_selection = selection;
        connect(selection, &QItemSelectionModel::currentChanged, this, [this] {
            QTableView* view = this->view();
            if (!view || view->selectionBehavior() != QAbstractItemView::SelectRows)
                return;
            QScrollBar* bar = view->horizontalScrollBar();
            bar->setValue(std::min(m_userScroll, bar->maximum()));
        });
    }

    // Headings set after the text was applied change what their columns need.
    void watchHeadings()
    {
        QAbstractItemModel* model = view()->model();
        if (!model || model == m_model)
            return;
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
            if (o == Qt::Horizontal)
                apply();
        });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { valuesChanged(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { valuesChanged(); });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { valuesChanged(); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { valuesChanged(); });
    }

    // New rows or values may hold a wider number than its column has room for: looked at
    // once the change is done, the columns are set again only when a column's need changed.
    void valuesChanged()
    {
        if (m_valuesPending)
            return;
        m_valuesPending = true;
        QTimer::singleShot(0, this, [this] {
            m_valuesPending = false;
            QTableView* view = this->view();
            if (!view || !view->model())
                return;
            QVector<int> shown(view->model()->columnCount(), 0);
            for (int c = 0; c < shown.size(); ++c)
                shown[c] = view->isColumnHidden(c) ? 0 : view->columnWidth(c);
            const QVector<int> now = valueWidths(*view, shown);
            if (now == m_values)
                return;
            m_values = now;
            apply();
        });
    }

    // The widest short values of the shown columns, measured again only when the shown
    // columns or the list's font changed since (a window being resized applies the text at
    // every step).
    QVector<int> values(const QVector<int>& px)
    {
        const QTableView* view = this->view();
        QVector<int> shown(px.size(), 0);
        for (int c = 0; c < px.size(); ++c)
            shown[c] = px.at(c) > 0 ? 1 : 0;
        if (shown != m_valuesShown || view->font() != m_valuesFont || m_values.size() != px.size()) {
            m_values = valueWidths(*view, px);
            m_valuesShown = shown;
            m_valuesFont = view->font();
        }
        return m_values;
    }

    QPointer<QItemSelectionModel> m_selection;
    QPointer<QAbstractItemModel> m_model;
    bool m_plainHere = false; // this keeper stopped the header's bold headings
    QVector<int> m_values;     // the room of each column's widest short value, as last measured
    QVector<int> m_valuesShown; // the columns shown then (1) and hidden (0)
    QFont m_valuesFont;         // the list's font then
    bool m_valuesPending = false;
    QSet<int> m_hiddenHere; // the columns this text hid
    int m_userScroll = 0;
};

// The keeper has no meta-object of its own, so it is told from the view's other children
// by its C++ type.
WidthKeeper* keeperOf(QTableView& view)
{
    for (QObject* child : view.children())
        if (auto* keeper = dynamic_cast<WidthKeeper*>(child))
            return keeper;
    return nullptr;
}

} // namespace

QVector<int> ColumnPixelWidths(const QString& widths, int columns, int totalWidth)
{
    QVector<int> out(columns, 0);
    QVector<bool> rest(columns, false);
    QStringList entries = widths.split(QLatin1Char(','));
    for (QString& e : entries)
        e = e.trimmed();
    int used = 0, shares = 0;
    for (int c = 0; c < columns; ++c) {
        const QString e = c < entries.size() ? entries.at(c) : QString();
        bool ok = false;
        int w = -1;
        if (e.endsWith(QLatin1Char('%'))) {
            const double pct = e.chopped(1).toDouble(&ok);
            if (ok && pct >= 0)
                w = static_cast<int>(std::floor(totalWidth * pct / 100.0));
        } else if (!e.isEmpty() && e != QLatin1String("*")) {
            w = e.toInt(&ok);
            if (!ok)
                w = -1;
        }
        // "*", a column past the entries and an entry that reads as no width share the rest.
        if (w < 0) {
            rest[c] = true;
            ++shares;
            continue;
        }
        out[c] = w;
        used += w;
    }
    const int left = std::max(0, totalWidth - used);
    if (shares > 0) {
        const int each = left / shares;
        int last = -1;
        for (int c = 0; c < columns; ++c)
            if (rest.at(c)) {
                out[c] = std::max(MinimumRestWidth, each);
                last = c;
            }
        // The pixels the division leaves go to the last sharing column, so the columns end
        // at the list's edge.
        if (each >= MinimumRestWidth)
            out[last] += left - each * shares;
        // Sized columns that fit the list but leave the rest less than its narrowest width
        // (a list scaled down) give way from the widest of them, so all columns still end
        // at the list's edge; only sized columns wider than the list make it scroll.
        const int over = MinimumRestWidth * shares - left;
        if (each < MinimumRestWidth && used <= totalWidth && over > 0) {
            int widest = -1;
            for (int c = 0; c < columns; ++c)
                if (!rest.at(c) && (widest < 0 || out.at(c) > out.at(widest)))
                    widest = c;
            if (widest >= 0 && out.at(widest) - over >= MinimumRestWidth)
                out[widest] -= over;
        }
    } else {
        for (int c = columns - 1; c >= 0; --c)
            if (out.at(c) > 0) {
                out[c] += left;
                break;
            }
    }
    return out;
}

void SetColumnWidths(QTableView& view, const QString& widths)
{
    view.setProperty(kProperty, widths);
    WidthKeeper* keeper = keeperOf(view);
    if (!keeper)
        keeper = new WidthKeeper(&view);
    keeper->apply();
}

} // namespace Globals
