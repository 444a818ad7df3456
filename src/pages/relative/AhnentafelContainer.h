#pragma once

#include "import/trees/AhnentafelText.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class AhnentafelListModel;
class QMenu;
class QModelIndex;
class QTableView;
class RectangleShape;
class RelativeContainer;
class ResizeMyControls;

// The Ahnentafel tab of the Relative page: the tree of the relative the page shows, one
// row per stored person in Ahnentafel numbering, edited in place, extended by number,
// pruned by branch, narrowed to a line, the X path or the ancestors shared with the
// profile, locked against imports, and the target of a pasted pedigree.
class AhnentafelContainer : public QWidget, public AhnentafelTarget
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 1020;
    static constexpr int DesignHeight = 513;

    explicit AhnentafelContainer(QWidget* parent = nullptr);
    ~AhnentafelContainer() override;

    // The paste format last chosen on the tab: "Pedigree Thief" or "One2Tree".
    QString ImportType;

    // --- the list ---
    // Appends one row; years of 0 or less show empty, bold makes every cell bold.
    void AddARow(qint64 seq, const QString& name, const QString& surname, qint64 born, const QString& birthPlace,
                 qint64 died, const QString& deathPlace, const QString& groupName, qint64 rowId, bool bold);
    // Refills the list with the stored tree of the Relative page's relative, in number
    // order; empty when none is shown or the tree has no number 1.
    void LoadListBox();
    // Writes every row of the list for the page's relative in one transaction, after
    // deleting all its stored rows when asked: a "#" of six or more characters drops the
    // row, the others are stored (or update the entry of that number) and tagged with their
    // Id. False after a failure, which is reported and leaves the tree as it was.
    bool SaveAhnentafel(bool deleteFirst);

    // Rebuilds the relative's Surname_List, Ancestor_List and Family_Locations from its
    // Ahnentafel rows and saves them; a list for which the tree gives nothing keeps its
    // stored value. Nothing for a relative without a record.
    void UpdateLists(qint64 relativeId);
    // The same for many relatives, committed in batches, yielding between them; stops at
    // the first failure, which is reported, keeping the relatives done before it.
    void UpdateLists(const QVector<qint64>& relativeIds);
    // Adds the relative (1, child -1), or the father (even) or mother (odd) of the child
    // entry with that Id, then reloads the list.
    void AddSequence(qint64 sequence, qint64 childId);
    // Deletes the selected entry's ancestors shown in the list, and the entry itself unless
    // kept, all in one transaction; does not reload. False after a reported failure.
    bool RemoveAncestors(bool keepSelected);
    // Narrows the display to the selected entry and its ancestors in the list.
    void ShowAncestors();
    // Makes the first row of that number the top visible row; the selection stays.
    void ScrollTo(qint64 seq);
    // Writes "True" or "False" into the hidden X-path cell of the first row whose "#"
    // text is that number.
    void MarkSeq(qint64 seq, bool onPath);
    // Reloads, asks for the relative's sex and keeps on display only the X-inheritance path.
    void ShowXList();
    // The current profile's pedigree entries as "given names surname~birth year~death
    // year" (lower case), in stored order, repeats kept; empty without a profile.
    QStringList toAncestorNames() const;
    // Opens the paste window for the whole tree (an empty list) or the selected entry's
    // branch; after an import the tree is locked, its group names recomputed, the list
    // reloaded and the relative saved. A cancel changes nothing.
    void ImportAhnentafel(const QString& importType);

    // --- the controls ---
    RectangleShape* AhnentafelBox() const { return m_AhnentafelBox; }
    ResizeMyControls* ResizeMyControls1() const { return m_ResizeMyControls1; }
    // The relative's tree: "#", "Name", "Surname", "Born", "Birth Place", "Died",
    // "Death Place", "Group" and the hidden X-path mark; each row's tag is its Id.
    QTableView* RelativeListBox() const { return m_RelativeListBox; }
    AhnentafelListModel* RelativeRows() const { return m_rows; }

    // --- the list's handlers ---
    // Stores a finished cell edit through Globals::SetAhnentafelField.
    void RelativeListBox_CellAction(int row, int column);
    // Fills the right-click menu for the list's state; always true.
    bool RelativeListBox_ConstructContextualMenu(QMenu* menu);
    // Runs the command of the item's text; false when a question was answered "No" or a
    // database error ended the command.
    bool RelativeListBox_ContextualMenuAction(const QString& item);
    // The text colour of a cell: names by side, blue for the father's, red for the mother's.
    QColor RelativeListBox_CellTextColor(int row, int column) const;
    // A plain click on any cell but the number opens it for editing.
    void RelativeListBox_CellClick(const QModelIndex& index);
    // The selected row; -1 when none.
    int SelectedRow() const;

    // --- the paste road (AhnentafelTarget) ---
    DbError RemoveAncestors(Database& db, qint64 startingSeq) override;
    void ClearList() override;
    void AddRow(const AhnentafelRow& row) override;
    DbError Store(Database& db, qint64 startingSeq) override;
    void Stored() override;
    void UpdateRelativeLists() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RelativeContainer* relativePage() const;
    qint64 relativeId() const;
    DbError storeRows(Database& db, bool deleteFirst, bool* reported);
    void setWait(bool wait);
    void pedigreeChart(int row);
    void markBold(int row, bool bold);
    void showDirectLine(int row);
    void showNamesInCommon();
    bool setRelativeLists();
    bool cleanup();
    void setLock(bool locked);
    bool removeEntry(int row);
    bool removeAncestorsOf(int row);
    bool removeAhnentafel();

    RectangleShape* m_AhnentafelBox = nullptr;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
    QTableView* m_RelativeListBox = nullptr;
    AhnentafelListModel* m_rows = nullptr;
    // The running paste import: its relative, whether it took the list and whether it stored.
    qint64 m_pasteRelative = -1;
    bool m_pasteTookList = false;
    bool m_pasteStored = false;
};
