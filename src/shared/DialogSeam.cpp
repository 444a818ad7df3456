#include "shared/DialogSeam.h"

#include "app/App.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QUrl>

namespace {

// Icons and types by name only. Qt's own provider reads the start of every file whose name
// it does not know (a database's "-wal" and "-shm" among them) to find its type.
class NameOnlyIcons final : public QFileIconProvider
{
public:
    QIcon icon(const QFileInfo& info) const override
    {
        return QFileIconProvider::icon(info.isDir() ? QFileIconProvider::Folder : QFileIconProvider::File);
    }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }
};

// One for the program's life: every file dialog's model keeps a pointer to it.
NameOnlyIcons& nameOnlyIcons()
{
    static auto* icons = new NameOnlyIcons;
    return *icons;
}

class NativeDialogs final : public DialogSeam
{
public:
    int message(const MessageRequest& r) override
    {
        QMessageBox box(r.parent);
        box.setTextFormat(Qt::PlainText);
        box.setWindowTitle(r.title);
        box.setText(r.text);
        if (!r.informative.isEmpty())
            box.setInformativeText(r.informative);
        switch (r.icon) {
        case MessageRequest::Icon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageRequest::Icon::Question: box.setIcon(QMessageBox::Question); break;
        case MessageRequest::Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageRequest::Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        }
        QList<QPushButton*> buttons;
        const QStringList captions = r.buttons.isEmpty() ? QStringList{QStringLiteral("Okay")} : r.buttons;
        for (const QString& caption : captions)
            buttons << box.addButton(caption, QMessageBox::AcceptRole);
        box.setDefaultButton(buttons.first());
        box.exec();
        return static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    }

    QString file(const FileRequest& r) override
    {
        const std::unique_ptr<QFileDialog> dialog = makeFileDialog(r);
        if (dialog->exec() != QDialog::Accepted)
            return {};
        return dialog->selectedFiles().value(0);
    }

    void beep() override { QApplication::beep(); }
};

NativeDialogs& native()
{
    static NativeDialogs d;
    return d;
}

DialogSeam* g_seam = nullptr;

} // namespace

std::unique_ptr<QFileDialog> makeFileDialog(const FileRequest& r)
{
    auto dialog = std::make_unique<QFileDialog>(r.parent, r.title);
    // A platform's dialog may run in this process and read what it likes. The widgets exist
    // from here on, and the provider goes in before the event loop hands the model a file.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setIconProvider(&nameOnlyIcons());
    dialog->setNameFilter(QStringLiteral("%1 (*.%2)").arg(r.filterName, r.extension));
    if (r.mode == FileRequest::Mode::Open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    }
    if (!r.folder.isEmpty())
        dialog->setDirectory(r.folder);
    if (r.mode == FileRequest::Mode::Save && !r.suggestedName.isEmpty())
        dialog->selectFile(r.suggestedName);
    return dialog;
}

DialogSeam& dialogs()
{
    return g_seam ? *g_seam : native();
}

void setDialogSeam(DialogSeam* seam)
{
    g_seam = seam;
}

bool DialogSeam::openUrl(const QUrl& url)
{
    if (!isWebAddress(url))
        return false;
    return QDesktopServices::openUrl(url);
}

bool DialogSeam::openMail(const QUrl& url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0)
        return false;
    return QDesktopServices::openUrl(url);
}

bool DialogSeam::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QWidget* dialogOwner(QWidget* named)
{
    QWidget* main = app().mainWidget();
    const auto onScreen = [](QWidget* w) { return w && w->isVisible(); };
    if (QWidget* own = named ? named->window() : nullptr; own != main && onScreen(own))
        return own;
    if (QWidget* modal = QApplication::activeModalWidget(); onScreen(modal))
        return modal;
    if (QWidget* active = QApplication::activeWindow(); active != main && onScreen(active))
        return active;
    return onScreen(main) ? main : nullptr;
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool openWebAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isWebAddress(url))
        return false;
    return dialogs().openUrl(url);
}

bool openMailAddress(const QUrl& url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0)
        return false;
    return dialogs().openMail(url);
}

#include "shared/ClipboardHtml.h"

#include <QClipboard>
#include <QMimeData>
#include <QColorDialog>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>

void DialogSeam::setClipboardText(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}

QString DialogSeam::clipboardText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}

QString DialogSeam::clipboardHtml()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return data && data->hasHtml() ? data->html() : QString();
}

QString DialogSeam::clipboardHtmlFormat()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return data ? ClipboardHtml::FromMimeData(*data) : QString();
}

QString DialogSeam::chooseColor(const QString& initial, const QString& title, QWidget* parent)
{
    const QColor chosen = QColorDialog::getColor(QColor(initial), parent, title);
    return chosen.isValid() ? chosen.name(QColor::HexRgb).toUpper() : QString();
}

namespace {

// Ends a local event loop when the watched window is hidden (a close that was accepted
// hides it too). A minimise sends a hide as well, but leaves the window shown: it comes
// back with what was typed in it.
class ModalWatcher final : public QObject
{
public:
    explicit ModalWatcher(QEventLoop& loop) : m_loop(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !static_cast<QWidget*>(watched)->isVisible())
            m_loop.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& m_loop;
};

} // namespace

void DialogSeam::showModal(QWidget* window)
{
    if (!window)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    ModalWatcher watcher(loop);
    window->installEventFilter(&watcher);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    loop.exec();
    if (guard)
        guard->removeEventFilter(&watcher);
}
