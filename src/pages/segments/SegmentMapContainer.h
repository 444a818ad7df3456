#pragma once

#include "shared/SelectSegments.h"

#include <QVector>
#include <QWidget>

class PlainSegment;
class QLabel;
class QTimer;
class ResizeMyControls;
class SegmentControl;

// The single-chromosome map above the segment grid: the chromosome chosen in the grid at
// 3 pixels per megabase times ratio, a grey bar of the chromosome's length in each row,
// then the map segments of the grid's generation, paternal row above maternal row.
class SegmentMapContainer : public QWidget
{
    Q_OBJECT

public:
    explicit SegmentMapContainer(QWidget* parent = nullptr);

    QVector<SegmentControl*> MaternalSegments;
    QVector<SegmentControl*> PaternalSegments;
    MapSegmentList MapSegments;
    double ratio = 1.0;
    qint64 Chr = -1;
    qint64 StartingWidth = 0;

    PlainSegment* Paternal() const { return m_Paternal; }
    PlainSegment* Maternal() const { return m_Maternal; }
    QLabel* Label2() const { return m_Label2; }
    QLabel* Label1() const { return m_Label1; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }

    // Called by the segment grid
    // Redraws the map for the chromosome and generation chosen on the segment grid.
    void AddMapSegments();
    void AddParentSegments();
    void AddSegment(const MapSegmentPtr& segment);
    void ClearMap();
    // Redraws the bars of the selection already held at the current ratio: no query.
    void RedrawBars();
    // Records the opening width as the scale's base; runs once, at the first show or use.
    void Open();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void removeBars();
    void drawBars();
    // Scales the children and the ratio to the map's size, once for each size.
    void fitToSize();

    PlainSegment* m_Paternal = nullptr;
    PlainSegment* m_Maternal = nullptr;
    QLabel* m_Label2 = nullptr;
    QLabel* m_Label1 = nullptr;
    ResizeMyControls* m_kit = nullptr;
    QTimer* m_redraw = nullptr;
    QSize m_drawnSize; // the size the bars were drawn at
    QSize m_fittedSize; // the size the children and the ratio were scaled to
    bool m_opened = false;
};
