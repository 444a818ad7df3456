#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class MainWindowSeam;
class QWidget;
struct DbError;
struct FileRequest;

// Stateless helpers shared by every part of the program.
namespace Globals {

// Every box, question, file dialog and modal window below goes through the dialog seam and
// shows its texts as plain text. With the option HideWindow on, the main window is taken off
// the screen while it is up, whatever window is named as its owner; a box is shown over its
// owner when that is on screen, else over the window on top (see dialogOwner). Off the
// user-interface thread nothing is shown: a message goes to the import log, a question is
// answered "No" (the last button) and a file dialog is cancelled.

// While it lives, the main window is off the screen when the option HideWindow is on as it
// is created. Guards nest: the main window counts them, and the outermost one brings it
// back, also when the option was switched off meanwhile. At its end the program's windows
// are on the screen and painted again (Yield::afterModal), hidden or not.
class HiddenMainWindow
{
public:
    HiddenMainWindow();
    ~HiddenMainWindow();
    HiddenMainWindow(const HiddenMainWindow&) = delete;
    HiddenMainWindow& operator=(const HiddenMainWindow&) = delete;

private:
    MainWindowSeam* m_main = nullptr;
};

// A modal message with the one button "Okay"; "~" in the message starts a new line.
void ShowMsg(QWidget* window, const QString& message, const QString& explanation);
// The message about one field (a value missing or wrong), shown over the field's window:
// once it is answered the keyboard is on the field, where the user puts the value right,
// and the command that showed it ends there.
void ShowFieldMsg(QWidget* field, const QString& message, const QString& explanation = {});
// A modal question with "Yes" (the default) and "No"; True for "Yes". The texts are shown
// as given. The form without a window asks over the main window.
bool YesNo(QWidget* window, const QString& title, const QString& question, const QString& explanation);
bool YesNo(const QString& title, const QString& question, const QString& explanation);
// The question with three caller-given buttons; closing the box counts as the third.
enum class Answer { First, Second, Third };
Answer ThreeButtonQuestion(const QString& title, const QString& question, const QString& explanation,
                           const QString& first, const QString& second, const QString& third);
// The colour dialog; an invalid colour when cancelled.
QColor ChooseColor(const QColor& initial, const QString& title);
// Shows one of the program's own windows modally and returns when it has been closed.
void ShowWindow(QWidget* window);
// Shows an open or save dialog; empty when cancelled.
QString GetFile(const FileRequest& request);

// Puts the text on the clipboard and says so in the main window's status line.
void ToClipboard(const QString& text);
// Called after the program wrote one of its own files; changes no permission.
void SetPermissions(const QString& file);
// Closes the window, when there is one.
void ShutDown(QWidget* window);
// Copies a file (into a folder given as destination, under its own name), or a folder with
// everything in it into the destination folder. Follows no symbolic link (one makes the copy
// fail), refuses a destination inside the source and replaces no existing file. Stops at
// the first failure, leaving what was copied before it.
bool CopyFileOrFolder(const QString& source, const QString& destination);

// True exactly when the text is "TRUE" in any letter case.
bool StringToBoolean(const QString& text);
bool isEven(qint64 n);
bool isOdd(qint64 n);

// One CSV cell of every CSV writer: line ends become ";", enclosed in double quotes
// (inner quotes doubled), followed by "," unless it is the last cell.
QString toCSV(const QString& value, bool last);

// The one reporter of database errors: a line in the import log while an import runs,
// otherwise a message box with the tag; a refusal of the storage under the database (a full
// disk, a read-only file or folder, an input/output error) is told in plain words instead,
// as ReportStorageFailure does, and the open database found damaged is told once, with what
// to do, for as long as it stays open; after that a save the damage refuses (a statement
// that writes, or any of a Globals::SaveRun) is told "Not saved: <file> is damaged.", once
// in a command, and a change refused the same way (see ToldAsDamage) that nothing was
// changed. Rolls the open transaction back when asked.
void myDatabaseException(const QString& tag, const DbError& error, bool rollback);
// The open database found damaged (another program wrote over it, or the disk spoilt it): told
// once in plain words, with what to do, and never again for the same connection, whose reads
// fail at once from then on; the box says too when what failed was to be stored. After it,
// each command whose change the damage refuses is told in one line, once in the command:
// "Not saved: <file> is damaged." for a save the user asked for (a Globals::SaveRun),
// "Nothing was changed: <file> is damaged." for any other (a statement that writes, or any of
// a Globals::ChangeRun); the reads stay quiet. True when the error was such damage, which the
// caller then tells no more.
bool ToldAsDamage(const DbError& error);
// A command that has nothing to work on in a damaged file (a copy of it) is refused before it
// begins: "<nothing done>: <file> is damaged.", with what to do, once in the command (after
// the damage box where that was not told yet). False when the open database is not damaged.
bool RefusedAsDamaged(const QString& nothingDone);
// What went wrong in words a message may show: SQLite's own message, but plain words for a
// damaged file.
QString ErrorWords(const DbError& error);
// The same report without a tag: "Database Error: " and the message.
void ShowDatabaseError(const DbError& error);
// A box over the owner, also while an import runs (the user's own edit failed): "Database
// Error: " and the message, or a refusal of the storage in plain words, once in a command.
void ShowDatabaseError(QWidget* owner, const DbError& error);
// A refusal of the storage under the database file in the user's words: "<file> can no
// longer be written: " and the reason (the disk is full, it is read-only, its folder is
// read-only, the disk is read-only, a disk input/output error); a read the disk refused
// says the file "could not be read", and a lock of another program that the file is "in
// use by another program", so that what was to be saved was not saved, or, for a statement
// that only read, that the page could not be read now and is read again when shown next.
QString StorageFailureText(const DbError& error, const QString& file);
// Shows StorageFailureText for the open database with the explanation, unless the same
// refusal (in the same words) was told already in the command that runs (the next click or
// key on a window begins another); true when it was shown.
bool ReportStorageFailure(const DbError& error, const QString& explanation);
// Counts the refusal as told in this command: the caller has said it in words of its own.
void StorageFailureTold(const DbError& error);
// Forgets the refusals told, as the start of a new command does, and the questions answered.
void ForgetToldStorageFailures();
// A question about unsaved edits that the user answered in the command that runs (begun as
// above) while the edits are still pending (the save the answer asked for was refused): the
// routes of one command that pass the same leave again (a restore saves the settings before
// its file dialog, before its backup and before its copy) ask it no more.
void QuestionAnswered(const QString& question);
bool AnsweredInCommand(const QString& question);

// Colours are stored as "#RRGGBB".
QString ColorToText(const QColor& color);
QColor TextToColor(const QString& text);

// Split at the separator, trim, drop empty pieces, sort, drop case-insensitive repeats.
QStringList ToUniqueSortedList(const QString& text, const QString& separator);

// "~" in a message or letter text stands for a line break.
QString TildeToLineBreaks(const QString& text);

} // namespace Globals
