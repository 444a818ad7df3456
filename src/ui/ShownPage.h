#pragma once

#include <QPointer>
#include <QString>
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
    // The status line's text for what the page shows now (how to leave a search or a
    // display), none where it shows nothing of the kind. The line is the window's, shared by
    // every page: after a copy it says what the page shown shows, not what another page said.
    virtual QString HintShown() const { return {}; }

protected:
    ~ShownPage() = default;
    // The rows chosen in each of the lists now, as the call that chooses them again.
    static std::function<void()> rowsShownNow(std::initializer_list<QAbstractItemView*> lists);
};

// A command of a list that changed what the list lists, run on the row of a record (the
// record key of the row's first cell, Globals::RowTagRole, as a number).
struct ListingStep
{
    QString command;
    qint64 relativeId = -1;
};

// Runs the steps again on the list as it is filled now, in turn, each on its record's row
// chosen again: `rowOf` finds the row of a record (-1 for none), `run` runs a command and
// says whether it ran. Stops at a step whose record is not listed or whose command did not run.
void replayListingSteps(const QVector<ListingStep>& steps, QAbstractItemView* list,
                        const std::function<int(qint64)>& rowOf, const std::function<bool(const QString&)>& run);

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
