/*
 * Resolves and compares paths, tells what a path names, and writes bytes to a descriptor so that a
 * failure keeps its reason. Separators are converted before a path is used, and names are encoded
 * to bytes for system calls. No state is kept; the error number writeWhole returns can go to
 * failureWords.
 */
#include "shared/Paths.h"

#include "app/TemporaryCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace Paths {

QString canonical(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(QDir::fromNativeSeparators(path));
    const QString c = info.canonicalFilePath();
    if (!c.isEmpty())
        return c;
    // canonicalFilePath is empty for a missing file, so the folder is resolved alone: with /link
    // pointing to /data, /link/new.db becomes /data/new.db. cleanPath drops the doubled slash when
    // the folder is the root.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName());
}

bool same(const QString& a, const QString& b)
{
    return !a.isEmpty() && canonical(a) == canonical(b);
}

} // namespace Paths

namespace Paths {

QString existingFolder(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QFileInfo info(QDir::fromNativeSeparators(folder));
    return info.isDir() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
}

} // namespace Paths

namespace Paths {

Kind kindOf(const QString& path)
{
    struct stat st;
    // A stat that fails for any cause counts as missing, a dangling link included.
    if (path.isEmpty() || ::stat(QFile::encodeName(QDir::fromNativeSeparators(path)).constData(), &st) != 0)
        return Kind::Missing;
    if (S_ISREG(st.st_mode))
        return Kind::Regular;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    if (S_ISFIFO(st.st_mode))
        return Kind::NamedPipe;
    if (S_ISSOCK(st.st_mode))
        return Kind::Socket;
    return Kind::Device;
}

QString kindWords(Kind kind)
{
    switch (kind) {
    case Kind::Folder: return QStringLiteral("a folder");
    case Kind::NamedPipe: return QStringLiteral("a named pipe");
    case Kind::Device: return QStringLiteral("a device");
    case Kind::Socket: return QStringLiteral("a socket");
    case Kind::Missing:
    case Kind::Regular: break;
    }
    return {};
}

bool leavesRoomForJournals(const QString& path)
{
    const QFileInfo info(QDir::fromNativeSeparators(path));
    const long limit = ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    if (limit <= 0)
        return true;
    // The limit counts bytes, so encoded sizes are added: with a limit of 255 and a longest suffix
    // of 8, a 247-byte name just fits.
    qsizetype longest = 0;
    for (const QString& suffix : TemporaryCopy::JournalSuffixes())
        longest = std::max(longest, QFile::encodeName(suffix).size());
    return QFile::encodeName(info.fileName()).size() + longest <= limit;
}

} // namespace Paths

QString Paths::failureWords(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("the disk is full");
    case EROFS: return QStringLiteral("the disk is read-only");
    default: return qt_error_string(error);
    }
}

int Paths::writeWhole(int fd, const char* data, qsizetype size)
{
    // If 60 of 100 bytes are taken, the next round offers the other 40 and gets the reason for a
    // refusal. Bytes already written stay written after a failure.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno, hence the fixed ENOSPC.
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}
