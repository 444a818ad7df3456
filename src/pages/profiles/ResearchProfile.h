#pragma once

#include <QDialog>

class Canvas;
class CustomButton;
class CustomPopupMenu;
class QLabel;
class QMenu;
class QStandardItemModel;
class QTableView;
class RectangleShape;
class ResizeMyControls;

// "Add DNA Segments to a Research Profile": lists the relatives of one family group whose
// status is "MRCA" and copies the segments of those the user selects into the research
// profile (Research::AddSegments). The window itself only reads.
class ResearchProfile : public QDialog
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 1000;
    static constexpr int DesignHeight = 570;

    // Command texts of the list's menu.
    static QString OpenRelativeCommand() { return QStringLiteral("Open the Relative's page"); }
    static QString AddSegmentsCommand() { return QStringLiteral("Add Selected Relative Segments to Research Profile"); }

    explicit ResearchProfile(QWidget* parent = nullptr);

    // The opener of the Profiles page's "Open Research Profile": closes a window left
    // over, makes a new one for the profile, keeps it in App::ResearchProfileWindow while
    // it is shown modally, and clears that reference when it has closed.
    static void Run(qint64 researchProfileId);

    // The research profile: the profile that receives the copied segments.
    qint64 ProfileId = -1;

    RectangleShape* Rectangle16() const { return m_Rectangle16; }
    ResizeMyControls* ResizeMyControls1() const { return m_ResizeMyControls1; }
    QTableView* RelativeListBox() const { return m_RelativeListBox; }
    CustomPopupMenu* btnSelectGroup() const { return m_btnSelectGroup; }
    QLabel* ProfileName() const { return m_ProfileName; }
    QLabel* ProfileName1() const { return m_ProfileName1; }
    QLabel* Steps() const { return m_Steps; }
    Canvas* Canvas1() const { return m_Canvas1; }
    CustomButton* btnCancel() const { return m_btnCancel; }

    // Shows the research profile's name (through the privacy filter, like every name).
    void SetProfile(qint64 researchProfileId);

    // The right-click menu: none (null) without a selected row, an empty one when the
    // click lies below the last row (`onRow` false), else the two commands.
    QMenu* RelativeListBox_ConstructContextualMenu(QWidget* parent, bool onRow);
    // Runs a menu command by its text; False when nothing could run.
    bool RelativeListBox_ContextualMenuAction(const QString& command);
    void btnSelectGroup_Change();
    void btnCancel_MouseUp(int x, int y);
    // Fills the group popup with "Select Group" and every group name of the database.
    void LoadGroups();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Event_Open();
    void showContextMenu(const QPoint& at);
    void fitColumns();
    void addRelativeRow(qint64 relativeId);
    QVector<int> selectedRows() const;

    RectangleShape* m_Rectangle16 = nullptr;
    Canvas* m_Canvas1 = nullptr;
    QLabel* m_ProfileName1 = nullptr;
    QLabel* m_ProfileName = nullptr;
    CustomPopupMenu* m_btnSelectGroup = nullptr;
    CustomButton* m_btnCancel = nullptr;
    QLabel* m_Steps = nullptr;
    QStandardItemModel* m_model = nullptr;
    QTableView* m_RelativeListBox = nullptr;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
    bool m_opened = false;
    bool m_busy = false;
};
