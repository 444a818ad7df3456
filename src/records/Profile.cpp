/*
 * Keeps a profile's GedcomId in its database row rather than in the record: getter and setter find
 * the row through the same helper and go back to the database at each call.
 */
#include "records/Profile.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/RowWriter.h"

namespace {

std::unique_ptr<RowSet> profileRow(const Profile& p, DbError* error)
{
    if (p.Id >= 1)
        return Globals::ToProfile(QString::number(p.Id), 5, error);
    return Globals::ToProfile(p.ProfileName, 0, error);
}

} // namespace

void Profile::Constructor()
{
    Id = -1;
    ProfileName.clear();
    Surnames.clear();
}

qint64 Profile::GedcomId() const
{
    auto row = profileRow(*this, nullptr);
    return row ? row->integer(QStringLiteral("GedcomId")) : -1;
}

void Profile::setGedcomId(qint64 value)
{
    DbError e;
    auto row = profileRow(*this, &e);
    // Written by the row's own Id, because a profile found by name has no usable Id in the record.
    if (!e.failed() && row)
        e = Rows::update(QStringLiteral("Profiles"), row->integer(QStringLiteral("Id")),
                         {{QStringLiteral("GedcomId"), value}});
    if (e.failed())
        Globals::myDatabaseException(QStringLiteral("Profile/Set"), e, false);
}
