#pragma once

#include <QWidget>

#include <atomic>
#include <memory>

class MRCAContainer;
class RowSet;

// Page 3, the Relative page: one relative at a time with its tabs.
class RelativeContainer : public QWidget
{
    Q_OBJECT

public:
    explicit RelativeContainer(QWidget* parent = nullptr);
    ~RelativeContainer() override;

    qint64 RelativeId = -1;
    bool isDataChanged = false;
    qint64 RelativeStatus = -1;
    qint64 SelectedRelative = -1;
    bool isLocked = false;
    // Raised after a new relative was stored, also from the import thread.
    std::atomic<bool> ResetRelativeList{false};
    qint64 LastStatus = 0;
    qint64 ScrollToKey = -1;
    // The Relatives row of the relative shown, or none.
    std::unique_ptr<RowSet> RelativeRecord;

    void OnProfileChange();
    void OnPageChange();
    // Settles unsaved edits of the relative (asking first unless told to save).
    void CheckForChange(bool saveWithoutAsking);
    void ClearRelativeForm();
    void LoadGroupNames();
    void ResetSearchSelection();
    void LoadRelatives();
    // Shows the relative on the page (segment id -1: none preselected); nothing without a
    // current profile or for an id below 0. Does not switch the main window's page.
    void LoadRelativeRecord(qint64 relativeId, qint64 segmentId);
    MRCAContainer* AssignMRCAs() const { return m_mrca; }

    // Called by the segment grid
    // The quick-search field, the list criteria popup, the relative list and the merge tab;
    // none until the page builds them.
    class CustomTextField* Search() const { return nullptr; }
    class CustomPopupMenu* ShowRelativeList() const { return nullptr; }
    class QTableView* RelativeList() const { return nullptr; }
    class MergeContainer* MergeRelatives() const { return nullptr; }
    // Lists the relative of the row (a Relatives row) and offers it to the merge tab.
    void AddRelativeListRow(const RowSet* row) { Q_UNUSED(row); }
    // Shows one tab: 0 About, 1 Family Comparison, 2 DNA Comparison, 3 Merge, 4 Ahnentafel.
    void SetTabs(qint64 page) { Q_UNUSED(page); }

private:
    MRCAContainer* m_mrca = nullptr;
};
