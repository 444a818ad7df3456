#include "app/TemporaryCopy.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/Paths.h"
#include "shared/TextFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include <sys/stat.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

namespace {

// The copies of this process that are under way, which a clean-up before another copy
// must leave alone.
QSet<QString>& underWay()
{
    static QSet<QString> paths;
    return paths;
}

// A line of the note: the process id with the mark of that process's start, the device of
// the copy's folder when the copy was noted, and the copy's path; for an original kept
// aside, the file it was kept for; for a damaged file kept aside, the same, marked as such.
// Notes of older versions hold no start and no device.
struct NoteLine
{
    qint64 pid = 0;
    QString started;
    QString path;
    std::optional<quint64> device;
    QString keptFor;
    bool damaged = false;
};

// Marks the line of an original kept aside. An older version reads the rest of such a line
// as a path that is not one of a copy, and leaves the file alone.
const QString& keptMark()
{
    static const QString mark = QStringLiteral("kept-aside");
    return mark;
}

// Marks the line of a damaged file kept aside under a plain name, which no start puts back.
const QString& damagedMark()
{
    static const QString mark = QStringLiteral("damaged-aside");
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
        const QString process = tab > 0 ? line.left(tab) : QString();
        const qsizetype colon = process.indexOf(QLatin1Char(':'));
        bool ok = false;
        const qint64 pid = (colon < 0 ? process : process.left(colon)).toLongLong(&ok);
        if (!ok || pid <= 0 || tab + 1 >= line.size())
            continue;
        // A path is absolute: a field of digits before it is the device.
        NoteLine l{pid, colon < 0 ? QString() : process.mid(colon + 1), line.mid(tab + 1), std::nullopt, {}};
        if (const qsizetype second = line.indexOf(QLatin1Char('\t'), tab + 1); second > tab + 1) {
            bool isDevice = false;
            const quint64 device = line.mid(tab + 1, second - tab - 1).toULongLong(&isDevice);
            if (isDevice && second + 1 < line.size()) {
                l.device = device;
                l.path = line.mid(second + 1);
            }
        }
        // "<mark>\t<kept file>\t<the file it was kept for>", the kept file's name as the mark's pattern says.
        const auto keptAs = [&l](const QString& mark, const QRegularExpression& name) {
            const QRegularExpressionMatch m = name.match(l.path.mid(mark.size() + 1));
            if (!m.hasMatch())
                return false;
            l.path = m.captured(1);
            l.keptFor = m.captured(2);
            return true;
        };
        // The kept original's name ends as a copy's does; the file it was kept for follows.
        if (l.path.startsWith(keptMark() + QLatin1Char('\t'))) {
            static const QRegularExpression kept(QStringLiteral("^(.*?\\.kln-copy-[a-z0-9]{6}\\.tmp)\t(.+)$"));
            if (!keptAs(keptMark(), kept))
                continue;
        } else if (l.path.startsWith(damagedMark() + QLatin1Char('\t'))) {
            static const QRegularExpression damaged(QStringLiteral("^(.*? \\(damaged [^)\t]*\\)[^/\t]*)\t(.+)$"));
            if (!keptAs(damagedMark(), damaged))
                continue;
            l.damaged = true;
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
        text += QString::number(l.pid);
        if (!l.started.isEmpty())
            text += QLatin1Char(':') + l.started;
        text += QLatin1Char('\t');
        if (l.device)
            text += QString::number(*l.device) + QLatin1Char('\t');
        if (!l.keptFor.isEmpty())
            text += (l.damaged ? damagedMark() : keptMark()) + QLatin1Char('\t') + l.path + QLatin1Char('\t') +
                    l.keptFor + QLatin1Char('\n');
        else
            text += l.path + QLatin1Char('\n');
    }
    return TextFile::write(TemporaryCopy::NoteFile(), text, error);
}

qint64 ownPid()
{
    return QCoreApplication::applicationPid();
}

// A small file of the system's (/proc), which tells a size of 0 and is read to its end.
QByteArray systemFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[1024];
    const ssize_t size = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return size > 0 ? QByteArray(buffer, size) : QByteArray();
}

