#include "shared/DialogSeam.h"

#include "app/App.h"
#include "platform/FitText.h"
#include "shared/ScreenRoom.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>
#include <QUrl>
#include <QWindow>

#include <algorithm>

namespace {

// Icons and types by name only. Qt's own provider reads the start of every file whose name
// it does not know (a database's "-wal" and "-shm" among them) to find its type. The
// program's own files are typed by their names, which no type database knows.
class NameOnlyIcons final : public QFileIconProvider
{
public:
    explicit NameOnlyIcons(bool templates) : m_templates(templates) {}

    QIcon icon(const QFileInfo& info) const override
    {
        return QFileIconProvider::icon(info.isDir() ? QFileIconProvider::Folder : QFileIconProvider::File);
    }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QString own = fileDialogType(info.fileName(), m_templates);
        if (!own.isEmpty())
            return own;
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    bool m_templates;
};

// One of each for the program's life: every file dialog's model keeps a pointer to its own.
NameOnlyIcons& nameOnlyIcons(bool templates)
{
    static auto* icons = new NameOnlyIcons(false);
    static auto* templateIcons = new NameOnlyIcons(true);
    return templates ? *templateIcons : *icons;
}

// The import templates are the program's text files: its template dialogs list them.
bool listsTemplates(const FileRequest& r)
{
    return r.extension.compare(app().textType.Extension, Qt::CaseInsensitive) == 0;
}

// The width an item view gives a cell of the text, with the margins its style puts around it.
int cellWidth(const QWidget& view, const QFontMetrics& fm, const QString& text)
{
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return fm.horizontalAdvance(text) + 2 * margin + 2;
}

// Sets the list's columns wide enough for their longest texts: the names and types of
// what the starting folder holds, the widest size and date the list can show. Returns
// their sum.
int fitColumns(QTreeView& view, const FileRequest& r, bool templates)
{
    QHeaderView* header = view.header();
    const QFontMetrics fm(view.font());
    const QLocale locale = QLocale::system();
    int widths[4] = {0, 0, 0, 0};
    const auto widen = [&](int column, const QString& text) {
        widths[column] = std::max(widths[column], cellWidth(view, fm, text));
    };

    const int icon = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view) + 4;
    const int longestName = fm.horizontalAdvance(QString(50, QLatin1Char('x')));
    widths[0] = cellWidth(view, fm, QString(26, QLatin1Char('w'))) + icon;
    // Names only: listing a folder opens none of its files.
    QStringList types = {QStringLiteral("Folder")};
    for (const QString& own :
         {QStringLiteral("a.sqlite"), QStringLiteral("a_Backup_.sqlite"), QStringLiteral("a.db"), QStringLiteral("a.txt")})
        types << fileDialogType(own, templates);
    if (!r.folder.isEmpty()) {
        // What the dialog lists: the folders, and the files its filter lets through.
        const QFileInfoList entries =
            QDir(r.folder).entryInfoList({QStringLiteral("*.") + r.extension},
                                         QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (qsizetype i = 0; i < entries.size() && i < 1000; ++i) {
            const QFileInfo& entry = entries.at(i);
            widths[0] = std::max(widths[0], std::min(cellWidth(view, fm, entry.fileName()), longestName) + icon);
            if (entry.isFile())
                types << nameOnlyIcons(templates).type(entry);
        }
    }
    for (const QString& type : types)
        widen(2, type);
    // The widest number of each unit: four digits and two decimals, and a plain count of bytes.
    widen(1, locale.formattedDataSize(1023));
    for (qint64 unit = 1024; unit <= (qint64(1) << 50); unit <<= 10)
        widen(1, locale.formattedDataSize(unit * 1023 + unit * 99 / 100));
    for (int month = 1; month <= 12; ++month)
        widen(3, locale.toString(QDateTime(QDate(2000, month, 28), QTime(20, 58, 58)), QLocale::ShortFormat));

    int total = 0;
    for (int column = 0; column < 4 && column < header->count(); ++column) {
        const int width = std::max(widths[column], header->sectionSizeHint(column));
        header->resizeSection(column, width);
        if (!header->isSectionHidden(column))
            total += width;
    }
    return total;
}

// Widens the dialog, once it is laid out on the screen, until its list shows every column
// whole, within the screen's room; where the screen has no more, the list takes the rest
// from the places beside it. Only its size: where it stands is the placement's, which
// centres it at the size it takes here.
class FitOnShow final : public QObject
{
public:
    FitOnShow(QFileDialog* dialog, QTreeView* view, int columns) : QObject(dialog), m_view(view), m_columns(columns) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || watched != parent())
            return QObject::eventFilter(watched, event);
        auto* dialog = static_cast<QFileDialog*>(parent());
        dialog->removeEventFilter(this);
        const int lacking = m_columns - m_view->viewport()->width();
        if (lacking > 0) {
            int width = dialog->width() + lacking;
            if (const QScreen* screen = dialog->screen()) {
                const int decoration = dialog->frameGeometry().width() - dialog->width();
                width = std::min(width, screen->availableGeometry().width() - decoration);
            }
            const int still = lacking - std::max(0, width - dialog->width());
            dialog->resize(width, dialog->height());
            if (still > 0)
                takeFromPlaces(dialog, still);
        }
        deleteLater();
        return false;
    }

