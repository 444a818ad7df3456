#include "shared/ColumnWidths.h"

#include "platform/FitText.h"
#include "gate/Yield.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStringList>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace Globals {

namespace {

const char* const kProperty = "ColumnWidths";

qint64 g_valuesRead = 0;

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

// The margins a cell keeps beside its text and its grid line.
int cellMargins(const QTableView& view)
{
    return 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) +
           (view.showGrid() ? 1 : 0);
}

// The widths of values in the list's font made bold, as a selected row draws them. A value
// of Latin-1 letters is measured as the sum of its letters' advances, each looked up once:
// a list of numbers has tens of thousands of them, and the widest is measured whole at the
// end (see ColumnFit::width).
class ValueMeter
{
public:
    explicit ValueMeter(const QFont& font) : m_fm(font) { m_latin.fill(-1); }

    qreal width(const QString& value)
    {
        qreal sum = 0;
        for (const QChar c : value) {
            const ushort u = c.unicode();
            if (u >= m_latin.size())
                return m_fm.horizontalAdvance(value);
            if (m_latin[u] < 0)
                m_latin[u] = m_fm.horizontalAdvance(c);
            sum += m_latin[u];
        }
        return sum;
    }

    const QFontMetricsF& metrics() const { return m_fm; }

private:
    QFontMetricsF m_fm;
    std::array<qreal, 256> m_latin;
};

// What is known of the values of a shown column: whether one of them is longer than a short
// value (see shortValue), else the widest of them; each with a cell that holds it, which
// follows its row through sorts, inserts and removals, so a change of that cell or its
// removal tells that the column must be read again.
struct ColumnFit
{
    bool measured = false;
    bool longer = false;
    QPersistentModelIndex longerAt;
    qreal widest = 0; // 0 without a value
    QString widestText;
    QPersistentModelIndex widestAt;

    // The room of the widest value with the cell's margins; 0 for a column of longer texts
    // or without values.
    int width(const QFontMetricsF& fm, int margins) const
    {
        if (longer || widestText.isEmpty())
            return 0;
        const int whole = std::max(FitText::TextWidth(fm, widestText), int(std::ceil(widest)));
        return whole + margins;
    }
};