// What tells the process from one given the same id later, after it ended or after a
// reboot: the moment it started, in clock ticks since the boot, and the boot. Empty when the
// system does not tell (no such process).
QString startOf(qint64 pid)
{
    static const QString boot = QString::fromLatin1(systemFile("/proc/sys/kernel/random/boot_id").trimmed());
    const QByteArray text = systemFile("/proc/" + QByteArray::number(pid) + "/stat");
    // The program's name comes second, in parentheses, and may hold blanks and parentheses;
    // the start is the twentieth field after it.
    const qsizetype name = text.lastIndexOf(')');
    if (name < 0)
        return {};
    const QList<QByteArray> fields = text.mid(name + 1).simplified().split(' ');
    if (fields.size() < 20 || fields.at(19).isEmpty())
        return {};
    return QString::fromLatin1(fields.at(19)) + QLatin1Char('.') + boot;
}

const QString& ownStart()
{
    static const QString started = startOf(QCoreApplication::applicationPid());
    return started;
}

// Whether the program that wrote the line still runs. Ids are handed out again once a
// process has ended (at the latest after a reboot): under the id noted with its start, only
// a process that started at that moment of that boot is the program.
bool stillRuns(const NoteLine& l)
{
    if (!l.started.isEmpty())
        return startOf(l.pid) == l.started;
    return ::kill(static_cast<pid_t>(l.pid), 0) == 0 || errno == EPERM;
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

// The name, cut on a character boundary where needed, so that it and the marks added to it
// (bytes of them), with the journal SQLite keeps beside a database, fit within the limit of
// the folder on a name's bytes.
QString fitted(const QString& name, const QString& folder, qsizetype marks)
{
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (limit <= 0)
        return name;
    qsizetype journal = 0;
    for (const QString& suffix : TemporaryCopy::JournalSuffixes())
        journal = std::max(journal, suffix.size());
    const qsizetype room = std::max<qsizetype>(limit - marks - journal, 1);
    QByteArray bytes = QFile::encodeName(name);
    if (bytes.size() <= room)
        return name;
    qsizetype cut = room;
    while (cut > 1 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return QFile::decodeName(bytes);
}

// The part of the copy's name taken from the destination's: the whole name where the
// folder allows it, with the marks that make the name ours.
QString namePart(const QFileInfo& target)
{
    return fitted(target.fileName(), target.absolutePath(),
                  QByteArray(".").size() + QByteArray(".kln-copy-xxxxxx.tmp").size());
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

// Whether the file is a database under the program's key: its first page reads under it
// (each page carries a check only the key gives), and, asked for, it holds the tables every
// release has had. It is looked at as a file that nothing changes, so SQLite neither locks it
// nor plays into it, or removes, a journal it finds beside it: the file and its neighbours
// may be anyone's. The first page alone is whole after a kill in the middle of a commit,
// whose journal is not read here.
bool underOurKey(const QString& path, bool withTables)
{
    if (Paths::kindOf(path) != Paths::Kind::Regular || QFileInfo(path).size() == 0)
        return false;
    const QByteArray uri = "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding("/") +
                           "?immutable=1";
    const QByteArray key = App::DatabaseKey();
    sqlite3* db = nullptr;
    bool ours = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
                sqlite3_key(db, key.constData(), static_cast<int>(key.size())) == SQLITE_OK;
    const char* sql = withTables ? "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name COLLATE NOCASE "
                                   "IN ('Profiles', 'Relatives', 'Matches', 'Settings')"
                                 : "PRAGMA schema_version";
    sqlite3_stmt* stmt = nullptr;
    ours = ours && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW &&
           (!withTables || sqlite3_column_int64(stmt, 0) == 4);
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return ours;
}

// Whether the line is one a restore of the program wrote: the original kept aside under the
// program's temporary name for that very file, in its folder, a database of the program, and
// the file in its place one too, or gone. The note is a plain file anyone may write: a line
// naming any other file is never acted on.
bool keptByRestore(const NoteLine& l)
{
    const QFileInfo copy(l.path), target(l.keptFor);
    if (!copy.isAbsolute() || !target.isAbsolute() ||
        QDir::cleanPath(copy.absolutePath()) != QDir::cleanPath(target.absolutePath()))
        return false;
    static const QRegularExpression tag(QStringLiteral("^\\.kln-copy-[a-z0-9]{6}\\.tmp$"));
    const QString name = QStringLiteral(".") + namePart(target);
    if (!copy.fileName().startsWith(name) || !tag.match(copy.fileName().mid(name.size())).hasMatch())
        return false;
    // The copy is the database as it was, untouched since; the file in place may be the
    // restored copy as a kill in the middle of its first writes left it.
    return underOurKey(l.path, true) && (Paths::kindOf(l.keptFor) == Paths::Kind::Missing || underOurKey(l.keptFor, false));
}

// A plain name beside the file for the database a restore kept aside for it, which the user
// finds and opens as any database: the file's name with what it is ("kept", "damaged") and
// the time it was kept, and a number after the first.
QString plainName(const QString& file, int number, const QString& what = QStringLiteral("kept"))
{
    const QFileInfo info(file);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    QString mark = QStringLiteral(" (") + what + QLatin1Char(' ') +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmm"));
    if (number > 1)
        mark += QStringLiteral(", ") + QString::number(number);
    mark += QLatin1Char(')');
    const QString base = fitted(dot > 0 ? name.left(dot) : name, info.absolutePath(),
                                QFile::encodeName(mark + suffix).size());
    return info.absoluteDir().filePath(base + mark + suffix);
}

// Gives the file a second name and drops the first, never over a file that has that name:
// 0 when done, else the system's error number.
int renameToNew(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a hard link cannot replace a file; without those, a
    // rename that nothing can race on a user's own folder.
    if (::link(source.constData(), target.constData()) == 0)
        return ::unlink(source.constData()) == 0 ? 0 : errno;
    if (errno == EEXIST)
        return EEXIST;
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

// Whether the line names a damaged file kept aside as a restore of the program keeps it: under
// a plain name for that file, in its folder. The note is a plain file anyone may write.
bool damagedAsideOf(const NoteLine& l)
{
    const QFileInfo aside(l.path), target(l.keptFor);
    if (!aside.isAbsolute() || !target.isAbsolute() ||
        QDir::cleanPath(aside.absolutePath()) != QDir::cleanPath(target.absolutePath()))
        return false;
    const QString name = target.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QRegularExpression pattern(QStringLiteral("^(.+) \\(damaged \\d{4}-\\d{2}-\\d{2} \\d{4}(, \\d+)?\\)") +
                                     QRegularExpression::escape(dot > 0 ? name.mid(dot) : QString()) +
                                     QStringLiteral("$"));
    const QRegularExpressionMatch m = pattern.match(aside.fileName());
    return m.hasMatch() && base.startsWith(m.captured(1));
}

// A damaged file kept aside and still in its place (never replaced, or put back): its
// second names go, and a journal file found under the second name alone (a kill came between
// the steps that name it) goes back beside the file, so that the file and its log stay
// together under one name. A journal under both names that are not one file is the keeping's
// own copy when `copiesAreOurs`, else nothing is known of it, and the names kept aside stay.
// True when nothing is left under the second names.
bool settleInPlace(const QString& aside, const QString& file, bool copiesAreOurs)
{
    auto there = [](const QString& p) { return QFileInfo::exists(p) || QFileInfo(p).isSymLink(); };
    bool settled = true;
    for (const QString& suffix : TemporaryCopy::JournalSuffixes()) {
        if (!there(aside + suffix))
            continue;
        if (sameFile(aside + suffix, file + suffix) || (copiesAreOurs && there(file + suffix)))
            QFile::remove(aside + suffix);
        else if (there(file + suffix) || renameToNew(aside + suffix, file + suffix) != 0)
            settled = false;
    }
    if (settled)
        QFile::remove(aside);
    syncToDisk(QFileInfo(file).absolutePath());
    return settled;
}

// What a kill left of a damaged file a restore kept aside, before anything opens the file:
// the file and its log together under one name. Once a copy has taken the file's place, the
// journal files beside it that are second names of the damaged file's go (the copy's open
// would play them into it), and the damaged file stays where it was kept; else it is settled
// in its place. Where the damaged file is kept, empty when it is in its place alone.
QString settleDamagedAside(const NoteLine& l)
{
    const QString& aside = l.path;
    const QString& file = l.keptFor;
    if (!QFileInfo(aside).isFile() || sameFile(aside, file))
        return settleInPlace(aside, file, false) ? QString() : aside;
    for (const QString& suffix : TemporaryCopy::JournalSuffixes())
        if (sameFile(aside + suffix, file + suffix))
            QFile::remove(file + suffix);
    syncToDisk(QFileInfo(file).absolutePath());
    return aside;
}

// Once the file in its place may have been opened, an original kept aside is never put over
// it again: it is kept under a plain name beside it, or under its own name when no plain
// one can be given, and is no longer noted, so no start touches it. Where it is now.
QString keepUnderPlainName(const NoteLine& l)
{
    for (int number = 1; number <= 99; ++number) {
        const QString name = plainName(l.keptFor, number);
        auto there = [](const QString& p) { return QFileInfo::exists(p) || QFileInfo(p).isSymLink(); };
        if (there(name) || std::any_of(TemporaryCopy::JournalSuffixes().cbegin(),
                                       TemporaryCopy::JournalSuffixes().cend(),
                                       [&](const QString& suffix) { return there(name + suffix); }))
            continue;
        const int refused = renameToNew(l.path, name);
        if (refused == 0) {
            syncToDisk(QFileInfo(name).absolutePath());
            return name;
        }
        if (refused != EEXIST)
            break;
    }
    return l.path;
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
    lines << NoteLine{ownPid(), ownStart(), path, deviceOf(target.absolutePath()), {}};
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

bool TemporaryCopy::keepDamagedAside(const QString& file, QString* error)
{
    const QString original = QFileInfo(file).absoluteFilePath();
    const QString folder = QFileInfo(original).absolutePath();
    // The journals first and the file last: a kill in between leaves no file under the new
    // name that lacks what its log holds.
    const QStringList suffixes = TemporaryCopy::JournalSuffixes() + QStringList{QString()};
    auto there = [](const QString& p) { return QFileInfo::exists(p) || QFileInfo(p).isSymLink(); };
    QString reason;
    for (int number = 1; number <= 99; ++number) {
        const QString name = plainName(original, number, QStringLiteral("damaged"));
        if (std::any_of(suffixes.cbegin(), suffixes.cend(), [&](const QString& suffix) { return there(name + suffix); }))
            continue;
        QList<NoteLine> lines = readNote();
        lines << NoteLine{ownPid(), ownStart(), name, deviceOf(folder), original, true};
        if (!writeNote(lines, &reason))
            return fail(error, QStringLiteral("The damaged file could not be noted in ") +
                                   QDir::toNativeSeparators(NoteFile()) + QStringLiteral(": ") + reason);
        m_path = name;
        underWay().insert(name);
        // Second names cost nothing and leave the file in its place throughout; a drive
        // without hard links gets copies.
        QStringList made;
        int refused = 0;
        for (const QString& suffix : suffixes) {
            if (!there(original + suffix))
                continue;
            const QByteArray from = QFile::encodeName(original + suffix), to = QFile::encodeName(name + suffix);
            if (::link(from.constData(), to.constData()) != 0) {
                refused = errno;
                if (refused == EEXIST || !QFile::copy(original + suffix, name + suffix) || !syncToDisk(name + suffix))
                    break;
                refused = 0;
            }
            made << name + suffix;
        }
        if (refused == 0) {
            syncToDisk(folder);
            m_keptFor = original;
            m_damaged = true;
            struct stat st;
            if (::stat(QFile::encodeName(original).constData(), &st) == 0)
                m_keptFile = {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
            return true;
        }
        for (const QString& m : made)
            QFile::remove(m);
        forget();
        reason = QString::fromLocal8Bit(std::strerror(refused));
        if (refused != EEXIST)
            break;
    }
    if (reason.isEmpty())
        reason = QStringLiteral("every name for it is taken");
    return fail(error, QStringLiteral("The damaged file could not be kept aside: ") + reason);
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
    if (m_damaged)
        return putDamagedBack(target, error);
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(m_path).toStdString(), QFile::encodeName(target).toStdString(), ec);
    // Refused (an immutable file, a share), nothing was removed: the file in its place keeps
    // its journal files, which for a damaged file are its log's only names once the names
    // kept aside go.
    if (ec)
        return fail(error, QStringLiteral("The copy could not be moved into place: ") + QString::fromStdString(ec.message()));
    m_moved = true;
    // They belong to the file just replaced, and would be played into the copy at its open.
    for (const QString& suffix : JournalSuffixes())
        QFile::remove(target + suffix);
    syncToDisk(QFileInfo(target).absolutePath());
    return true;
}

bool TemporaryCopy::putDamagedBack(const QString& target, QString* error)
{
    // The copy in its place was closed: its journal files are its own. The damaged file's
    // come back as second names before the file does, so that a kill at any step leaves the
    // file and its log together under a name of theirs, and the start knows which of the
    // names beside the copy are the damaged file's. A journal beside the copy alone would be
    // played into it, a journal kept aside alone would be parted from its file.
    for (const QString& suffix : JournalSuffixes())
        QFile::remove(target + suffix);
    QStringList made;
    const auto undo = [&] {
        for (const QString& name : made)
            QFile::remove(name);
    };
    for (const QString& suffix : JournalSuffixes()) {
        if (!QFileInfo::exists(m_path + suffix))
            continue;
        const QByteArray from = QFile::encodeName(m_path + suffix), to = QFile::encodeName(target + suffix);
        if (::link(from.constData(), to.constData()) != 0 &&
            !(QFile::copy(m_path + suffix, target + suffix) && syncToDisk(target + suffix))) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            undo();
            return fail(error, QStringLiteral("The journal of the damaged file could not be put back: ") + reason);
        }
        made << target + suffix;
    }
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(m_path).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        undo();
        return fail(error, QStringLiteral("The damaged file could not be put back: ") + QString::fromStdString(ec.message()));
    }
    m_moved = true;
    for (const QString& suffix : JournalSuffixes())
        QFile::remove(m_path + suffix);
    syncToDisk(QFileInfo(target).absolutePath());
    return true;
}

TemporaryCopy::~TemporaryCopy()
{
    drop();
    // The note of a damaged file kept aside outlives the copy's open, until the user has
    // been told where the file is: a start after a kill meanwhile tells it.
    if (!m_path.isEmpty())
        forget();
}

void TemporaryCopy::drop()
{
    if (m_path.isEmpty())
        return;
    if (m_damaged) {
        // Still in its place, the damaged file was never replaced: what was kept of it goes,
        // copies too.
        struct stat st;
        if (!m_moved && m_keptFile && ::stat(QFile::encodeName(m_keptFor).constData(), &st) == 0 &&
            m_keptFile->first == static_cast<quint64>(st.st_dev) && m_keptFile->second == static_cast<quint64>(st.st_ino))
            settleInPlace(m_path, m_keptFor, true);
        return;
    }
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
        if (underWay().contains(l.path) || (l.pid != ownPid() && stillRuns(l)) || !l.keptFor.isEmpty()) {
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
        if (l.keptFor.isEmpty() || underWay().contains(l.path) || (l.pid != ownPid() && stillRuns(l))) {
            kept << l;
            continue;
        }
        if (l.damaged) {
            if (!damagedAsideOf(l))
                continue;
            if (!onItsDrive(l)) {
                kept << l;
                continue;
            }
            // Killed before the copy took its place, the damaged file is still there, and
            // it is opened as it is; after, the copy is opened, and the damaged file stays
            // where it was kept.
            if (const QString aside = settleDamagedAside(l); !aside.isEmpty())
                told << QStringLiteral("The restore of %1 did not finish: the damaged database is kept as %2.")
                            .arg(QDir::toNativeSeparators(l.keptFor), QDir::toNativeSeparators(aside));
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
        if (!keptByRestore(l))
            continue;
        // Killed before anything was renamed over it: the original is still in its place.
        if (sameFile(l.path, l.keptFor)) {
            QFile::remove(l.path);
            if (!goneFromDisk(l))
                kept << l;
            continue;
        }
        // This start goes on to open the file in place: from then on the original is never
        // put over it.
        if (Database::openInAnotherProgram(l.keptFor)) {
            told << QStringLiteral("The restore of %1 did not finish, and the database as it was before the restore "
                                   "cannot be put back while another program has the file open.  %1 stays as the "
                                   "restore left it; the database as it was before is kept as %2, which File > Open "
                                   "opens.")
                        .arg(shown, QDir::toNativeSeparators(keepUnderPlainName(l)));
            continue;
        }
        // The journals beside the file belong to the copy that never opened.
        for (const QString& suffix : JournalSuffixes())
            QFile::remove(l.keptFor + suffix);
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(l.path).toStdString(), QFile::encodeName(l.keptFor).toStdString(), ec);
        if (ec) {
            told << QStringLiteral("The restore of %1 did not finish, and the database as it was before the restore "
                                   "could not be put back (%2).  %1 stays as the restore left it; the database as it "
                                   "was before is kept as %3, which File > Open opens.")
                        .arg(shown, QString::fromStdString(ec.message()),
                             QDir::toNativeSeparators(keepUnderPlainName(l)));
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

QStringList TemporaryCopy::KeepApartFromOpened(const QString& file)
{
    QStringList told;
    const QList<NoteLine> lines = readNote();
    QList<NoteLine> kept;
    bool changed = false;
    for (const NoteLine& l : lines) {
        // The restore under way in this program opens its own copy: until that open has
        // ended, its original is the one to go back.
        if (l.keptFor.isEmpty() || underWay().contains(l.path) ||
            !(l.keptFor == QFileInfo(file).absoluteFilePath() || Paths::same(l.keptFor, file)) ||
            !IsCopyName(QFileInfo(l.path).fileName()) || !onItsDrive(l) || !QFileInfo(l.path).isFile() ||
            !keptByRestore(l)) {
            kept << l;
            continue;
        }
        changed = true;
        if (sameFile(l.path, l.keptFor)) {
            QFile::remove(l.path);
            if (!goneFromDisk(l))
                kept << l;
            continue;
        }
        told << QStringLiteral("The restore of %1 did not finish, and %1 is opened as the restore left it; the "
                               "database as it was before the restore is kept as %2, which File > Open opens.")
                    .arg(QDir::toNativeSeparators(l.keptFor), QDir::toNativeSeparators(keepUnderPlainName(l)));
    }
    if (changed)
        writeNote(kept, nullptr);
    return told;
}
