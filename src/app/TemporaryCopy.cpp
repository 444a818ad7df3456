#include "app/TemporaryCopy.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include <sys/stat.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The copies of this process that are under way, which a clean-up before another copy
// must leave alone.
QSet<QString>& underWay()
{
    static QSet<QString> paths;
    return paths;
}

// A line of the note: the process id, the device of the copy's folder when the copy was
// noted, and the copy's path; for an original kept aside, the file it was kept for. Notes
// of older versions hold no device.
struct NoteLine
{
    qint64 pid = 0;
    QString path;
    std::optional<quint64> device;
    QString keptFor;
};

// Marks the line of an original kept aside. An older version reads the rest of such a line
// as a path that is not one of a copy, and leaves the file alone.
const QString& keptMark()
{
    static const QString mark = QStringLiteral("kept-aside");
    return mark;
}

// The device the folder is on, none when it cannot be looked at (missing, unreadable).
std::optional<quint64> deviceOf(const QString& folder)
{
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return std::nullopt;
    return static_cast<quint64>(st.st_dev);
}

QList<NoteLine> readNote()
{
    QList<NoteLine> lines;
    QString text;
    if (!QFile::exists(TemporaryCopy::NoteFile()) || !TextFile::read(TemporaryCopy::NoteFile(), &text))
        return lines;
    for (const QString& line : TextFile::splitLines(text)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        const qint64 pid = tab > 0 ? line.left(tab).toLongLong(&ok) : 0;
        if (!ok || pid <= 0 || tab + 1 >= line.size())
            continue;
        // A path is absolute: a field of digits before it is the device.
        NoteLine l{pid, line.mid(tab + 1), std::nullopt, {}};
        if (const qsizetype second = line.indexOf(QLatin1Char('\t'), tab + 1); second > tab + 1) {
            bool isDevice = false;
            const quint64 device = line.mid(tab + 1, second - tab - 1).toULongLong(&isDevice);
            if (isDevice && second + 1 < line.size()) {
                l.device = device;
                l.path = line.mid(second + 1);
            }
        }
        // The kept original's name ends as a copy's does; the file it was kept for follows.
        if (l.path.startsWith(keptMark() + QLatin1Char('\t'))) {
            static const QRegularExpression kept(QStringLiteral("^(.*?\\.kln-copy-[a-z0-9]{6}\\.tmp)\t(.+)$"));
            const QRegularExpressionMatch m = kept.match(l.path.mid(keptMark().size() + 1));
            if (!m.hasMatch())
                continue;
            l.path = m.captured(1);
            l.keptFor = m.captured(2);
        }
        lines << l;
    }
    return lines;
}

bool writeNote(const QList<NoteLine>& lines, QString* error)
{
    if (lines.isEmpty()) {
        if (!QFile::exists(TemporaryCopy::NoteFile()))
            return true;
        QFile f(TemporaryCopy::NoteFile());
        if (f.remove())
            return true;
        if (error)
            *error = f.errorString();
        return false;
    }
    QString text;
    for (const NoteLine& l : lines) {
        text += QString::number(l.pid) + QLatin1Char('\t');
        if (l.device)
            text += QString::number(*l.device) + QLatin1Char('\t');
        if (!l.keptFor.isEmpty())
            text += keptMark() + QLatin1Char('\t') + l.path + QLatin1Char('\t') + l.keptFor + QLatin1Char('\n');
        else
            text += l.path + QLatin1Char('\n');
    }
    return TextFile::write(TemporaryCopy::NoteFile(), text, error);
}

qint64 ownPid()
{
    return QCoreApplication::applicationPid();
}

