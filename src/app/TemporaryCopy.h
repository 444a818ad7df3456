#pragma once

#include <QFile>
#include <QString>

#include <optional>
#include <utility>

// The temporary file of a database copy (a backup, Save As, a restore, the decrypted
// export), written beside its destination and renamed over it once it is checked. A
// killed program would leave it behind for ever (hundreds of megabytes, or a plain copy
// that anyone can read without the key), so its name marks it as the program's and it is
// noted in the data folder before anything is written to it: the next start and the next
// copy remove what a program that no longer runs has left.
class TemporaryCopy
{
public:
    TemporaryCopy() = default;
    // Unless it was moved into place: removes the file with the journal files SQLite may
    // have made beside it, and drops its note.
    ~TemporaryCopy();
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    // Notes a new name beside the destination, then creates that file, empty and open
    // for writing. False, with the reason, when the folder is missing or the note or the
    // file cannot be written.
    bool create(const QString& destination, QString* error);
    // Notes a new name beside the file and gives the file that second name, so that what
    // moveOver puts in its place can be undone: moveOver(file) puts it back. False, with
    // the reason, when it cannot be kept. Once it is whole under its second name it is
    // noted as the original kept aside for the file: until the file in its place has been
    // opened (this object goes) it is put back by the next start, should the program be
    // killed meanwhile.
    bool keepAside(const QString& file, QString* error);
    // For a damaged file that is to be replaced: gives the file, with the journal files
    // beside it, a second name beside it that marks it as damaged (`Family (damaged
    // 2026-12-28 1530).sqlite` and its `-wal` and `-shm`), which it keeps once a copy is
    // moved over it. Nothing of it is read or changed. Never put back by a start: a damaged
    // file is no database to go back to. Until this object goes it is noted, so that a start
    // after a kill drops the second names of a file still in its place, or tells where the
    // damaged file is once the copy took its place. False, with the reason, when it cannot
    // be kept.
    bool keepDamagedAside(const QString& file, QString* error);
    bool keepsDamaged() const { return m_damaged; }
    // Leaves the file on the disk and forgets it: it is no longer removed, here or at a
    // later start.
    void release();
    // Leaves a kept-aside original on the disk and noted, for the next start to put back.
    void keepForNextStart();
    // What the destructor does, now: unless it was moved into place, the file goes. A damaged
    // file kept aside loses only the names that are still second names of the file in its
    // place, and stays noted until this object goes.
    void drop();
    QString fileName() const { return m_path; }
    QFile& file() { return m_file; }
    // Renames the checked copy over the destination. Journal files beside the destination
    // belong to the file it replaced and would be played into the copy at its next open, so
    // they go once it is in place; a rename that is refused leaves them all. A damaged file
    // kept aside goes back with its journal files.
    bool moveOver(const QString& destination, QString* error);

    // Removes each noted copy of a program that no longer runs, and of this one but for
    // the copies under way, with its journal files, and forgets it. A file that was not
    // noted, or whose name is not that of a temporary copy, stays.
    // An original kept aside stays, for PutBackKeptAside.
    static void RemoveLeftovers();
    // At a start, before a database is opened: puts each original kept aside by a program
    // that no longer runs back in its place, since the file renamed over it was never
    // opened. One that cannot be put back now (another program has the file open, the
    // rename fails) is kept under a plain name beside the file, since the start goes on to
    // open the file in place. Only a line a restore of the program wrote is acted on. A line
    // for the user for each: put back, or where the original is kept. A damaged file kept
    // aside is never put back: its second names go while the file is still in its place,
    // and the user is told where it is kept once a copy took its place.
    static QStringList PutBackKeptAside();
    // Before the file is opened: an original a restore kept aside for it, and that no start
    // has put back, is never put over the file once it has been opened: it is kept under a
    // plain name beside it, and is no longer noted. The restore under way in this program,
    // which opens its own copy, keeps its original. A line for the user for each.
    static QStringList KeepApartFromOpened(const QString& file);
    // The note: a line for each copy under way, with the process id and the moment that
    // process started, the device of the file's folder and the file's path; an original kept
    // aside is marked as such, with the file it was kept for. A copy stays noted until its
    // file is found gone from that folder on that device: a drive that is away, its mount
    // point empty, keeps it.
    static QString NoteFile();
    static bool IsCopyName(const QString& fileName);
    // The suffixes of the files SQLite keeps beside a database while it writes it.
    static const QStringList& JournalSuffixes();

private:
    bool noteNewName(const QString& destination, QString* error);
    // moveOver for a damaged file kept aside: back over the copy in its place, with its log.
    bool putDamagedBack(const QString& target, QString* error);
    void forget();
    void noteKeptFor(const QString& file);

    QString m_keptFor;
    QString m_path;
    QFile m_file;
    bool m_moved = false;
    bool m_damaged = false;
    // The device and inode of the damaged file kept aside.
    std::optional<std::pair<quint64, quint64>> m_keptFile;
};
