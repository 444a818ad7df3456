#pragma once

#include "records/Relative.h"

#include <QDateTime>
#include <QHash>
#include <QString>

class UserOptions;

// One shared DNA segment between a profile and a relative (a row of Matches). A line may
// name two people (sides 1 and 2); the orientation fields say which profile and relative
// the writer methods act on. Every method leaves its outcome word in ErrorMsg.
class Match
{
public:
    // The members start at the values Constructor() gives; only the clock is read here, in
    // universal time (the same moment, without a look at the time zone for every record).
    Match() : Date_Added(QDateTime::currentDateTimeUtc()) {}
    void Constructor();

    // ProfileId, RelativeId, Side and Chr run together: "-1-1?0" for a new record.
    QString ToString() const;
    // Widens an overlapping stored segment of the same source (or of the combined one)
    // instead of storing a repeat; for a relative of the combined source it merges instead.
    bool IsDuplicate();
    // Stores the segment as a new row, writing its relative first when needed.
    bool AddMatchToDatabase();
    // The same with the options and the current profile's id as given (the import thread
    // passes its job's copies). Without summarize the relative's shared-cM summary is left
    // to the caller, which recomputes it once the relative's last segment is in.
    bool AddMatchToDatabase(const UserOptions& options, qint64 currentProfileId, bool summarize);
    // The same, with the stored names of relatives already read by the caller (by id): a
    // name found there is not read again, one read is kept there, and a relative written
    // on the way is read afresh. The caller keeps them only while no one else can write.
    bool AddMatchToDatabase(const UserOptions& options, qint64 currentProfileId, bool summarize,
                            QHash<qint64, QString>* storedNames);
    // Folds the segment into the first overlapping stored one, whatever its source.
    bool MatchMerged();
    // The line's two people as a triangulation (or ICW) record.
    bool AddTriangulation();

    qint64 MatchId = -1;
    qint64 ProfileId = -1;
    qint64 RelativeId = -1;
    qint64 Chr = 0;
    double Start_Point = 0;
    double End_Point = 0;
    double cMS = 0;
    qint64 SNPs = 0;
    QString Match_Notes;
    bool isHidden = false;
    QString MatchKey;
    qint64 MatchSource = -1;
    QDateTime Date_Added;
    QString MRCA_Maternal;
    QString MRCA_Paternal;
    QString Side = QStringLiteral("?");
    QString ProfileName;
    QString RelativeName;
    QString Grp;
    QString ErrorMsg;
    qint64 ProfileId2 = -1;
    QString ProfileName2;
    QString MatchKey2;
    QString RelativeName2;
    QString MatchKey1;
    QString ProfileName1;
    QString RelativeName1;
    qint64 ProfileId1 = -1;
    Relative RelativeData;
    bool RelativeDataChanged = false;
};