bool processRuns(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void removeWithJournals(const QString& path)
{
    QFile::remove(path);
    for (const QString& suffix : TemporaryCopy::JournalSuffixes())
        QFile::remove(path + suffix);
}

// Notes the copy as the original kept aside for the file, or (with an empty file) as a copy
// like any other, which a start removes.
bool markKept(const QString& path, const QString& keptFor, QString* error)
{
    QList<NoteLine> lines = readNote();
    for (NoteLine& l : lines)
        if (l.path == path)
            l.keptFor = keptFor;
    return writeNote(lines, error);
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Writes the file's data, or the names in a folder, to the disk.
bool syncToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void dropFromNote(const QString& path)
{
    QList<NoteLine> lines = readNote();
    lines.removeIf([&](const NoteLine& l) { return l.path == path; });
    writeNote(lines, nullptr);
}

QString randomTag()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return tag;
}

// The part of the copy's name taken from the destination's: the whole name where the
// folder allows it, else cut on a character boundary, so that the marks that make the
// name ours, and the journal SQLite keeps beside the copy while it checks it, fit within
// the folder's limit on a name's bytes.
QString namePart(const QFileInfo& target)
{
    const QString name = target.fileName();
    const long limit = ::pathconf(QFile::encodeName(target.absolutePath()).constData(), _PC_NAME_MAX);
    if (limit <= 0)
        return name;
    qsizetype journal = 0;
    for (const QString& suffix : TemporaryCopy::JournalSuffixes())
        journal = std::max(journal, suffix.size());
    const qsizetype marks = QByteArray(".").size() + QByteArray(".kln-copy-xxxxxx.tmp").size() + journal;
    const qsizetype room = std::max<qsizetype>(limit - marks, 1);
    QByteArray bytes = QFile::encodeName(name);
    if (bytes.size() <= room)
        return name;
    qsizetype cut = room;
    while (cut > 1 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return QFile::decodeName(bytes);
}

// Whether the copy's folder is the one it was written in: there, and on the device noted
// with it. An empty mount point, with the drive taken away, is a folder of another device.
bool onItsDrive(const NoteLine& l)
{
    const QString folder = QFileInfo(l.path).absolutePath();
    if (!l.device)
        return QDir(folder).exists();
    const std::optional<quint64> now = deviceOf(folder);
    return now && *now == *l.device;
}

// Whether nothing of a noted copy is left: its file and journals are gone from its folder
// on its drive. A folder that is not there, or is not on the noted drive (a removable
// drive taken away, its mount point left), tells nothing.
bool goneFromDisk(const NoteLine& l)
{
    if (!onItsDrive(l))
        return false;
    const QString& path = l.path;
    auto there = [](const QString& p) { return QFileInfo(p).exists() || QFileInfo(p).isSymLink(); };
    if (there(path))
        return false;
    for (const QString& suffix : TemporaryCopy::JournalSuffixes())
        if (there(path + suffix))
            return false;
    return true;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

QString TemporaryCopy::NoteFile()
{
    return QDir(App::GetDefaultFolder()).filePath(QStringLiteral("KLNCopies.txt"));
}

const QStringList& TemporaryCopy::JournalSuffixes()
{
    static const QStringList suffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return suffixes;
}

bool TemporaryCopy::IsCopyName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.kln-copy-[a-z0-9]{6}\\.tmp$"));
    return pattern.match(fileName).hasMatch();
}

bool TemporaryCopy::noteNewName(const QString& destination, QString* error)
{
    const QFileInfo target(destination);
    if (!target.absoluteDir().exists())
        return fail(error, QStringLiteral("The folder of the destination does not exist."));
    const QString part = namePart(target);
    QString path;
    do {
        path = target.absoluteDir().filePath(QStringLiteral(".") + part + QStringLiteral(".kln-copy-") + randomTag() +
                                             QStringLiteral(".tmp"));
    } while (QFileInfo::exists(path));

    QList<NoteLine> lines = readNote();
    lines << NoteLine{ownPid(), path, deviceOf(target.absolutePath())};
    QString reason;
    if (!writeNote(lines, &reason))
        return fail(error, QStringLiteral("The copy could not be noted in ") + QDir::toNativeSeparators(NoteFile()) +
                               QStringLiteral(": ") + reason);
    m_path = path;
    underWay().insert(path);
    return true;
}

void TemporaryCopy::forget()
{
    underWay().remove(m_path);
    dropFromNote(m_path);
    m_path.clear();
}

bool TemporaryCopy::create(const QString& destination, QString* error)
{
    if (!noteNewName(destination, error))
        return false;
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // Whatever stands at that name now is not ours to remove.
        forget();
        return fail(error, QStringLiteral("No temporary file could be made beside the destination: ") +
                               m_file.errorString());
    }
    return true;
}

bool TemporaryCopy::keepAside(const QString& file, QString* error)
{
    if (!noteNewName(file, error))
        return false;
    const QString original = QFileInfo(file).absoluteFilePath();
    const QByteArray from = QFile::encodeName(original);
    const QByteArray to = QFile::encodeName(m_path);
    // A second name for the same file costs nothing and leaves the file in its place
    // throughout; a drive without hard links gets a copy. Until it is whole it is noted as
    // any copy is, which a start removes; a start puts back only a whole original.
    bool kept = ::link(from.constData(), to.constData()) == 0;
    const int linkError = errno;
    if (!kept)
        kept = QFile::copy(file, m_path) && syncToDisk(m_path);
    QString reason = QString::fromLocal8Bit(std::strerror(linkError));
    if (kept) {
        syncToDisk(QFileInfo(original).absolutePath());
        kept = markKept(m_path, original, &reason);
    }
    if (kept) {
        m_keptFor = original;
        return true;
    }
    QFile::remove(m_path);
    forget();
    return fail(error, QStringLiteral("The file to be replaced could not be kept aside: ") + reason);
}

void TemporaryCopy::keepForNextStart()
{
    m_moved = true;
    underWay().remove(m_path);
    m_path.clear();
}

void TemporaryCopy::release()
{
    m_moved = true;
    forget();
}

bool TemporaryCopy::moveOver(const QString& destination, QString* error)
{
    m_file.close();
    const QString target = QFileInfo(destination).absoluteFilePath();
    // Its log and shared memory are another program's while it has the file open: removed,
    // the two programs would write one database through two logs.
    if (Database::openInAnotherProgram(target))
        return fail(error, QStringLiteral("%1 is open in another program, so it was not replaced.")
                               .arg(QDir::toNativeSeparators(target)));
    for (const QString& suffix : JournalSuffixes())
        QFile::remove(target + suffix);
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(m_path).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec)
        return fail(error, QStringLiteral("The copy could not be moved into place: ") + QString::fromStdString(ec.message()));
    m_moved = true;
    return true;
}

