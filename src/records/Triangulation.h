#pragma once

#include <QString>

#include <memory>

class RowSet;
struct DbError;

// A link between two relatives (a row of Triangulations): chromosome 0 records only that
// they are in common with each other (ICW); any other chromosome a triangulated segment.
class Triangulation
{
public:
    Triangulation() { Constructor(); }
    void Constructor();

    // Resolves unknown sides from their keys, then inserts the link, widens a stored segment
    // of the pair, or drops it (a side unknown, one relative twice, the ICW link already
    // stored, or a failure). The pair is unordered: both orders are looked up.
    bool AddToDatabase();
    // The same, but a failure goes to *failure unreported, so a caller that holds the
    // link inside its own transaction can roll all of it back and report once.
    bool AddToDatabase(DbError* failure);
    // Widens the first stored segment of the rows that overlaps this one and deletes rows
    // linking a relative with itself. True when a row was widened. A failure is reported,
    // gives False and sets *failed, so it is not taken for "no row found".
    bool UpdateDatabase(std::unique_ptr<RowSet> rows, bool* failed = nullptr);
    // The record as the import log's record text: keys, source, chromosome, positions and cM
    // joined by "~", which the log writes as one CSV field each, so no line end is part of it.
    QString toLine() const;

    qint64 r1 = -1;
    qint64 r2 = -1;
    qint64 MatchSource = -1;
    qint64 Chr = 0;
    double StartPoint = 0;
    double EndPoint = 0;
    QString ErrorMsg;
    QString r1MatchKey;
    QString r2MatchKey;
    double cMs = 0;

private:
    // AddToDatabase without its reporting.
    bool add(DbError* failure, QString* tag);
    // UpdateDatabase without its reporting: a failure goes to error.
    bool widen(RowSet& rows, DbError* error);
    // The lookup and the write as one transaction; a failure goes to error and tag.
    bool write(DbError* error, QString* tag);
};
