#pragma once

#include <QWidget>

class RowSet;

// Page 7, the Relatives list: all relatives of the current profile.
class RelativeListContainer : public QWidget
{
    Q_OBJECT

public:
    explicit RelativeListContainer(QWidget* parent = nullptr);

    qint64 ScrollIndex = 0;
    qint64 SourceIndex = 0;
    qint64 LastSideIndx = 0;
    qint64 LastStatusIdx = 0;
    bool areSourcesLoaded = false;
    bool areGroupsLoaded = false;
    qint64 SelectedRelative = -1;
    bool MutuallyICW = false;
    qint64 LastListPage = 0;

    void OnProfileChange();
    void OnPageChange();
    void LoadGroups(bool reselect);
    void LoadRelatives();
    // Selects the first row of the source filter, which empties the list and resets its
    // filters.
    void ResetSourceFilter();
    // Replaces the first row of the relative by a fresh one built from its record (shown
    // even without shared centimorgans) and sorts the list again; no row, no change.
    void RefreshRelativeRow(qint64 relativeId, const RowSet* record);
    // Takes a deleted relative's rows out of the list.
    void RemoveRelative(qint64 relativeId);

    // Called by the segment grid
    // The family-group and surname analysis panels; none until the page builds them.
    class GroupAnalysisContainer* GroupAnalysis() const { return nullptr; }
    class SurnameAnalysisContainer* SurnameAnalysis() const { return nullptr; }
};