// The rows of a column read into its fit: stops at the first longer value, as nothing after
// it changes the column's room. Whether the fit changed.
bool readRows(const QAbstractItemModel& model, const QModelIndex& root, int column, int first, int last,
              ValueMeter& meter, ColumnFit* fit)
{
    bool changed = false;
    int widestRow = -1;
    for (int r = first; r <= last && !fit->longer; ++r) {
        const QModelIndex at = model.index(r, column, root);
        ++g_valuesRead;
        const QString value = at.data(Qt::DisplayRole).toString();
        if (value.isEmpty())
            continue;
        if (!shortValue(value)) {
            fit->longer = true;
            fit->longerAt = at;
            return true;
        }
        const qreal w = meter.width(value);
        if (w > fit->widest) {
            fit->widest = w;
            fit->widestText = value;
            widestRow = r;
            changed = true;
        }
    }
    // One persistent cell per column, made once the widest is known.
    if (widestRow >= 0)
        fit->widestAt = model.index(widestRow, column, root);
    return changed;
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
        m_applied = values(fitted);
        raiseToValues(*view, &fitted, m_applied, drawnBold);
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

    void setValueFitting(bool on)
    {
        if (on == m_fitValues)
            return;
        m_fitValues = on;
        m_fits.clear();
        m_fitModel = nullptr;
        apply();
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
        // What each change can do to the widest values, so each value is read once: a fill
        // reads every row; new rows and changed cells read only themselves; a sort reads
        // nothing, as the widths depend on the values, not their order.
        connect(model, &QAbstractItemModel::modelReset, this, [this] { remeasureAll(); });
        connect(model, &QAbstractItemModel::layoutChanged, this,
                [this](const QList<QPersistentModelIndex>&, QAbstractItemModel::LayoutChangeHint hint) {
                    layoutChanged(hint);
                });
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex& parent, int first, int last) { rowsInserted(parent, first, last); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { rowsRemoved(); });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                    dataChanged(topLeft, bottomRight, roles);
                });
        connect(model, &QAbstractItemModel::columnsMoved, this, [this] { remeasureAll(); });
    }

    // The fits of the shown columns, kept while values come and go; none while fitting is off.
    bool fitting() const { return m_fitValues && view() && view()->model() && view()->model() == m_fitModel; }

    // A fill, or a change of which columns hold what: every shown column is read again once
    // the command that made it has ended.
    void remeasureAll()
    {
        if (!m_fitValues)
            return;
        for (ColumnFit& fit : m_fits)
            fit = ColumnFit();
        m_rowCount = view() && view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
        lookAgain();
    }

    void remeasure(int column)
    {
        m_fits[column] = ColumnFit();
        lookAgain();
    }

    // A sort moves values without changing them. A layout change of another kind that
    // leaves the row count reorders as well; one that changes it is taken as a fill.
    void layoutChanged(QAbstractItemModel::LayoutChangeHint hint)
    {
        if (!fitting())
            return;
        const int rows = view()->model()->rowCount(view()->rootIndex());
        if (hint == QAbstractItemModel::VerticalSortHint || rows == m_rowCount)
            return;
        remeasureAll();
    }

    // New rows are read at once, while their numbers still stand.
    void rowsInserted(const QModelIndex& parent, int first, int last)
    {
        if (!fitting() || parent != view()->rootIndex())
            return;
        m_rowCount = view()->model()->rowCount(parent);
        bool changed = false;
        ValueMeter& meter = this->meter();
        for (int c = 0; c < m_fits.size(); ++c) {
            ColumnFit& fit = m_fits[c];
            if (fit.measured && !fit.longer)
                changed |= readRows(*view()->model(), parent, c, first, last, meter, &fit);
        }
        if (changed)
            lookAgain();
    }

    // A removed row that held a column's widest or longer value leaves that column to be
    // read again; other removals leave the room as it is.
    void rowsRemoved()
    {
        if (!fitting())
            return;
        m_rowCount = view()->model()->rowCount(view()->rootIndex());
        for (int c = 0; c < m_fits.size(); ++c) {
            const ColumnFit& fit = m_fits.at(c);
            if (fit.measured && ((fit.longer && !fit.longerAt.isValid()) ||
                                 (!fit.longer && !fit.widestText.isEmpty() && !fit.widestAt.isValid())))
                remeasure(c);
        }
    }

    // Only the changed cells are read. A column widens to a wider value and stops being
    // fitted at a longer one at once; where the cell that held the widest value now holds
    // a narrower one, or the one that held the longer value a short one, the column is read
    // again, so its room never stays that of a value no longer there.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
    {
        if (!fitting() || !topLeft.isValid() || topLeft.parent() != view()->rootIndex())
            return;
        if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole))
            return;
        const QAbstractItemModel& model = *view()->model();
        const QModelIndex root = view()->rootIndex();
        const int top = topLeft.row(), bottom = bottomRight.row();
        auto inRange = [&](const QPersistentModelIndex& at) { return at.isValid() && at.row() >= top && at.row() <= bottom; };
        ValueMeter& meter = this->meter();
        bool changed = false;
        for (int c = std::max(0, topLeft.column()); c <= bottomRight.column() && c < m_fits.size(); ++c) {
            ColumnFit& fit = m_fits[c];
            if (!fit.measured)
                continue;
            if (fit.longer) {
                // Other longer values may stand elsewhere: only the cell that was found
                // longer is looked at, and the column read again if it is short now.
                if (!inRange(fit.longerAt))
                    continue;
                ++g_valuesRead;
                if (shortValue(fit.longerAt.data(Qt::DisplayRole).toString())) {
                    remeasure(c);
                    changed = true;
                }
                continue;
            }
            const bool heldWidest = inRange(fit.widestAt);
            ColumnFit range;
            range.measured = true;
            readRows(model, root, c, top, bottom, meter, &range);
            if (range.longer) {
                fit.longer = true;
                fit.longerAt = range.longerAt;
                changed = true;
            } else if (range.widest > fit.widest) {
                fit.widest = range.widest;
                fit.widestText = range.widestText;
                fit.widestAt = range.widestAt;
                changed = true;
            } else if (heldWidest && range.widest < fit.widest) {
                remeasure(c);
                changed = true;
            } else if (heldWidest) {
                // As wide as before: the cell that holds it now is the one to follow.
                fit.widestText = range.widestText;
                fit.widestAt = range.widestAt;
            }
        }
        if (changed)
            lookAgain();
    }

    // Once the command that changed the values has ended, the columns are set again where
    // a column's need changed.
    void lookAgain()
    {
        if (m_valuesPending)
            return;
        m_valuesPending = true;
        Yield::later(this, [this] {
            m_valuesPending = false;
            QTableView* view = this->view();
            if (!view || !view->model())
                return;
            QVector<int> shown(view->model()->columnCount(), 0);
            for (int c = 0; c < shown.size(); ++c)
                shown[c] = view->isColumnHidden(c) ? 0 : view->columnWidth(c);
            if (values(shown) == m_applied)
                return;
            apply();
        });
    }

    ValueMeter& meter()
    {
        if (!m_meter) {
            QFont font = view()->font();
            font.setBold(true);
            m_meter = std::make_unique<ValueMeter>(font);
        }
        return *m_meter;
    }

    // The room of the widest short value of each shown column (0 for the others); a shown
    // column not known yet is read whole. A column hidden is forgotten, and read again when
    // it is shown. Everything is read again for another model, column count or font.
    QVector<int> values(const QVector<int>& px)
    {
        const QTableView* view = this->view();
        const QAbstractItemModel* model = view->model();
        QVector<int> out(px.size(), 0);
        if (!m_fitValues || !model)
            return out;
        if (model != m_fitModel || m_fits.size() != px.size() || view->font() != m_valuesFont) {
            m_fitModel = const_cast<QAbstractItemModel*>(model);
            m_fits = QVector<ColumnFit>(px.size());
            m_valuesFont = view->font();
            m_meter.reset();
            m_rowCount = model->rowCount(view->rootIndex());
        }
        ValueMeter& meter = this->meter();
        const int margins = cellMargins(*view);
        const int rows = model->rowCount(view->rootIndex());
        for (int c = 0; c < px.size(); ++c) {
            ColumnFit& fit = m_fits[c];
            if (px.at(c) <= 0) {
                if (fit.measured)
                    fit = ColumnFit();
                continue;
            }
            if (!fit.measured) {
                fit.measured = true;
                if (rows > 0)
                    readRows(*model, view->rootIndex(), c, 0, rows - 1, meter, &fit);
            }
            out[c] = fit.width(meter.metrics(), margins);
        }
        return out;
    }

    QPointer<QItemSelectionModel> m_selection;
    QPointer<QAbstractItemModel> m_model;
    bool m_plainHere = false; // this keeper stopped the header's bold headings
    bool m_fitValues = true;
    QVector<ColumnFit> m_fits;
    QPointer<QAbstractItemModel> m_fitModel; // the model the fits were read from
    QFont m_valuesFont;                      // the list's font then
    std::unique_ptr<ValueMeter> m_meter;
    int m_rowCount = 0;     // the model's rows as last heard
    QVector<int> m_applied; // the room of each column's widest short value as last applied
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

void SetColumnValueFitting(QTableView& view, bool on)
{
    if (WidthKeeper* keeper = keeperOf(view))
        keeper->setValueFitting(on);
}

qint64 ColumnValuesRead()
{
    return g_valuesRead;
}

} // namespace Globals