private:
    // Narrows the list of places at the dialog's side by up to `wanted`, as far as it keeps
    // its own least width, and gives that to the files.
    static void takeFromPlaces(QFileDialog* dialog, int wanted)
    {
        auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
        if (!splitter || splitter->count() < 2 || splitter->orientation() != Qt::Horizontal)
            return;
        QList<int> sizes = splitter->sizes();
        const QWidget* places = splitter->widget(0);
        const int least = std::max(places->minimumSizeHint().width(), places->minimumWidth());
        const int taken = std::min(wanted, sizes[0] - least);
        if (taken <= 0)
            return;
        sizes[0] -= taken;
        sizes[1] += taken;
        splitter->setSizes(sizes);
    }

    QTreeView* m_view;
    int m_columns;
};

// The height the window manager's frame adds to a window: what it gave the box's owner or
// another shown window of the program, else a title bar's guess while none is framed yet.
int frameHeight(const QWidget* box)
{
    QList<QWidget*> framed{box->parentWidget() ? box->parentWidget()->window() : nullptr,
                           QApplication::activeWindow()};
    framed << QApplication::topLevelWidgets();
    for (const QWidget* w : framed)
        if (w && w != box && w->isVisible() && w->windowHandle()) {
            const QMargins m = w->windowHandle()->frameMargins();
            if (!m.isNull())
                return m.top() + m.bottom();
        }
    return 2 * box->fontMetrics().height();
}

// A message box no taller than its screen's room: a long message (a note that lists many
// names, an error that quotes a long stored text) would put its buttons below the screen.
// Its text is cut where it fills the room, and marked.
class BoundedMessageBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        // The box takes its size from its texts as it is shown, and again at each new text.
        QMessageBox::showEvent(event);
        const QRect screen = ScreenRoom::Of(this);
        if (screen.isEmpty())
            return;
        const int room = screen.height() - frameHeight(this);
        const auto fits = [this, room] { return height() <= room; };
        if (fits())
            return;
        // The longer of the text and its explanation is cut first, the other only if need be.
        const std::function<void(const QString&)> setters[] = {
            [this](const QString& t) { setText(t); }, [this](const QString& t) { setInformativeText(t); }};
        const bool textFirst = text().size() >= informativeText().size();
        for (const int which : {textFirst ? 0 : 1, textFirst ? 1 : 0}) {
            const QString whole = which == 0 ? text() : informativeText();
            if (fits() || whole.isEmpty())
                continue;
            setters[which](FitText::LongestFitting(whole, [&](const QString& start) {
                setters[which](start);
                return fits();
            }));
        }
    }
};

