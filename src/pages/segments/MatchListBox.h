#pragma once

#include "ui/ListGridView.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPoint>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVariant>
#include <QVector>

#include <functional>

class QMenu;
class QAction;

// The rows of a segment list: cell texts by row and column, and the row tag (the record key,
// shown to the rest of the program under Globals::RowTagRole of every cell). The headings,
// alignments, the one editable cell and sorting are shared here; a subclass keeps the rows,
// as texts (TextListModel) or in a compact form of its own whose texts it makes when asked.
class MatchListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit MatchListModel(int columns, QObject* parent = nullptr);

    void setHeadings(const QStringList& headings);
    void setHeading(int column, const QString& heading);
    void setColumnAlignment(int column, Qt::Alignment alignment);

    virtual int rows() const = 0;
    // "" outside the rows and columns.
    virtual QString cell(int r, int c) const = 0;
    virtual QString tag(int r) const = 0;
    // Replaces the text of a cell and tells the views.
    void setCell(int r, int c, const QString& text);
    // Removes every row (one reset).
    void clear();

    // The one cell that may be edited next; (-1, -1) for none.
    void setEditableCell(int r, int c) { m_editable = QPoint(c, r); }
    // Columns whose editor takes several lines (line breaks are kept).
    QVector<int> multiLineColumns;
    // The text an editor of the cell starts with; the cell's text without a hook.
    std::function<QString(int row, int column)> editText;
    // Orders two rows for a sort by the column: true when it set result (-1, 0 or 1);
    // false leaves them to the text comparison of the program's lists.
    std::function<bool(int row1, int row2, int column, int& result)> compareRows;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void sort(int column, Qt::SortOrder order) override;

Q_SIGNALS:
    // The user finished editing the cell with this text; the cell itself is unchanged.
    void cellEdited(int row, int column, const QString& text);

protected:
    virtual void storeCell(int r, int c, const QString& text) = 0;
    virtual void removeAll() = 0;
    // Puts the rows in the order given (old row indexes, new order).
    virtual void reorder(const QVector<int>& order) = 0;
    // Call around a replacement of every row.
    void beginRows() { beginResetModel(); }
    void endRows()
    {
        m_editable = QPoint(-1, -1);
        endResetModel();
    }
    int m_columns;

private:
    QStringList m_headings;
    QHash<int, Qt::Alignment> m_alignments;
    QPoint m_editable{-1, -1};
    // The texts of the sorted columns while a sort runs, so comparisons read no cell twice.
    mutable QHash<int, QStringList> m_sortTexts;
};

// Rows kept as their texts, with one value the owner keeps with each row.
class TextListModel : public MatchListModel
{
    Q_OBJECT

public:
    struct Row
    {
        QString tag;
        QStringList cells;
        QVariant extra;
    };

    using MatchListModel::MatchListModel;

    // Replaces every row (one reset).
    void setRows(QVector<Row> rows);
    const Row& row(int r) const { return m_rows.at(r); }
    void setExtra(int r, const QVariant& extra)
    {
        if (r >= 0 && r < m_rows.size())
            m_rows[r].extra = extra;
    }

    int rows() const override { return static_cast<int>(m_rows.size()); }
    QString cell(int r, int c) const override;
    QString tag(int r) const override { return r >= 0 && r < m_rows.size() ? m_rows.at(r).tag : QString(); }

protected:
    void storeCell(int r, int c, const QString& text) override;
    void removeAll() override { m_rows.clear(); }
    void reorder(const QVector<int>& order) override;

private:
    QVector<Row> m_rows;
};

// A list of segments: a QTableView over a MatchListModel with one delegate. The owner
// decides the look of each cell, the tooltip, which cell a click edits, what a finished
// edit stores, how rows sort and the right-click menu, through the hooks below; painting
// reads the cells and memory only.
class MatchListBox : public ListGridView
{
    Q_OBJECT

public:
    // A list over rows of texts.
    MatchListBox(int columns, QWidget* parent = nullptr);
    // A list over a model of the owner's (the list takes it over).
    MatchListBox(MatchListModel* model, QWidget* parent = nullptr);

    MatchListModel* listModel() const { return m_model; }
    // The model as rows of texts, when it is one.
    TextListModel* textModel() const { return qobject_cast<TextListModel*>(m_model); }
    int RowCount() const { return m_model->rowCount(); }
    QString Cell(int row, int column) const { return m_model->cell(row, column); }
    QString RowTag(int row) const { return m_model->tag(row); }
    bool Selected(int row) const;
    // The row the commands work on: the row the user is on (the keys' and the reader's) when
    // it is selected, else the first selected row in display order; -1 without a selection.
    int ListIndex() const;
    // The first selected row in display order, -1 without one.
    int FirstSelected() const;
    // Selects the row alone and shows it; -1 clears the selection.
    void SetListIndex(int row);
    // The row and column under a point of the viewport; -1 when none.
    int RowFromXY(const QPoint& at) const;
    int ColumnFromXY(const QPoint& at) const;
    // Opens the cell's editor at once.
    void EditCell(int row, int column);
    // Builds the right-click menu for the point and, when one was built, runs the chosen
    // item. A row that is pointed at but not selected is selected first.
    void OpenMenuAt(const QPoint& at);

    // Hooks of the owner. Rows and columns are those of the model.
    // Paints the cell's background; false leaves the row's ordinary background.
    std::function<bool(QPainter& g, int row, int column, const QRect& cell)> cellBackgroundPaint;
    // Sets the colour and font the cell's text is drawn with.
    std::function<void(int row, int column, QColor& color, QFont& font)> cellTextPaint;
    // A press at the point; true consumes it.
    std::function<bool(const QPoint& at)> mouseDown;
    // A left click on a cell; true when it started an edit.
    std::function<bool(int row, int column)> cellClick;
    std::function<void(int row, int column, const QString& text)> cellAction;
    // The tooltip for the point.
    std::function<QString(const QPoint& at)> toolTipAt;
    std::function<void()> doubleClick;
    std::function<bool(QMenu* base, const QPoint& at)> constructContextualMenu;
    std::function<bool(QAction* item)> contextualMenuAction;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    MatchListModel* m_model;
};

// The one delegate of a MatchListBox: the owner's background and text hooks, then the
// cell's text in the model's alignment.
class MatchListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit MatchListDelegate(MatchListBox* list);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    MatchListBox* m_list;
};
