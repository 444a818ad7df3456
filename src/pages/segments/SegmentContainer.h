#pragma once

#include <QStringList>
#include <QWidget>

// Page 5, the Segments page with the 23 chromosome strips.
class SegmentContainer : public QWidget
{
    Q_OBJECT

public:
    explicit SegmentContainer(QWidget* parent = nullptr);

    qint64 Row1 = -1;
    qint64 Row2 = -1;
    qint64 GrpIndx = 0;
    bool FirstTimeThru = true;
    // The group names chosen on the page; emptied whenever a profile is loaded.
    QStringList CurrentGroup;

    void OnProfileChange();
    void OnPageChange();
    void ClearMap();
    void LoadSegmentMap();
};
