#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QFileDialog;
class QMessageBox;
class QUrl;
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

// One open or save dialog.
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
    // Opens the address in the default browser and returns whether that was asked for.
    // Reached only through openWebAddress, which lets nothing but http and https through;
    // the native form checks again.
    virtual bool openUrl(const QUrl& url);
    // Starts a message in the default mail client for a "mailto:" address and returns
    // whether that was asked for: false where no mail program can take it. Reached only
    // through openMailAddress.
    virtual bool openMail(const QUrl& url);
    // Opens a local file with the application the system associates with it; false when
    // that could not be asked for.
    virtual bool openFile(const QString& path);
    // Puts the text on the system clipboard as plain text, replacing what it held.
    virtual void setClipboardText(const QString& text);
    // The clipboard's plain text, and the HTML of a copied web page ("" when it holds none).
    virtual QString clipboardText();
    virtual QString clipboardHtml();
    // The clipboard's "HTML Format" flavour of a copied web page: the header with the page's
    // address, then the HTML ("" when the clipboard holds no HTML).
    virtual QString clipboardHtmlFormat();
    // The colour dialog, starting at the colour given as "#RRGGBB"; returns the chosen
    // colour in that form, or empty when cancelled.
    virtual QString chooseColor(const QString& initial, const QString& title, QWidget* parent);
    // Shows one of the program's own windows modally; returns when it has been closed.
    virtual void showModal(QWidget* window);
};

// The message box that the seam shows for the request, not yet shown; tests show it without
// its modal loop. Its buttons keep the request's order, captions and default. Escape and the
// window's close box press the button that changes nothing: "Cancel" where there is one,
// else "No", else "Quit" (the start-up questions' No), else a box's only button; a box with
// none of these takes neither.
std::unique_ptr<QMessageBox> makeMessageBox(const MessageRequest& request);
// The request's index of the box's pressed button, -1 when none was pressed.
int messageAnswer(const QMessageBox& box);
// The request's index of the button that Escape and the close box press, -1 for none.
int escapeAnswer(const QStringList& buttons);

// The file dialog that the seam shows for the request, not yet shown; tests show it
// without its modal loop. It is the program's own dialog, never the platform's, and it tells
// the files of the folder it lists by their names alone: a dialog that opened them to find
// their types or icons would drop the locks of the open database on its file and on the
// log and shared memory beside it (see Database::holds).
// It opens on the list of the folder with every column (name, size, type, date) whole, as
// far as the screen has room.
std::unique_ptr<QFileDialog> makeFileDialog(const FileRequest& request);
// The type the file dialogs show for one of the program's own files, told by its name
// alone: a database, a backup of one, a decrypted database and, in the
// dialogs of import templates, a template. Empty for any other file.
QString fileDialogType(const QString& fileName, bool templates);

// The seam in use; the native dialogs unless a test installed its own.
DialogSeam& dialogs();
// Installs a seam (not owned); nullptr restores the native dialogs.
void setDialogSeam(DialogSeam* seam);

// The window a box, question or file dialog is shown over: the named owner's window when
// it is on screen and is not the main window; otherwise the topmost modal window (a message
// from inside a secondary window names the main window at times), then the active window,
// then the main window when it is on screen. Never a hidden window: nullptr when no window
// is on screen.
QWidget* dialogOwner(QWidget* named);

// True for an address of the web (http or https with a host), the only kind the program
// hands to the browser.
bool isWebAddress(const QUrl& url);
// Opens a web address in the default browser through the seam; any other address (a file,
// a script, a mail address) is refused and false returned.
bool openWebAddress(const QString& address);
// Starts a message in the default mail client through the seam; only a "mailto:" address
// is let through.
bool openMailAddress(const QUrl& url);
