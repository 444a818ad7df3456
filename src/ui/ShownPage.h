#pragma once

#include <QPointer>
#include <QVariant>
#include <QVector>

#include <functional>
#include <initializer_list>

class QAbstractItemView;

// A page that shows what the user chose on it: a source, filters, a sort, a chosen row. A
// copy of the database (a backup, Save As, a restore) closes the connection every page
// reads and opens one again, which fills the pages as at any open; each page then shows
// again what it showed, on the rows of the database opened.
class ShownPage
{
public:
    // What the page shows now, as the call that shows it again: taken while its database is
    // still open, made once the database opened in its place has filled the pages.
    virtual std::function<void()> ShownNow() = 0;

protected:
    ~ShownPage() = default;
    // The rows chosen in each of the lists now, as the call that chooses them again.
    static std::function<void()> rowsShownNow(std::initializer_list<QAbstractItemView*> lists);
};

// The rows chosen in a list, by the record keys behind them (their first cell's
// Globals::RowTagRole; by their place in a list without keys, or among rows sharing a
// tag), and the current one among them.
class ChosenRows
{
public:
    ChosenRows() = default;
    explicit ChosenRows(const QAbstractItemView* list);

    bool isEmpty() const { return m_rows.isEmpty(); }
    // Chooses the rows of the same records again in the list as it is filled now; where none
    // of them is listed, its first row. Nothing when no row was chosen.
    void chooseIn(QAbstractItemView* list) const;

private:
    struct Row
    {
        QVariant tag;
        int row = -1;
    };
    QVector<Row> m_rows;
    Row m_current;
    int m_column = 0;
};