class NativeDialogs final : public DialogSeam
{
public:
    int message(const MessageRequest& r) override
    {
        const std::unique_ptr<QMessageBox> box = makeMessageBox(r);
        box->exec();
        return messageAnswer(*box);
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

const char* const kAnswer = "kinloomAnswer";

} // namespace

int escapeAnswer(const QStringList& buttons)
{
    if (buttons.size() == 1)
        return 0;
    const auto find = [&](QLatin1String caption) {
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            QString shown = buttons.at(i);
            shown.remove(QLatin1Char('&'));
            if (shown.trimmed().compare(caption, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        }
        return -1;
    };
    // The start-up questions offer "Quit" for their No: closing them does not go on.
    for (const char* caption : {"Cancel", "No", "Quit"})
        if (const int at = find(QLatin1String(caption)); at >= 0)
            return at;
    return -1;
}

std::unique_ptr<QMessageBox> makeMessageBox(const MessageRequest& r)
{
    std::unique_ptr<QMessageBox> box = std::make_unique<BoundedMessageBox>(r.parent);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(r.title);
    box->setText(r.text);
    if (!r.informative.isEmpty())
        box->setInformativeText(r.informative);
    switch (r.icon) {
    case MessageRequest::Icon::Information: box->setIcon(QMessageBox::Information); break;
    case MessageRequest::Icon::Question: box->setIcon(QMessageBox::Question); break;
    case MessageRequest::Icon::Warning: box->setIcon(QMessageBox::Warning); break;
    case MessageRequest::Icon::Critical: box->setIcon(QMessageBox::Critical); break;
    }
    const QStringList captions = r.buttons.isEmpty() ? QStringList{QStringLiteral("Okay")} : r.buttons;
    // One role for all, so the buttons stand in the request's order on every style; the
    // escape button is named instead, as a role would have told it.
    QList<QPushButton*> buttons;
    for (const QString& caption : captions) {
        QPushButton* button = box->addButton(caption, QMessageBox::AcceptRole);
        button->setProperty(kAnswer, static_cast<int>(buttons.size()));
        buttons << button;
    }
    box->setDefaultButton(buttons.first());
    if (const int escape = escapeAnswer(captions); escape >= 0)
        box->setEscapeButton(buttons.at(escape));
    return box;
}

int messageAnswer(const QMessageBox& box)
{
    const QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        return -1;
    bool ok = false;
    const int answer = clicked->property(kAnswer).toInt(&ok);
    return ok ? answer : -1;
}

QString fileDialogType(const QString& fileName, bool templates)
{
    const auto endsWith = [&](QLatin1String tail) { return fileName.endsWith(tail, Qt::CaseInsensitive); };
    if (endsWith(QLatin1String(".sqlite")))
        return fileName.contains(QLatin1String("_Backup_"), Qt::CaseInsensitive) ? QStringLiteral("KLN database backup")
                                                                                  : QStringLiteral("KLN database");
    if (endsWith(QLatin1String(".db")))
        return QStringLiteral("KLN decrypted database");
    if (templates && endsWith(QLatin1String(".txt")))
        return QStringLiteral("KLN import template");
    return {};
}

std::unique_ptr<QFileDialog> makeFileDialog(const FileRequest& r)
{
    auto dialog = std::make_unique<QFileDialog>(r.parent, r.title);
    // A platform's dialog may run in this process and read what it likes. The widgets exist
    // from here on, and the provider goes in before the event loop hands the model a file.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    const bool templates = listsTemplates(r);
    dialog->setIconProvider(&nameOnlyIcons(templates));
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
    // The list with its columns, each wide enough for its texts: Qt's own widths cut a
    // database's size and date.
    dialog->setViewMode(QFileDialog::Detail);
    if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const int columns = fitColumns(*view, r, templates);
        dialog->installEventFilter(new FitOnShow(dialog.get(), view, columns));
    }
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

namespace {

// The desktop's opener starts for a "mailto:" address even where no mail program is set up
// to take it, and then opens nothing: the desktop's own list of handlers is asked first.
// Only a clear "none" counts; a list that cannot be read leaves it to the opener.
bool noMailProgram()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return false;
    QProcess query;
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           query.readAllStandardOutput().trimmed().isEmpty();
#else
    return false;
#endif
}

} // namespace

bool DialogSeam::openMail(const QUrl& url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0)
        return false;
    if (noMailProgram())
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
