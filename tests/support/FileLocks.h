#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace FileLocks {

// Whether the kernel's list of record locks (/proc/locks) holds one of the process on the
// file. SQLite's locks are POSIX record locks; the list names each by its owner's pid and
// the file's inode.
inline bool held(const QString& path, qint64 pid = QCoreApplication::applicationPid())
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    QFile list(QStringLiteral("/proc/locks"));
    if (!list.open(QIODevice::ReadOnly))
        return false;
    // "1: POSIX  ADVISORY  READ 1234 fd:01:5678 1073741826 1073742335"; a waiter's line
    // has "->" after the number.
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) == "->")
            continue;
        const QByteArray inode = fields.at(5).mid(fields.at(5).lastIndexOf(':') + 1);
        if (fields.at(4).toLongLong() == pid && inode.toULongLong() == static_cast<qulonglong>(st.st_ino))
            return true;
    }
    return false;
}

// The open database's file and the shared memory of its log, both locked by this process.
inline void expectDatabaseLocked(const QString& file, const char* after)
{
    EXPECT_TRUE(held(file)) << "database, after " << after;
    EXPECT_TRUE(held(file + QStringLiteral("-shm"))) << "shared memory, after " << after;
}

} // namespace FileLocks
