#pragma once

#include "shared/SelectSegments.h"
#include "ui/ShownPage.h"

#include <QStringList>
#include <QVector>
#include <QPointer>

#include <optional>
#include <QWidget>

class ChrSegmentContainer;
class CustomBevelButton;
class CustomCheckBox;
class CustomPopupMenu;
class MatchListBox;
class QAction;
class QColor;
class QFont;
class QLabel;
class QMenu;
class QPainter;
class RectangleShape;
class ResizeMyControls;

// Page 5, the Segments page: the current profile's map segments on 23 chromosome strips,
// paternal above maternal, in their groups' colours, with the list of the same segments
// beside them, the group list and the filters.
class SegmentContainer : public QWidget, public ShownPage
{
    Q_OBJECT

public:
    explicit SegmentContainer(QWidget* parent = nullptr);

    // The list's columns, read by number by its commands and by the segment editor.
    enum Column { ColGroup = 0, ColGeneration, ColChr, ColStart, ColEnd, ColPaternal, ColMaternal, ColSide,
                  ColPermanent, ColConfirmed, ColColor, ColNotes, ColLayer, ColEmpty, ColumnCount };

    // --- fields ---
    qint64 Row1 = -1;
    qint64 Row2 = -1;
    // Every map segment the strips selected at the last rebuild, drawn or not.
    MapSegmentList MapSegments;
    QVector<ChrSegmentContainer*> ChrSegmentContainers;
    // The group names chosen on the page; emptied whenever a profile is loaded.
    QStringList CurrentGroup;
    QStringList grpList;
    qint64 GrpIndx = 0;
    bool FirstTimeThru = true;
    // The segment a bar's "Edit Map Segment" opened the editor on; none until then.
    MapSegmentPtr CurrentSegment;

    // --- the controls, in the order they are created ---
    RectangleShape* Rectangle2() const { return m_Rectangle2; }
    ::MatchListBox* SegmentList() const { return m_SegmentList; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }
    CustomCheckBox* btnM() const { return m_btnM; }
    CustomCheckBox* btnP() const { return m_btnP; }
    CustomCheckBox* btnPerm() const { return m_btnPerm; }
    CustomCheckBox* btnTemp() const { return m_btnTemp; }
    CustomPopupMenu* ShowGroup() const { return m_ShowGroup; }
    CustomPopupMenu* btnChr() const { return m_btnChr; }
    RectangleShape* SegmentMap() const { return m_SegmentMap; }
    QLabel* Label8() const { return m_Label8; }
    ::MatchListBox* GroupListBox() const { return m_GroupListBox; }
    QLabel* Label9() const { return m_Label9; }
    ChrSegmentContainer* ChrSegmentContainerOf(qint64 chromosome) const;
    CustomPopupMenu* numGenerations() const { return m_numGenerations; }
    CustomBevelButton* btnDeleteAll() const { return m_btnDeleteAll; }

    // --- loading ---
    void OnProfileChange();
    // A visit draws the map again only when something may have changed since it was drawn:
    // the profile, the page's filters, a row written on the connection (but the map
    // selections' own widenings), a commit of another program to the file, or another
    // file; and after a selection that failed.
    void OnPageChange();
    // What the page shows again after a copy of the database: the group shown and the
    // chosen rows of its lists.
    std::function<void()> ShownNow() override;
    // Whether the map drawn last still shows what the database holds.
    bool MapCurrent() const;
    // The full rebuild: strips, MapSegments, group list and combo, list. A request made
    // while one runs (from a yield) runs once after it.
    void LoadSegmentMap();
    void ClearMap();
    // Another database file: nothing of the old one stays to act on.
    void ForgetDatabase();
    void LoadSegments();
    void LoadGroupList();

    // --- commands ---
    void OpenSegmentWindow(bool isNew, const MapSegmentPtr& segment);
    void MarkSegments();
    void UnMarkSegments();
    // The map segment behind a list row; none for a row outside the list.
    MapSegmentPtr SegmentOfRow(int row) const;

    // --- handlers ---
    void btnChr_Open();
    void numGenerations_Open();
    // The chromosome popup and the four check boxes share it.
    void btnChr_Change();
    void ShowGroup_Change();
    // A group name typed into the combo and confirmed.
    void ShowGroup_Typed(const QString& text);
    void numGenerations_Change();
    void GroupListBox_Change();
    bool GroupListBox_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell);
    void GroupListBox_CellTextPaint(int row, int column, QColor& color, QFont& font);
    void SegmentList_CellTextPaint(int row, int column, QColor& color, QFont& font);
    bool SegmentList_CompareRows(int row1, int row2, int column, int& result) const;
    bool SegmentList_ConstructContextualMenu(QMenu* base, int x, int y);
    bool SegmentList_ContextualMenuAction(QAction* item);
    void SegmentList_DoubleClick();
    void btnDeleteAll_Action();

protected:
    void resizeEvent(QResizeEvent* event) override;

    // While a rebuild or a command that yields runs, the page's two panels take no input,
    // so a click in a yield cannot start a second one; their states come back afterwards,
    // and so does the focus that the disabling took from a control of theirs.
    class Busy
    {
    public:
        explicit Busy(SegmentContainer& page);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        SegmentContainer& m_page;
        bool m_left, m_right;
        QPointer<QWidget> m_focus;
    };

private:
    void selectGroupRows(const QVector<int>& rows);

    RectangleShape* m_Rectangle2 = nullptr;
    ::MatchListBox* m_SegmentList = nullptr;
    ResizeMyControls* m_kit = nullptr;
    CustomCheckBox* m_btnM = nullptr;
    CustomCheckBox* m_btnP = nullptr;
    CustomCheckBox* m_btnPerm = nullptr;
    CustomCheckBox* m_btnTemp = nullptr;
    CustomPopupMenu* m_ShowGroup = nullptr;
    CustomPopupMenu* m_btnChr = nullptr;
    RectangleShape* m_SegmentMap = nullptr;
    QLabel* m_Label8 = nullptr;
    ::MatchListBox* m_GroupListBox = nullptr;
    QLabel* m_Label9 = nullptr;
    CustomPopupMenu* m_numGenerations = nullptr;
    CustomBevelButton* m_btnDeleteAll = nullptr;
    // Changes made from code to the group list and the combo start no filter handling.
    bool m_filling = false;
    bool m_loading = false;
    bool m_loadAgain = false;

    // What the map was drawn from.
    struct DrawnFrom
    {
        Globals::MapSource source;
        qint64 profile = -1;
        int generations = -1;
        QStringList groups;
        bool operator==(const DrawnFrom& other) const = default;
    };
    DrawnFrom drawnFromNow() const;
    std::optional<DrawnFrom> m_drawn;
};
