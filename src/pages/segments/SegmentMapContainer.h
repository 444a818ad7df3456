#pragma once

#include <QWidget>

// The single-chromosome map strip of the main window, filled by the segment grid.
class SegmentMapContainer : public QWidget
{
    Q_OBJECT

public:
    explicit SegmentMapContainer(QWidget* parent = nullptr);

    float ratio = 1.0f;
    qint64 Chr = -1;
    qint64 StartingWidth = 0;

    void OnProfileChange();
    void OnPageChange();

    // Called by the segment grid
    // Redraws the strip for the chromosome and generation chosen on the segment grid.
    void AddMapSegments() {}
};
