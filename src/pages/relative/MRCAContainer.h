#pragma once

#include <QWidget>

// The DNA comparison panel of the Relative page.
class MRCAContainer : public QWidget
{
    Q_OBJECT

public:
    explicit MRCAContainer(QWidget* parent = nullptr);

    void LoadGroupNames();
    // Reloads the tab for the relative: its segments, with the given segment selected (the
    // first for -1), and the MRCA box filled from it.
    void LoadMatches(qint64 relativeId, qint64 segmentId);
};
