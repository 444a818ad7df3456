#pragma once

#include "pages/analysis/AnalysisData.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

#include <optional>

class AnalysisListModel;
class CustomButton;
class QMenu;
class QTableView;
class ResizeMyControls;

// The family-group analysis panel, page 1 of the Relatives list's page panel: the couples
// with a group name in the trees of chosen relatives, and the relatives holding one.
class GroupAnalysisContainer : public QWidget
{
    Q_OBJECT

public:
    explicit GroupAnalysisContainer(QWidget* parent = nullptr);

    // The group name of each entry, and the entry beside it; both move together.
    QStringList Grp;
    QVector<Analysis::GroupEntry> GrpData;
    // The main-window page to return to; -1 before the first analysis.
    qint64 LastPage = -1;
    // The group names of the current profile's pedigree (profile-groups mode).
    QStringList ProfileGroups;
    bool ProfileOnly = false;

    // Starts the analysis of the relatives and shows the panel.
    void LoadRelatives(const QVector<qint64>& relativeIds, bool profileGroupsOnly);
    void LoadProfileGroups();
    void LoadGroupNames();
    qint64 UniqueRelatives(const QString& groupName) const;
    void GetGrpRelatives(const QString& groupName);
    void ShowRelativeRecord(const QString& listName);

    // Handlers.
    void GroupList_Change();
    void GroupList_DoubleClick();
    void RelativeListBox_DoubleClick();
    bool RelativeListBox_ConstructContextualMenu(QMenu* base, int x, int y);
    bool RelativeListBox_ContextualMenuAction(const QString& item);
    bool GroupList_ConstructContextualMenu(QMenu* base, int x, int y);
    bool GroupList_ContextualMenuAction(const QString& item);
    void btnClose_MouseUp(int x = 0, int y = 0);
    static std::optional<int> CompareRelativeRows(const QStringList& row1, const QStringList& row2, int column);

    QTableView* RelativeListBox() const { return m_RelativeListBox; }
    AnalysisListModel* RelativeListModel() const { return m_relatives; }
    QTableView* GroupList() const { return m_GroupList; }
    AnalysisListModel* GroupListModel() const { return m_groups; }
    CustomButton* btnClose() const { return m_btnClose; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sortByGroup();
    void compareGroup();

    QTableView* m_RelativeListBox = nullptr;
    AnalysisListModel* m_relatives = nullptr;
    QTableView* m_GroupList = nullptr;
    AnalysisListModel* m_groups = nullptr;
    CustomButton* m_btnClose = nullptr;
    ResizeMyControls* m_kit = nullptr;
    bool m_opened = false;
    bool m_filling = false;
};
