#include "ui/Main.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "import/pipeline/ImportReading.h"
#include "import/pipeline/widgets/ImportMenuItem.h"
#include "import/templates/DataTemplate.h"
#include "import/templates/TemplateLine.h"
#include "import/templates/widgets/CopyPaste.h"
#include "shared/Globals.h"
#include "shared/OneTransaction.h"
#include "ui/Look.h"
#include "ui/MainMenuBar.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <cerrno>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kImportData = QStringLiteral("Import Data");

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString menuCaption(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// --- Import menu ---

void Main::AddImportMenu()
{
    MainMenuBar* bar = MainMenuBar::Shared();
    const QList<QAction*> menus = bar->actions();
    if (menus.size() > 2) {
        QAction* old = menus.at(2);
        bar->removeAction(old);
        // Later: this may run from inside one of that menu's own commands.
        if (QMenu* oldMenu = old->menu())
            oldMenu->deleteLater();
    }
    auto* importMenu = new QMenu(kImportData, bar);
    importMenu->setObjectName(kImportData);
    importMenu->menuAction()->setObjectName(kImportData);
    importMenu->menuAction()->setData(kImportData);
    bar->addMenu(importMenu);

    // A few dozen rows at most: built in one go, without yielding, so no other rebuild can
    // start half-way through this one.
    const std::unique_ptr<RowSet> providers =
        app().GetData(QStringLiteral("Select * from Providers Order By ProviderName"));
    if (!providers)
        return;
    for (; !providers->eof(); providers->next())
        AddMenuSubItems(importMenu, providers->value(QStringLiteral("ProviderName")).toString());
}

void Main::AddMenuSubItems(QMenu* importMenu, const QString& provider)
{
    App& a = app();
    QueryResult found = a.Query(
        QStringLiteral("Select * from Templates where Provider = ? Order By DataSource, Description"), {provider});
    if (found.failed() || !found.hasRows())
        return;
    RowSet& rows = *found.rows;

    auto* submenu = new QMenu(menuCaption(QStringLiteral("From ") + provider), importMenu);
    submenu->setObjectName(QStringLiteral("From ") + provider);
    QString currentSource = rows.value(QStringLiteral("DataSource")).toString();
    QVariantList blank;
    for (; !rows.eof(); rows.next()) {
        const QString source = rows.value(QStringLiteral("DataSource")).toString();
        if (!same(source, currentSource)) {
            submenu->addSeparator();
            currentSource = source;
        }
        const QString description = rows.value(QStringLiteral("Description")).toString();
        if (description.trimmed().isEmpty()) {
            blank << rows.value(QStringLiteral("Id"));
            continue;
        }
        submenu->addAction(
            new ImportMenuItem(description, rows.value(QStringLiteral("Provider")).toString(), submenu));
    }
    if (!blank.isEmpty()) {
        // A template without a description cannot be chosen, so it goes: all of this
        // provider's in one statement. A failure (reported by the database layer) leaves
        // the provider out of the menu, as any failure of its templates does.
        QStringList marks;
        for (qsizetype i = 0; i < blank.size(); ++i)
            marks << QStringLiteral("?");
        if (!a.dbExecute(QStringLiteral("Delete from Templates where Id in (%1)").arg(marks.join(QLatin1Char(','))),
                         blank)) {
            delete submenu;
            return;
        }
    }
    importMenu->addMenu(submenu);
    importMenu->addSeparator();
}

QString Main::logFileRefusal(int error, const QString& path)
{
    switch (error) {
    case EROFS: return QStringLiteral("the disk is read-only");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("the disk is full");
    case EACCES:
    case EPERM: {
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        if (::access(folder.constData(), W_OK) != 0 && (errno == EACCES || errno == EPERM))
            return QStringLiteral("its folder is read-only");
        return QStringLiteral("permission is denied");
    }
    case EISDIR: return QStringLiteral("a folder of that name is in its place");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("its folder cannot be made");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool Main::isLogFileAvailable(QString* reason)
{
    const auto refuse = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (App::GetDefaultFolder().isEmpty())
        return refuse(QStringLiteral("there is no data folder"));
    const QString path = App::LogFilePath();
    if (path.isEmpty())
        return refuse(QStringLiteral("there is no documents folder"));
    Globals::SetPermissions(path);
    // Through the system's calls, which keep the reason of a refusal.
    const QByteArray native = QFile::encodeName(path);
    if (::unlink(native.constData()) != 0 && errno != ENOENT)
        return refuse(logFileRefusal(errno, path));
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return refuse(logFileRefusal(errno, path));
    ::close(fd);
    return true;
}

// --- the start of an import ---

void Main::ImportNewData(const QString& provider, const QString& description, bool)
{
    using Globals::eImportType;
    App& a = app();
    if (isImportRunning())
        return;
    if (!CurrentProfile || CurrentProfile->Id < 0) {
        Globals::ShowMsg(this, QStringLiteral("Create Profiles first"), QString());
        return;
    }
    GedMatchKits.clear();
    GedMatchNames.clear();
    // The start's reads come before any write: an import that the damage stops there says so.
    const Globals::ChangeRun importing;

    {
        // The description comes from the database and from template files users exchange:
        // bound, never part of the statement.
        const std::unique_ptr<RowSet> row =
            a.GetData(QStringLiteral("Select * from Templates where Description = ? Order By Id"), {description});
        if (!row)
            return;
        CurrentTemplate = std::make_shared<DataTemplate>(row.get());
    }
    const DataTemplate& t = *CurrentTemplate;
    // A template without instructions has nothing to show: no empty box before its import.
    const QString instructions = Globals::TildeToLineBreaks(t.Instructions);
    if (a.Options->ShowImportHelp && !instructions.trimmed().isEmpty())
        Globals::ShowMsg(this, instructions, QString());

    MatchSource = t.DataSource;
    isCSV = same(t.InputType, QStringLiteral(".csv"));
    ImportMinimumColumnCount = InputColumns::minimumColumnCount(t.InputColumns);

    a.AddToLog(QString(), provider + QStringLiteral(": ") + description, App::eLogFile::Header);
    // Once the header is written, a start that stops here must not leave its title behind:
    // the next import without a header of its own would be recorded under it.
    const auto stopped = [&a] { a.ImportTitle.clear(); };

    const eImportType kind = ImportReading::ImportTypeFor(t.DatabaseTable);
    if (kind == eImportType::None) {
        stopped();
        Globals::ShowMsg(this, QStringLiteral("Unknown import type"),
                         QStringLiteral("The template \"%1\" imports into \"%2\", which is none of DNA Segments, "
                                        "Relatives, Triangulations, ICWs or Ahnentafel.")
                             .arg(description, t.DatabaseTable));
        return;
    }

    if (kind == eImportType::Matches || kind == eImportType::Relatives) {
        UseCurrentProfile = same(t.ProfileLocation, QStringLiteral("Use Current Profile"));
        if (UseCurrentProfile) {
            const QString question = QStringLiteral("Load data into ") + CurrentProfile->ProfileName +
                                     (kind == eImportType::Matches ? QStringLiteral("?") : QStringLiteral(" Profile?"));
            if (!Globals::YesNo(this, QStringLiteral("Use Current Profile"), question, QString())) {
                stopped();
                Globals::ShowMsg(this, QStringLiteral("Import Cancelled"), QString());
                return;
            }
        }
    }

    if (!ImportLines(description)) {
        stopped();
        return;
    }
    ImportReading::ShapeLines(Lines, t, kind, GedMatchKits, GedMatchNames, ImportReading::M23MainSite(),
                              ImportReading::M23MemberSite());

    if (kind == eImportType::Relatives && !a.Options->ImportAddRelatives) {
        const bool skipNew = Globals::YesNo(
            this, QStringLiteral("Add New Relatives?"),
            QStringLiteral("Do you want to skip new relatives in the import and only update existing relative data?"),
            QStringLiteral("If NO, then the option will be reset and saved."));
        a.Options->ImportAddRelatives = !skipNew;
        // The import that follows tells a database that refuses writes itself.
        a.SaveSettings(false);
    }

    a.SetPointer(App::Pointer::Wait);
    ImportType = static_cast<qint64>(kind);
    ProgressSetup(Lines.size());
    if (!StartImport())
        a.SetPointer(App::Pointer::Finger);
}

bool Main::ImportLines(const QString& title)
{
    App& a = app();
    try {
        if (isCSV) {
            a.SetPointer(App::Pointer::Wait);
            std::optional<QStringList> read = a.ReadCSVFile(title);
            a.SetPointer(App::Pointer::Finger);
            Lines = read ? std::move(*read) : QStringList();
        } else {
            CopyPaste::Run();
        }
        if (!Lines.isEmpty())
            return true;
        Globals::ShowMsg(this, QStringLiteral("Import Cancelled"), QString());
    } catch (const std::exception&) {
        a.SetPointer(App::Pointer::Finger);
        Globals::ShowMsg(this, QStringLiteral("Import Failed"), QString());
    }
    setStatus(HoverHelp::idleText());
    return false;
}
