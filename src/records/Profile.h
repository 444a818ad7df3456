#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One kit key of a profile: the identifier under which one source knows the tested person.
// Built as ProfileKey{id, profileId, key, sourceName}. It stays an aggregate because C++
// allows a member named like its class only in a class without declared constructors.
struct ProfileKey
{
    qint64 Id = -1;
    qint64 ProfileId = -1;
    QString ProfileKey;
    QString SourceName;
};

// One tested person (a row of Profiles). An Id below 1 means no profile.
class Profile
{
public:
    Profile() { Constructor(); }
    void Constructor();

    // The GedcomId column of the profile's row, found by Id (by name only for a profile
    // without an id, so two profiles of one name cannot write into each other); -1 when
    // there is no row. The value is not kept in the record.
    qint64 GedcomId() const;
    // A failure is reported; nothing is written when there is no row.
    void setGedcomId(qint64 value);

    QVector<ProfileKey> ProfileKeys;
    qint64 Id = -1;
    QString ProfileName;
    QStringList Surnames;
    qint64 RelativeId = -1;
};
