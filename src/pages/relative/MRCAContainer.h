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

    // Called by the Ancestors page
    // The profile whose pedigree the ancestor choices were last read from; -1 marks them
    // stale, so the next segment shown reads them again.
    qint64 MatchProfileId = -1;
    // The row of the selected segment in the panel's list; -1 when none.
    qint64 SelectedMatch = -1;
    // Reads the profile's pedigree entries, by name, as the MRCA choices.
    void LoadAncestorList(qint64 /*profileId*/) {}
};
