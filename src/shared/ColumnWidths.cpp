#include "shared/ColumnWidths.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStringList>
#include <QTableView>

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

// The room a column's heading takes, margins included; none while the headings are hidden.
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
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
}

// Widens the shown columns whose headings need more room, with pixels from the columns that
// have the most to spare beyond their own heading, never past the list's width. Gives the
// pixels still missing.
int raiseToHeadings(const QTableView& view, QVector<int>* px, bool bold)
{
    const int columns = int(px->size());
    QVector<int> need(columns, 0);
    for (int c = 0; c < columns; ++c)
        if (px->at(c) > 0)
            need[c] = std::max(view.horizontalHeader()->minimumSectionSize(), headingWidth(view, c, bold));
    int missing = 0;
    for (int c = 0; c < columns; ++c) {
        int shortBy = need.at(c) - px->at(c);
        while (shortBy > 0) {
            int giver = -1;
            for (int g = 0; g < columns; ++g)
                if (g != c && px->at(g) > need.at(g) &&
                    (giver < 0 || px->at(g) - need.at(g) > px->at(giver) - need.at(giver)))
                    giver = g;
            if (giver < 0)
                break;
            const int given = std::min(shortBy, px->at(giver) - need.at(giver));
            (*px)[giver] -= given;
            (*px)[c] += given;
            shortBy -= given;
        }
        missing += std::max(shortBy, 0);
    }
    return missing;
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
        if (raiseToHeadings(*view, &fitted, bold) > 0 && bold) {
            fitted = px;
            raiseToHeadings(*view, &fitted, false);
            header->setHighlightSections(false);
            m_plainHere = true;
        } else if (m_plainHere) {
            header->setHighlightSections(true);
            m_plainHere = false;
        }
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
    }

    QPointer<QItemSelectionModel> m_selection;
    QPointer<QAbstractItemModel> m_model;
    bool m_plainHere = false; // this keeper stopped the header's bold headings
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
