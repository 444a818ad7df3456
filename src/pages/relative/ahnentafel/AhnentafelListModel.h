#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVector>

#include <array>
#include <functional>

// The rows of a relative's Ahnentafel list: nine cell texts each, the Ahnentafel row's Id
// as row tag, the stored name (the name cell may show its privacy-filtered form), the
// stored bold mark (isBold: every cell) and the name cell's own bold, which the display
// commands set without touching the stored mark. Only a reload, an edit or a command
// changes them, never a paint.
class AhnentafelListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        ColSeq = 0, ColName, ColSurname, ColBorn, ColBirthPlace, ColDied, ColDeathPlace, ColGroup, ColXPath,
        ColumnCount
    };

    struct Row
    {
        std::array<QString, ColumnCount> cells;
        QString storedName;
        qint64 tag = -1;       // Ahnentafel.Id; -1 for a row not stored yet
        bool bold = false;     // the stored mark, drawn on every cell but the name's
        bool nameBold = false; // the name cell: the stored mark or a display mark
        qint64 number = 0;     // the "#" cell read as a number, kept by the model
    };

    explicit AhnentafelListModel(QObject* parent = nullptr);

    void setRows(QVector<Row> rows);
    void clear() { setRows({}); }
    void append(Row row);
    void removeRowAt(int row);
    // Keeps the rows the test lets through, in their order, in one change of the list.
    void keepRows(const std::function<bool(int row)>& keep);

    const Row& row(int r) const { return m_rows.at(r); }
    QString cell(int r, int column) const { return m_rows.at(r).cells.at(column); }
    void setCell(int r, int column, const QString& text);
    // The same without telling the views, for a walk that changes the list as a whole
    // right after (the X path's marks before its rows are taken off).
    void setCellQuietly(int r, int column, const QString& text) { m_rows[r].cells[column] = text; }
    // The number of a row: its "#" text read as a number, cut to a whole number (0 when
    // the text is no number).
    qint64 number(int r) const { return m_rows.at(r).number; }
    void setTag(int r, qint64 tag);
    void setStoredName(int r, const QString& name) { m_rows[r].storedName = name; }
    // Every cell of the row bold or plain (the stored mark and the name cell together).
    void setRowBold(int r, bool bold);
    // The name cell's bold alone.
    void setNameBold(int r, bool bold);
    void setAllNameBold(bool bold);
    bool isNameBold(int r) const { return m_rows.at(r).nameBold; }
    bool isCellBold(int r, int column) const;

    // The first row whose number equals n, and the first whose "#" text is n written in
    // decimal digits; -1 when there is none. Both look the row up in a table of the "#"
    // cells, built once after every change of the rows.
    int firstRowOfNumber(qint64 n) const;
    int firstRowOfText(qint64 n) const;

    // Told of every finished cell edit (row, column), after the cell holds the typed text.
    std::function<void(int, int)> onEdited;
    // Set while an editor of the list hands its text over.
    bool fromEditor = false;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    // "#" compares as numbers (Globals::CompareCells), the other columns as texts.
    void sort(int column, Qt::SortOrder order) override;

private:
    void changed() { m_byNumberBuilt = m_byTextBuilt = false; }
    static void readNumber(Row& row);
    QVector<Row> m_rows;
    mutable bool m_byNumberBuilt = false;
    mutable bool m_byTextBuilt = false;
    mutable QHash<qint64, int> m_byNumber;
    mutable QHash<qint64, int> m_byText;
};

Q_DECLARE_TYPEINFO(AhnentafelListModel::Row, Q_RELOCATABLE_TYPE);
