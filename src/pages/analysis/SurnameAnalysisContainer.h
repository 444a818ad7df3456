#pragma once

#include <QStringList>
#include <optional>
#include <QVector>
#include <QWidget>

class AnalysisListModel;
class CustomButton;
class CustomPopupMenu;
class QMenu;
class QTableView;
class ResizeMyControls;

// The surname analysis panel, page 2 of the Relatives list's page panel: the standard
// surnames of the named ancestors of chosen relatives, and the ancestors carrying one.
class SurnameAnalysisContainer : public QWidget
{
    Q_OBJECT

public:
    explicit SurnameAnalysisContainer(QWidget* parent = nullptr);

    // One entry per named ancestor: its standard surname, and the relative whose tree
    // holds it. Both move together.
    QStringList Surnames;
    QVector<qint64> SurnameIds;
    // The main-window page to return to; -1 before the first analysis.
    qint64 LastPage = -1;

    // Starts the analysis of the relatives and shows the panel; fewer than two ids do
    // nothing.
    void LoadSurnames(const QVector<qint64>& relativeIds);
    // Refills the relative list with the ancestors carrying the surname.
    void GetSurnameRelatives(const QString& surname);
    // Opens the selected row's relative on the Relative page.
    void ShowRelativeRecord(const QString& listName);

    // Handlers.
    void DisplayType_Open();
    void DisplayType_Change();
    void SurnameList_Change();
    void RelativeListBox_Change();
    void RelativeListBox_DoubleClick();
    // Adds the commands for a right click at the viewport position; false: no menu.
    bool RelativeListBox_ConstructContextualMenu(QMenu* base, int x, int y);
    bool RelativeListBox_ContextualMenuAction(const QString& item);
    void btnClose_MouseUp(int x = 0, int y = 0);
    // The row comparison: none where the list's own comparison applies.
    static std::optional<int> CompareRows(const QStringList& row1, const QStringList& row2, int column);

    QTableView* RelativeListBox() const { return m_RelativeListBox; }
    AnalysisListModel* RelativeListModel() const { return m_relatives; }
    CustomPopupMenu* DisplayType() const { return m_DisplayType; }
    QTableView* SurnameList() const { return m_SurnameList; }
    AnalysisListModel* SurnameListModel() const { return m_surnames; }
    CustomButton* btnClose() const { return m_btnClose; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addSurnameRows(const QStringList& names);

    QTableView* m_RelativeListBox = nullptr;
    AnalysisListModel* m_relatives = nullptr;
    CustomPopupMenu* m_DisplayType = nullptr;
    QTableView* m_SurnameList = nullptr;
    AnalysisListModel* m_surnames = nullptr;
    CustomButton* m_btnClose = nullptr;
    ResizeMyControls* m_kit = nullptr;
    bool m_opened = false;
    bool m_filling = false;
};
