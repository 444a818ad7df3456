#pragma once

#include <QWidget>

#include <atomic>
#include <memory>

class AhnentafelContainer;
class CustomPopupMenu;
class CustomTextField;
class MRCAContainer;
class MergeContainer;
class QStandardItemModel;
class QTableView;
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

    // What the Relatives list uses of the page.
    CustomTextField* Search() const { return m_Search; }
    CustomTextField* Relative_Name() const { return m_Relative_Name; }
    CustomPopupMenu* ShowRelativeList() const { return m_ShowRelativeList; }
    QTableView* RelativeList() const { return m_RelativeList; }
    MergeContainer* MergeRelatives() const { return m_merge; }
    AhnentafelContainer* AhnentafelPage() const { return m_ahnentafel; }
    // Adds the relative to the page's list when the page is shown, else to the Relatives
    // list.
    void AddRelativeListRow(const RowSet* row);
    // Shows that tab page: 0 About, 1 Family Comparison, 2 DNA Comparison, 3 Merge,
    // 4 Ahnentafel.
    void SetTabs(qint64 page);
    // The relative shown was given this family group elsewhere.
    void UpdateFamilyGroup(const QString& groupName);
    // Shows the relative's new name and writes it into its segments.
    void UpdateRelativeName(qint64 relativeId, const QString& name);

private:
    MRCAContainer* m_mrca = nullptr;
    CustomTextField* m_Search = nullptr;
    CustomTextField* m_Relative_Name = nullptr;
    CustomPopupMenu* m_ShowRelativeList = nullptr;
    QTableView* m_RelativeList = nullptr;
    QStandardItemModel* m_relatives = nullptr;
    MergeContainer* m_merge = nullptr;
    AhnentafelContainer* m_ahnentafel = nullptr;
};