TemporaryCopy::~TemporaryCopy()
{
    drop();
}

void TemporaryCopy::drop()
{
    if (m_path.isEmpty())
        return;
    m_file.close();
    if (!m_moved) {
        // No longer an original to put back: the file in its place has been opened, or
        // never replaced it.
        if (!m_keptFor.isEmpty())
            markKept(m_path, QString(), nullptr);
        removeWithJournals(m_path);
    }
    underWay().remove(m_path);
    dropFromNote(m_path);
    m_path.clear();
}

void TemporaryCopy::RemoveLeftovers()
{
    const QList<NoteLine> lines = readNote();
    if (lines.isEmpty())
        return;
    QList<NoteLine> kept;
    for (const NoteLine& l : lines) {
        if (underWay().contains(l.path) || (l.pid != ownPid() && processRuns(l.pid)) || !l.keptFor.isEmpty()) {
            kept << l;
            continue;
        }
        // The note names the file, the name says it is a copy of ours: both must hold.
        if (!IsCopyName(QFileInfo(l.path).fileName()))
            continue;
        // Noted until it is known to be gone: a copy on a drive that is away, or one that
        // could not be removed, is removed at a later start. What stands at its name on
        // another drive is not the copy.
        if (onItsDrive(l))
            removeWithJournals(l.path);
        if (!goneFromDisk(l))
            kept << l;
    }
    writeNote(kept, nullptr);
}

QStringList TemporaryCopy::PutBackKeptAside()
{
    QStringList told;
    const QList<NoteLine> lines = readNote();
    if (std::none_of(lines.cbegin(), lines.cend(), [](const NoteLine& l) { return !l.keptFor.isEmpty(); }))
        return told;
    QList<NoteLine> kept;
    for (const NoteLine& l : lines) {
        if (l.keptFor.isEmpty() || underWay().contains(l.path) || (l.pid != ownPid() && processRuns(l.pid))) {
            kept << l;
            continue;
        }
        if (!IsCopyName(QFileInfo(l.path).fileName()))
            continue;
        // A drive that is away is looked at again at a later start.
        if (!onItsDrive(l)) {
            kept << l;
            continue;
        }
        const QString shown = QDir::toNativeSeparators(l.keptFor);
        if (!QFileInfo(l.path).isFile()) {
            if (!goneFromDisk(l))
                kept << l;
            continue;
        }
        // Killed before anything was renamed over it: the original is still in its place.
        if (sameFile(l.path, l.keptFor)) {
            QFile::remove(l.path);
            if (!goneFromDisk(l))
                kept << l;
            continue;
        }
        if (Database::openInAnotherProgram(l.keptFor)) {
            told << QStringLiteral("The restore of %1 did not finish, and the database as it was before it cannot be "
                                   "put back while another program has the file open: it is kept as %2 and put back "
                                   "at the next start.")
                        .arg(shown, QDir::toNativeSeparators(l.path));
            kept << l;
            continue;
        }
        // The journals beside the file belong to the copy that never opened.
        for (const QString& suffix : JournalSuffixes())
            QFile::remove(l.keptFor + suffix);
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(l.path).toStdString(), QFile::encodeName(l.keptFor).toStdString(), ec);
        if (ec) {
            told << QStringLiteral("The restore of %1 did not finish, and the database as it was before it could not "
                                   "be put back (%2): it is kept as %3 and put back at the next start.")
                        .arg(shown, QString::fromStdString(ec.message()), QDir::toNativeSeparators(l.path));
            kept << l;
            continue;
        }
        syncToDisk(QFileInfo(l.keptFor).absolutePath());
        told << QStringLiteral("The restore of %1 did not finish: the database as it was before the restore is back "
                               "in its place.")
                    .arg(shown);
    }
    writeNote(kept, nullptr);
    return told;
}
