#pragma once

// A stretch of one chromosome whose segments count as false positives, for one profile.
class FalsePositive
{
public:
    // Positions are given in base pairs and held in megabases.
    FalsePositive(qint64 chr, qint64 profileId, double startBasePairs, double endBasePairs, qint64 id)
        : Chr(chr), StartPoint(startBasePairs / 1000000.0), EndPoint(endBasePairs / 1000000.0), ProfileId(profileId),
          Id(id)
    {
    }

    // Inserts the region as a new row (megabases); the record's Id is not updated. False
    // after a failure, which is reported.
    bool AddToDatabase() const;

    qint64 Chr = 0;
    double StartPoint = 0;
    double EndPoint = 0;
    qint64 ProfileId = -1;
    qint64 Id = -1;
};
