/*
 * Takes the connection's opening number and the current profile at construction, then compares
 * them with the present ones on request.
 */
#include "shared/WritesFor.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/RecordAccess.h"

namespace {

quint64 openingNow()
{
    const App& a = app();
    return a.db && a.isConnected ? a.db->opening() : 0;
}

} // namespace

WritesFor::WritesFor() : m_opening(openingNow()), m_profile(Globals::CurrentProfileId()) {}

bool WritesFor::connectionHolds() const
{
    // 0 means no open connection, so two closed states never match.
    return m_opening != 0 && openingNow() == m_opening;
}

bool WritesFor::holds() const
{
    return connectionHolds() && Globals::CurrentProfileId() == m_profile;
}
