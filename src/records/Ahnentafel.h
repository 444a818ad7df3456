#pragma once

#include <QString>

// One person of a relative's family tree (a row of Ahnentafel), numbered 1 for the
// relative, 2n for the father and 2n+1 for the mother of n.
class Ahnentafel
{
public:
    Ahnentafel() { Constructor(); }
    void Constructor();

    // Cleans the names and places and writes the relative's line for number Seq: the row
    // it has there is updated, otherwise one is inserted. Returns that row's id, or -1 when
    // nothing was written (Seq below 1, or a failure: ErrMsg then says why, and the failure
    // is reported, to the import log while an import runs).
    qint64 AddtoDatabase(qint64 relativeId);
    // "Smith, John b. 1850 d. 1900": surname first, years only when given.
    QString toAncestorString() const;

    qint64 Seq = -1;
    QString Surname;
    qint64 Died = 0;
    QString BirthPlace;
    QString DeathPlace;
    qint64 Born = 0;
    qint64 RelativeId = -1;
    QString ErrMsg;
    QString GivenName;
    QString Name;
};
