#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// One modal message or question.
struct MessageRequest
{
    enum class Icon { Information, Question, Warning, Critical };
    Icon icon = Icon::Information;
    QString title;
    QString text;
    QString informative;
    QStringList buttons; // captions, first is the default button
    QWidget* parent = nullptr;
};

// One native open or save dialog.
struct FileRequest
{
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QString folder;        // starting folder, empty for none
    QString suggestedName; // save dialogs only
    QString filterName;    // shown name of the file type, e.g. "sqlite database/sqlite"
    QString extension;     // without the dot
    QWidget* parent = nullptr;
};

// Every modal question, message and file dialog of the program goes through here, so
// tests can answer them instead of a user.
class DialogSeam
{
public:
    virtual ~DialogSeam() = default;
    // Returns the index of the chosen button, -1 when the box was closed without one.
    virtual int message(const MessageRequest& request) = 0;
    // Returns the chosen file's path, empty when cancelled.
    virtual QString file(const FileRequest& request) = 0;
    virtual void beep() = 0;
};

// The seam in use; the native dialogs unless a test installed its own.
DialogSeam& dialogs();
// Installs a seam (not owned); nullptr restores the native dialogs.
void setDialogSeam(DialogSeam* seam);
