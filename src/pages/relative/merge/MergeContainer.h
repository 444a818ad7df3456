#pragma once

#include <QString>
#include <QWidget>

class CustomPopupMenu;
class QStandardItemModel;
class QTableView;
class RowSet;

// The merge panel of the Relative page: the relative to keep and the candidates that can
// be merged into it.
class MergeContainer : public QWidget
{
    Q_OBJECT

public:
    explicit MergeContainer(QWidget* parent = nullptr);

    qint64 MergeTo = -1;
    qint64 MergeFrom = -1;

    // The candidate list (row tag the relative's id under Globals::RowTagRole; column 0 the
    // name as shown, column 1 the source code).
    QTableView* MergeFromList() const { return m_MergeFromList; }
    // Which candidates are offered: "Search Results", "Identical Names", "Identical Email".
    CustomPopupMenu* DisplayChoice() const { return m_DisplayChoice; }

    // Takes the relative to keep and chooses the candidate display for the list name
    // (the Relative page's list criterion); the identical lists preselect their first
    // candidate. rowIndex is the Relative page's row being opened (-1 for none).
    void LoadToRelative(qint64 relativeId, const QString& listName, qint64 rowIndex);
    // Forgets both relatives and empties the candidates.
    void ResetMergeForm();
    // Offers the relative as a candidate, unless it is the kept one or has no record.
    void AddMergeListRow(qint64 relativeId, qint64 keptRelativeId);
    // The same from a Relatives row already read, for lists filled in one query.
    void AddMergeListRow(const RowSet& relative, qint64 keptRelativeId);
    // Sorts the candidates by name, ignoring case.
    void SortCandidates();

    // The relative's field as the merge compares it; "Research_Notes" is its newest note page.
    QString GetRelativeValue(qint64 relativeId, const QString& field);
    // The newest note page of the relative, after its old notes column was moved.
    QString GetRelativeNote(qint64 relativeId);
    // Moves the relative's old notes column into a first note page when it has none yet:
    // the text as stored, also an empty one, in one transaction with the emptying of the
    // column. False after a reported failure.
    bool ConvertNotes(qint64 relativeId);

    // Merges the relative of `from` into the relative of `to` (each positioned on one
    // Relatives row; only Id is read) as the panel's merge command does, without asking or
    // telling anything. True when the merge committed; a failure is reported by the panel.
    bool AutoMerge(const RowSet& from, const RowSet& to);

private:
    void appendCandidate(qint64 relativeId, const QString& name, const QString& source);

    CustomPopupMenu* m_DisplayChoice = nullptr;
    QTableView* m_MergeFromList = nullptr;
    QStandardItemModel* m_candidates = nullptr;
};
