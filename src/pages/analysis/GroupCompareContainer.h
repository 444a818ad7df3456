#pragma once

#include "pages/analysis/AnalysisList.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QWidget>

#include <optional>

class CustomButton;
class CustomRadioButton;
class QLabel;
class QMenu;
class QTableView;
class ResizeMyControls;
class RowSet;

// The group comparison panel, page 3 of the Relatives list's page panel: the relatives
// whose trees hold one family group, the segments they share with the current profile and
// their lines of descent from the group's couple. Its close button returns to the page the
// Relatives list's LastListPage names.
class GroupCompareContainer : public QWidget
{
    Q_OBJECT

public:
    explicit GroupCompareContainer(QWidget* parent = nullptr);

    // The band colour of the line-of-descent cell painted last.
    QColor bg;

    // Lists the relatives of the group named in GrpName (ignoring case) that the current
    // profile has, under the radio choice; the list is emptied first.
    void AddRelatives();
    // Opens the relative on the Relative page.
    void ShowRelativeRecord(qint64 relativeId);
    // Appends the tree row's person to the line-of-descent list.
    void AddLine(const RowSet* row);

    // Handlers.
    void RadioChoice_Action();
    void RelativeListBox_Change();
    void RelativeListBox_DoubleClick();
    void SegmentListBox_DoubleClick();
    bool RelativeListBox_ConstructContextualMenu(QMenu* base, int x, int y);
    bool RelativeListBox_ContextualMenuAction(const QString& item);
    void btnClose_MouseUp(int x = 0, int y = 0);
    static std::optional<int> CompareSegments(const AnalysisListModel::Row& row1, const AnalysisListModel::Row& row2,
                                              int column);
    static std::optional<int> CompareDescendants(const QStringList& row1, const QStringList& row2, int column);

    QLabel* GrpName() const { return m_GrpName; }
    QLabel* Title1() const { return m_Title1; }
    QLabel* SegTitle() const { return m_SegTitle; }
    CustomButton* btnClose() const { return m_btnClose; }
    CustomRadioButton* btnSegment() const { return m_btnSegment; }
    CustomRadioButton* btnAll() const { return m_btnAll; }
    QTableView* RelativeListBox() const { return m_RelativeListBox; }
    AnalysisListModel* RelativeListModel() const { return m_relatives; }
    QTableView* SegmentListBox() const { return m_SegmentListBox; }
    AnalysisListModel* SegmentListModel() const { return m_segments; }
    QTableView* DescendantList() const { return m_DescendantList; }
    AnalysisListModel* DescendantListModel() const { return m_descendants; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showLineOfDescent();

    QLabel* m_GrpName = nullptr;
    QLabel* m_Title1 = nullptr;
    QLabel* m_SegTitle = nullptr;
    CustomButton* m_btnClose = nullptr;
    CustomRadioButton* m_btnSegment = nullptr;
    CustomRadioButton* m_btnAll = nullptr;
    QTableView* m_RelativeListBox = nullptr;
    AnalysisListModel* m_relatives = nullptr;
    QTableView* m_SegmentListBox = nullptr;
    AnalysisListModel* m_segments = nullptr;
    QTableView* m_DescendantList = nullptr;
    AnalysisListModel* m_descendants = nullptr;
    ResizeMyControls* m_kit = nullptr;
    // The shown names of the relatives walked by one command, asked of the privacy filter
    // once per relative.
    QHash<qint64, QString> m_lineNames;
    bool m_opened = false;
    bool m_walking = false;
};
