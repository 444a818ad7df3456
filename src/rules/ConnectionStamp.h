#pragma once

#include <QtGlobal>

// Tells a cache of table rows whether it may still be used: it is current while the same
// connection is open and no row has been inserted, changed or deleted on it since the
// stamp was taken. A database switch, a restore or any write (from either thread) makes
// it stale, so a cache built on it never needs to be told about writers it does not know.
class ConnectionStamp
{
public:
    // The state of the open connection now; an invalid stamp when none is open.
    static ConnectionStamp now();

    bool isValid() const { return m_connection != 0; }
    bool operator==(const ConnectionStamp& other) const
    {
        return m_connection == other.m_connection && m_changes == other.m_changes;
    }
    bool operator!=(const ConnectionStamp& other) const { return !(*this == other); }
    // Same connection, whatever was written since.
    bool sameConnection(const ConnectionStamp& other) const { return m_connection == other.m_connection; }
    // The rows this connection has inserted, changed or deleted since it opened.
    qint64 changes() const { return m_changes; }

private:
    quintptr m_connection = 0; // a number given to each connection once, never reused
    qint64 m_changes = -1;
};
