#pragma once

#include <QtGlobal>

// What a long read that lets the window's input in writes for: the program's connection
// open as it began and the profile current then. Input taken while the read yields may
// open another database or choose another profile; the read then drops its writes rather
// than make them for the other one (or into the other file).
class WritesFor
{
public:
    // The connection open now and the profile current now.
    WritesFor();

    qint64 profileId() const { return m_profile; }
    // The same connection is still open.
    bool connectionHolds() const;
    // The same connection is open and the same profile current.
    bool holds() const;

private:
    quint64 m_opening = 0;
    qint64 m_profile = -1;
};
