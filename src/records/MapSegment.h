#pragma once

#include <QColor>
#include <QString>

// A stretch of one chromosome of a profile attributed to the group of one ancestral couple
// on one side: stored (a row of Segments, Id its row's id) or derived for display (Id -1).
class MapSegment
{
public:
    virtual ~MapSegment() = default;

    QString Grp;
    qint64 Generation = 0;
    qint64 Chr = 0;
    double StartPoint = 0;
    double EndPoint = 0;
    QString Side;
    QString MaternalMRCA;
    QString PaternalMRCA;
    QString Notes;
    qint64 ProfileId = 0;
    qint64 Layer = 0;
    bool isConfirmed = false;
    bool isPermanent = false;
    bool isFalsePositive = false;
    bool CrossesCentrometre = false;
    qint64 Id = -1;

    // The group's colour (Globals::GetGroupColor of Grp and Generation).
    QColor SegmentColor() const;

    // Stores the segment for the current profile: widens the first stored row of the group
    // (id -1) or the row of that id that it overlaps on the same chromosome and side, or
    // adds a row. The id of the row that holds it; -1 without a current profile; 0 after a
    // database error, which is reported.
    virtual qint64 AddToDatabase(qint64 id);
};
