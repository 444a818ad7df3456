#pragma once

#include "pages/segments/MatchListBox.h"

#include <QString>
#include <QVector>
#include <QWidget>

class CustomCheckBox;
class QAction;
class QMenu;
class QPainter;
class QLabel;
class QStandardItemModel;
class QTableView;

// The DNA comparison panel of the Relative page.
class MRCAContainer : public QWidget
{
    Q_OBJECT

public:
    explicit MRCAContainer(QWidget* parent = nullptr);

    qint64 SelectedMatch = -1;
    QString pMRCA;
    QString mMRCA;
    qint64 MatchProfileId = -1;
    // The display mode of the panel's list of relatives (the segment grid's modes; 8 keeps
    // the list hidden).
    qint64 SelectBy = 0;
    QString TheColumnWidths = QStringLiteral("25%,6%,6%,7%,7%,7%,15%,0,0,0,*,0");
    bool MutuallyICW = false;

    void LoadGroupNames();
    // Reloads the tab for the relative: its segments, with the given segment selected (the
    // first for -1), and the MRCA box filled from it.
    void LoadMatches(qint64 relativeId, qint64 segmentId);
    // Redraws the MRCA box from the segment selected in MatchList.
    void LoadMRCABox();
    // Empties the MRCA box and both lists.
    void ClearMatchForm();
    // Reads the profile's pedigree entries, by name, as the MRCA choices.
    void LoadAncestorList(qint64 /*profileId*/) {}

    // The relative's segments (row tag the segment's id under Globals::RowTagRole).
    QTableView* MatchList() const { return m_MatchList; }
    QLabel* DNAComparison() const { return m_DNAComparison; }
    QLabel* SegmentsLabel() const { return m_SegmentsLabel; }
    QLabel* SegmentTitle() const { return m_SegmentTitle; }
    CustomCheckBox* btnCalc() const { return m_btnCalc; }

private:
    QStandardItemModel* m_matches = nullptr;
    QTableView* m_MatchList = nullptr;
    QLabel* m_DNAComparison = nullptr;
    QLabel* m_SegmentsLabel = nullptr;
    QLabel* m_SegmentTitle = nullptr;
    CustomCheckBox* m_btnCalc = nullptr;
    // The overlapping list
public:
    QVector<qint64> MutualrIds;
    QVector<qint64> MutuallyICWs;
    bool NoteOn = true;

    // The list under the MRCA box (row tag a relative's id, -1 for a profile).
    MatchListBox* OverlappingSegmentList() const { return m_OverlappingSegmentList; }
    // Switches the list to the display mode and fills it.
    void ShowRelatives(qint64 mode);
    // Fills the list for the segment displays (overlapping, triangulations, ICW).
    void LoadOverlappingSegments(qint64 profileId, qint64 chr, double start, double end, qint64 mode);
    // True: the MRCA-note layout; False: the relationship, group and status columns.
    void SetColumnWidths(bool flag);
    // The relatives in common with the shown relative, or a mutual step on the selected one.
    void ShowAllICWs();
    // Carries the side and group of the MatchList row to the listed segments.
    void SetSideGroup(int matchRow, bool undeterminedOnly);

    void OverlappingSegmentList_Open();
    bool OverlappingSegmentList_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell);
    void OverlappingSegmentList_CellTextPaint(int row, int column, QColor& color, QFont& font);
    bool OverlappingSegmentList_CellClick(int row, int column);
    // Stores the edited cell (its text already in the list).
    void OverlappingSegmentList_CellAction(int row, int column);
    void OverlappingSegmentList_Change();
    bool OverlappingSegmentList_CompareRows(int row1, int row2, int column, int& result) const;
    void OverlappingSegmentList_DoubleClick();
    bool OverlappingSegmentList_ConstructContextualMenu(QMenu* base, int x, int y);
    bool OverlappingSegmentList_ContextualMenuAction(QAction* item);

private:
    void CreateOverlappingList(QWidget* parent);
    // The selected row of MatchList (-1 for none) and its segment's id.
    int OverlapMatchListIndex() const;
    qint64 OverlapMatchListSegment(int row) const;
    QString OverlapMatchListCell(int row, int column) const;
    void OverlapSelectMatchRow(int row);
    bool OverlapRunCommand(const QString& text);
    bool OverlapMarkRelatives();
    bool OverlapMarkSegments(const QString& text);
    bool OverlapDeleteTriangulations();
    bool OverlapImportTier1();
    bool OverlapAnalysis(const QString& text);
    QVector<qint64> OverlapListedTags() const;

    MatchListBox* m_OverlappingSegmentList = nullptr;
    // The segment the segment displays were last filled for; -1 for another display.
    qint64 m_overlapSegment = -1;
    bool m_overlapCommandRunning = false;
};

