#pragma once

#include <QString>
#include <QWidget>

class CustomCheckBox;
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
    QTableView* OverlappingSegmentList() const { return m_OverlappingSegmentList; }
    QLabel* DNAComparison() const { return m_DNAComparison; }
    QLabel* SegmentsLabel() const { return m_SegmentsLabel; }
    QLabel* SegmentTitle() const { return m_SegmentTitle; }
    CustomCheckBox* btnCalc() const { return m_btnCalc; }

private:
    QStandardItemModel* m_matches = nullptr;
    QStandardItemModel* m_overlaps = nullptr;
    QTableView* m_MatchList = nullptr;
    QTableView* m_OverlappingSegmentList = nullptr;
    QLabel* m_DNAComparison = nullptr;
    QLabel* m_SegmentsLabel = nullptr;
    QLabel* m_SegmentTitle = nullptr;
    CustomCheckBox* m_btnCalc = nullptr;
};
