#pragma once

#include <QString>

// The web pages the About page opens, one place to change them. They are the program's
// own settings, not the user's.
namespace WebAddresses {

inline QString Website() { return QStringLiteral("https://kinloom.example.org/"); }
inline QString UserGuide() { return QStringLiteral("https://kinloom.example.org/guide/"); }
inline QString Videos() { return QStringLiteral("https://kinloom.example.org/videos/"); }
inline QString UsersGroup() { return QStringLiteral("https://kinloom.example.org/users-group/"); }
inline QString Download() { return QStringLiteral("https://kinloom.example.org/download/"); }
inline QString Donation() { return QStringLiteral("https://kinloom.example.org/donate/"); }

} // namespace WebAddresses
