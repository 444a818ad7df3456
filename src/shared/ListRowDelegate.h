#pragma once

#include <QColor>
#include <QFlags>
#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;

// The look most list grids of the program share, as one item delegate: row backgrounds
// in the grid colour (even rows) and white (odd rows), the selection colour on a selected
// row instead of the style's highlight, and black text on every row, selected or not.
// A list takes either rule or both; the part it does not take is the style's default.
// Cells outside the rows (the empty area below the last row) are never touched.
class ListRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum Rule {
        RowBackground = 0x1, // Globals::PaintBackground fills the whole cell
        CellText = 0x2,      // the text colour of TextColor, also on selected rows
        BothRules = RowBackground | CellText,
    };
    Q_DECLARE_FLAGS(Rules, Rule)

    // The text colour of a row's cells under the cell-text rule; App::ColorBlack without one.
    using TextColorHook = std::function<QColor(const QModelIndex& index)>;

    explicit ListRowDelegate(Rules rules = BothRules, QObject* parent = nullptr);

    // Makes a delegate owned by the list and sets it as the list's item delegate.
    static ListRowDelegate* Attach(QAbstractItemView* list, Rules rules = BothRules);

    Rules rules() const { return m_rules; }
    void setRules(Rules rules) { m_rules = rules; }

    void setTextColor(TextColorHook hook) { m_textColor = std::move(hook); }
    // The hook's colour, or App::ColorBlack.
    virtual QColor TextColor(const QModelIndex& index) const;

    // Shows the column's cells with this alignment whatever the model says; the other
    // columns keep theirs.
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // The alignment set for the column; none (0) when the column keeps the model's.
    Qt::Alignment columnAlignment(int column) const { return m_alignments.value(column); }
    // The shared set-up step of the lists with a value column: column 1 right-aligned.
    void alignSecondColumnRight() { setColumnAlignment(1, Qt::AlignRight | Qt::AlignVCenter); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    Rules m_rules;
    TextColorHook m_textColor;
    QHash<int, Qt::Alignment> m_alignments;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ListRowDelegate::Rules)
