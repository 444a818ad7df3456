#include "import/sources/SourceStore.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/Deletes.h"
#include "shared/Globals.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "gate/Yield.h"

#include <algorithm>

namespace SourceStore {

QStringList InputTypeRows()
{
    return {QStringLiteral(".csv"), QStringLiteral("Paste")};
}

QStringList DataTypeRows()
{
    return {QStringLiteral("Ahnentafel"), QStringLiteral("DNA Segments"), QStringLiteral("Relatives"),
            QStringLiteral("ICWs"), QStringLiteral("Triangulations")};
}

QStringList ProfileLocationRows()
{
    return {QStringLiteral("Use Current Profile"), QStringLiteral("Find Profile in File"),
            QStringLiteral("Not Applicable")};
}

const QString& SelectSourceRow()
{
    static const QString text = QStringLiteral("Select Source");
    return text;
}

const QString& AddNewSourceRow()
{
    static const QString text = QStringLiteral("ADD New Source");
    return text;
}

bool IsReservedName(const QString& name)
{
    return name.compare(SelectSourceRow(), Qt::CaseInsensitive) == 0
           || name.compare(AddNewSourceRow(), Qt::CaseInsensitive) == 0;
}

bool IsTicked(const QStringList& stored, const QString& row)
{
    return std::any_of(stored.begin(), stored.end(),
                       [&row](const QString& e) { return e.compare(row, Qt::CaseInsensitive) == 0; });
}

bool ArchiveAncestry()
{
    App& a = app();
    // Most loads find nothing to rename; they open no transaction.
    const QueryResult found = a.Query(QStringLiteral("Select Id from Sources where lower(SourceName) = 'ancestry' "
                                                     "union all Select Id from Templates where lower(DataSource) = "
                                                     "'ancestry' limit 1"));
    if (found.failed())
        return false;
    if (!found.hasRows())
        return true;
    // The templates follow the source by name, so both change together or neither does.
    return Globals::InOneTransaction(QStringLiteral("LoadSources"), [](Database& db) -> DbError {
        const DbError e = db.exec(
            QStringLiteral("Update Sources set SourceName = 'Archived' where lower(SourceName) = 'ancestry'"));
        if (e.failed())
            return e;
        return db.exec(QStringLiteral("Update Templates set DataSource = 'Archived' where lower(DataSource) = 'ancestry'"));
    });
}

void LoadSourceList()
{
    ArchiveAncestry();
    QVector<Sources> stored = Globals::GetSources();
    if (stored.isEmpty())
        return;
    std::stable_sort(stored.begin(), stored.end(),
                     [](const Sources& x, const Sources& y) { return x.SourceCode < y.SourceCode; });
    app().SourceList = stored;
}

QString NameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("Please enter a Source Name");
    // The popup tells its own rows from sources by position, but a source of that name
    // would still read like a command to the user.
    if (IsReservedName(name))
        return QStringLiteral("Source name ") + name + QStringLiteral(" is reserved");
    // Every load renames a stored "Ancestry" to "Archived", where the built-in source of that
    // name would hide it from every popup.
    if (name.compare(QLatin1String("Ancestry"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Source name ") + name +
               QStringLiteral(" is reserved: a source of that name is renamed Archived when the sources are loaded");
    for (const Sources& s : app().SourceList)
        if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Source name ") + name + QStringLiteral(" already in use");
    return {};
}

QString ShortNameProblem(const QString& shortName)
{
    if (shortName.isEmpty())
        return QStringLiteral("Please enter up to 3 characters for a source abbreviation");
    for (const Sources& s : app().SourceList)
        if (s.ShortName.compare(shortName, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Abbreviation ") + shortName + QStringLiteral(" already in use");
    return {};
}

bool SaveSource(Sources source)
{
    App& a = app();
    if (source.SourceCode != -1) {
        const QueryResult stored =
            a.Query(QStringLiteral("Select NoDelete from Sources where SourceCode = ? Order By Id"), {source.SourceCode});
        if (stored.failed())
            return false;
        if (stored.hasRows())
            source.NoDelete = stored.rows->boolean(QStringLiteral("NoDelete"));
    } else {
        source.NoDelete = false;
    }
    if (!source.AddToDatabase(true, true))
        return false;
    a.SourceList << source;
    return true;
}

qsizetype FindSource(const QString& name)
{
    const QVector<Sources>& list = app().SourceList;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool RemoveSource(qsizetype index, qint64* relativesRemoved)
{
    App& a = app();
    if (index < 0 || index >= a.SourceList.size() || a.SourceList.at(index).NoDelete)
        return false;
    const QString name = a.SourceList.at(index).Name;
    const qint64 code = a.SourceList.at(index).SourceCode;
    qint64 removed = 0;
    if (!a.db)
        return false;
    // Seconds for a source of thousands of relatives: progress shows, no other command starts.
    const Yield::StatementProgress command(*a.db, QStringLiteral("Removing the source"));
    const bool done = Globals::InOneTransaction(QStringLiteral("DeleteSource"), [&](Database& db) -> DbError {
        removed = 0;
        // Templates name their source exactly as it is stored.
        DbError e = db.exec(QStringLiteral("Delete from Templates where DataSource = ?"), {name});
        if (e.failed())
            return e;
        // The ids are read in full before the first relative goes.
        const QueryResult relatives =
            db.query(QStringLiteral("Select Id from Relatives where Data_Source = ? Order By Id"), {code});
        if (relatives.failed())
            return relatives.error;
        QVector<qint64> ids;
        for (RowSet* r = relatives.rows.get(); r && !r->eof(); r->next())
            ids << r->integer(QStringLiteral("Id"));
        for (qint64 id : std::as_const(ids)) {
            // Each relative's own delete joins this transaction; its failure undoes all.
            if (!Globals::DeleteRelative(id))
                return DbError{1, QStringLiteral("relative %1 could not be removed").arg(id)};
            ++removed;
            Yield::progress(removed, ids.size());
        }
        static const char* const statements[] = {
            "Delete from Matches where Match_Source = ?",        "Delete from MatchKeys where MatchSource = ?",
            "Delete from Triangulations where MatchSource = ?",  "Delete from RelativeLinks where Data_Source = ?",
            "Delete from Sources where SourceCode = ?",
        };
        for (const char* sql : statements) {
            e = db.exec(QLatin1String(sql), {code});
            if (e.failed())
                return e;
        }
        // The profiles' kits under the source go too: a kit whose source is unknown matches
        // no relative's key, so the next start would make the profile a second relative.
        // Kits are found by source name as the start finds their source, letter case aside.
        return db.exec(QStringLiteral("Delete from ProfileKeys where lower(SourceName) = lower(?)"), {name});
    });
    if (!done)
        return false;
    // The list may have been reloaded while the relatives went; the record is found again.
    for (qsizetype i = 0; i < a.SourceList.size(); ++i) {
        if (a.SourceList.at(i).SourceCode == code) {
            a.SourceList.removeAt(i);
            break;
        }
    }
    if (relativesRemoved)
        *relativesRemoved = removed;
    return true;
}

void LoadProviders()
{
    App& a = app();
    // A copy: the writes must not depend on the list staying as it is.
    const QVector<Providers> list = a.ProviderList;
    for (Providers p : list)
        p.AddToDatabase(p.NoDelete);
    const QVector<Providers> stored = Globals::GetProviders();
    if (!stored.isEmpty())
        a.ProviderList = stored;
}

qsizetype FindProvider(const QString& name)
{
    const QVector<Providers>& list = app().ProviderList;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool AddProvider(const QString& name)
{
    Providers p(name, false);
    if (!p.AddToDatabase(true))
        return false;
    app().ProviderList << p;
    return true;
}

bool RemoveProvider(qsizetype index)
{
    App& a = app();
    if (index < 0 || index >= a.ProviderList.size() || a.ProviderList.at(index).NoDelete)
        return false;
    const QString name = a.ProviderList.at(index).Name;
    const bool done = Globals::InOneTransaction(QStringLiteral("DeleteProvider"), [&name](Database& db) -> DbError {
        const DbError e = db.exec(QStringLiteral("Delete from Providers where ProviderName = ?"), {name});
        if (e.failed())
            return e;
        return db.exec(QStringLiteral("Delete from Templates where Provider = ?"), {name});
    });
    if (!done)
        return false;
    // Out of the list too, or the next load would write the row back.
    a.ProviderList.removeAt(index);
    return true;
}

} // namespace SourceStore
