/*
 * Reads and writes single rows of profiles, relatives, keys and links, and looks sources up in the
 * list the application holds in memory. Fetches go through rowsOf, which folds "no row" and
 * "failed" into null, so the writers keep a local DbError to tell the two apart before they change
 * anything. The shorter overloads fill in the current profile or an option from the application
 * and pass on to the longer ones, which take these values as arguments.
 */
#include "shared/RecordAccess.h"

#include "app/App.h"
#include "app/MainWindowSeam.h"
#include "shared/Globals.h"
#include "shared/RowWriter.h"
#include "shared/TextFunctions.h"

#include <cmath>

namespace Globals {

namespace {

// Takes the result by value so that its rows can be moved out to the caller. Null means either no
// row or a failure; only the DbError given to the query tells which.
std::unique_ptr<RowSet> rowsOf(QueryResult r)
{
    if (r.failed() || !r.hasRows())
        return nullptr;
    return std::move(r.rows);
}

// For column and source names, which are matched without regard to case; the second text is read
// as Latin-1.
bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// Without a main window, or with an id of 0 or less, the answer is -1, so callers need only test
// for an id below 1.
qint64 CurrentProfileId()
{
    MainWindowSeam* main = app().mainSeam();
    const qint64 id = main ? main->currentProfileId() : -1;
    return id >= 1 ? id : -1;
}

std::unique_ptr<RowSet> ToProfile(const QString& text, qint64 selector, DbError* error)
{
    // Only the text searched for is trimmed; a stored Name with spaces around it is not matched by
    // its trimmed form.
    const QString t = text.trimmed();
    if (selector == 0)
        return rowsOf(Rows::query(QStringLiteral("SELECT * FROM Profiles WHERE Name = ? Order By Id"), {t}, error));
    if (selector == 5) {
        // The text is a profile id; anything that is not a whole number names no profile.
        bool ok = false;
        const qint64 id = t.toLongLong(&ok);
        if (!ok)
            return nullptr;
        return rowsOf(Rows::query(QStringLiteral("SELECT * FROM Profiles WHERE Id = ?"), {id}, error));
    }
    return nullptr;
}

std::unique_ptr<RowSet> ToRelative(qint64 relativeId, DbError* error)
{
    return rowsOf(Rows::query(QStringLiteral("SELECT * FROM Relatives WHERE Id = ?"), {relativeId}, error));
}

// A missing row, a failed query and an empty cell all give ""; pass error to recognise the
// failure.
QString ToRelativeField(qint64 relativeId, const QString& column, DbError* error)
{
    auto rows = ToRelative(relativeId, error);
    if (!rows)
        return {};
    if (same(column, "Ahnentafel_is_Locked"))
        return rows->boolean(column) ? QStringLiteral("True") : QStringLiteral("False");
    return rows->text(column);
}

// Leaves MatchSource out of the query for -1, since as a bound value it would match only rows that
// store -1. A failure also returns -1, so a caller about to add a relative must look at error
// first.
qint64 ToRelativeId(const QString& key, qint64 sourceCode, DbError* error)
{
    // The first key row wins; ordering by Id makes "first" the oldest, every time.
    QueryResult r = sourceCode == -1
                        ? Rows::query(QStringLiteral("Select RelativeId from MatchKeys where MatchKey = ? Order By Id"),
                                      {key}, error)
                        : Rows::query(QStringLiteral("Select RelativeId from MatchKeys where MatchKey = ? and "
                                                     "MatchSource = ? Order By Id"),
                                      {key, sourceCode}, error);
    if (r.failed() || !r.hasRows())
        return -1;
    return r.rows->integer(QStringLiteral("RelativeId"));
}

std::unique_ptr<RowSet> ToProfileToRelative(qint64 relativeId, qint64 profileId, DbError* error)
{
    // Id 0 still asks for one profile; only a negative id drops the condition and returns the rows
    // of every profile.
    if (profileId >= 0)
        return rowsOf(Rows::query(QStringLiteral("Select * from RelativeToProfile where RelativeId = ? AND ProfileId = ? "
                                                 "Order By Id"),
                                  {relativeId, profileId}, error));
    return rowsOf(Rows::query(QStringLiteral("Select * from RelativeToProfile where RelativeId = ? Order By Id"),
                              {relativeId}, error));
}

bool isRelativeNew(const QString& key, qint64 sourceCode)
{
    auto rows = rowsOf(app().Query(
        QStringLiteral("Select IsNew from MatchKeys where MatchKey = ? and MatchSource = ? Order By Id"), {key, sourceCode}));
    // No row gives True, and so does a failed query, because rowsOf returns null for both.
    return !rows || rows->boolean(QStringLiteral("IsNew"));
}

bool isPrimaryKey(const QString& key, qint64 sourceCode)
{
    return isPrimaryKey(key, sourceCode, app().Options && app().Options->UsePrimaryKey);
}

bool isPrimaryKey(const QString& key, qint64 sourceCode, bool usePrimaryKey)
{
    // With the option off, every key passes and the database is not asked.
    if (!usePrimaryKey)
        return true;
    auto rows = rowsOf(app().Query(
        QStringLiteral("Select isPrimaryKey from MatchKeys where MatchKey = ? and MatchSource = ? Order By Id"),
        {key, sourceCode}));
    return !rows || rows->boolean(QStringLiteral("isPrimaryKey"));
}

QString UpdateValueIfEmpty(const QString& oldText, const QString& newText, bool allowReplace)
{
    return UpdateValueIfEmpty(oldText, newText, allowReplace, app().Options && app().Options->ReplaceData);
}

// With old "a" and new "b" the result is "b" only if both flags are set, else "a". With old "" it
// is "b" whatever the flags, and with new "" it is the old text. Emptiness of the old text is
// judged after NoDoubleQuote, so a text which that leaves empty can be filled.
QString UpdateValueIfEmpty(const QString& oldText, const QString& newText, bool allowReplace, bool replaceData)
{
    const QString oldClean = NoDoubleQuote(oldText);
    if (newText.isEmpty())
        return oldClean;
    if (allowReplace && replaceData)
        return NoDoubleQuote(newText);
    if (!oldClean.isEmpty())
        return oldClean;
    return NoDoubleQuote(newText);
}

QString SetRTPField(qint64 relativeId, const QString& column, const QString& value, DbError* error)
{
    return SetRTPField(relativeId, CurrentProfileId(), column, value, error);
}

// Changes an existing summary row and never adds one: without a profile or a row it writes nothing
// and still returns the value. An empty result for a non-empty value therefore means a failure. If
// the pair has several rows, the one with the lowest Id is changed.
QString SetRTPField(qint64 relativeId, qint64 profile, const QString& column, const QString& value, DbError* error)
{
    if (profile < 1)
        return value;
    if (same(column, "Id") || same(column, "ProfileId") || same(column, "RelativeId")) {
        // The keys of the row are not cells: writing them would move the row to another pair.
        Rows::report(QStringLiteral("SetRTPField"), DbError{21, QStringLiteral("column %1 cannot be written").arg(column)},
                     error);
        return {};
    }
    // A null row set alone could also mean a failed query. The local error keeps that from being
    // answered as "no row", which would return the value as if nothing were wrong.
    DbError failure;
    auto rows = ToProfileToRelative(relativeId, profile, &failure);
    if (failure.failed()) {
        Rows::report(QStringLiteral("SetRTPField"), failure, error);
        return {};
    }
    if (!rows)
        return value;
    ColumnValues values;
    // The flag is stored as a Boolean, though the caller gets back the text it passed in.
    if (same(column, "Specific_Note")) {
        values << qMakePair(column, QVariant(StringToBoolean(value)));
    } else {
        values << qMakePair(column, QVariant(value));
        // GetProfileMRCANote shows the profile's own note only while Specific_Note is set, so both
        // columns go into the same update.
        if (same(column, "MRCA_Note"))
            values << qMakePair(QStringLiteral("Specific_Note"), QVariant(true));
    }
    failure = Rows::update(QStringLiteral("RelativeToProfile"), rows->integer(QStringLiteral("Id")), values);
    if (failure.failed()) {
        Rows::report(QStringLiteral("SetRTPField"), failure, error);
        return {};
    }
    return value;
}

QString SetRelativeSide(qint64 relativeId, const QString& side, DbError* error)
{
    return SetRelativeSide(relativeId, CurrentProfileId(), side, error);
}

QString SetRelativeSide(qint64 relativeId, qint64 profileId, const QString& side, DbError* error)
{
    static const QStringList grandparents = {QStringLiteral("MGM"), QStringLiteral("MGF"), QStringLiteral("PGM"),
                                             QStringLiteral("PGF"), QStringLiteral("MGP"), QStringLiteral("PGP")};
    QString code = side.toUpper();
    // The length test is needed because contains looks for a substring: "MP" and the empty text
    // would pass without it. So "m" is stored as "M", "mgf" as "MGF", and "MP" as "?".
    if (!grandparents.contains(code) && !(code.size() == 1 && QStringLiteral("MPB?I").contains(code)))
        code = QStringLiteral("?");
    return SetRTPField(relativeId, profileId, QStringLiteral("Side"), code, error);
}

// Keeps one tree link per relative and source: a found row is updated, otherwise one is inserted
// with ProfileId -1, the value that marks tree links. A blank address leaves a stored link as it
// is.
void SaveFTLink(qint64 relativeId, qint64 sourceCode, const QString& url, bool update, DbError* error)
{
    if (url.trimmed().isEmpty())
        return;
    qint64 source = sourceCode;
    // A 23andMe relative's tree link usually lives at another company; file it under that one.
    if (same(ToMatchSource(sourceCode, false), "23andMe")) {
        // The order matters: a full web address also contains "http", so the named sites must be
        // tested first. A text that fits none of the three keeps the code it came with.
        if (Contains(url, QStringLiteral("ancestry")))
            source = 5;
        else if (Contains(url, QStringLiteral("MyHeritage")))
            source = 6;
        else if (Contains(url, QStringLiteral("http")))
            source = 0;
    }
    const QString tag = QStringLiteral("SaveFTLink");
    DbError failure;
    QueryResult found = Rows::query(QStringLiteral("Select * from RelativeLinks where RelativeId = ? and Data_Source = ? "
                                                   "and Type_URL = 'Tree' Order By Id"),
                                    {relativeId, source}, &failure);
    // After a failed search the insert must not run, since an existing link could then get a
    // second row.
    if (!failure.failed()) {
        if (found.hasRows()) {
            if (!update)
                return;
            // Even with update set, the merge rule decides: a stored non-empty address gives way
            // only while the ReplaceData option is on.
            const QString stored = found.rows->text(QStringLiteral("The_URL"));
            failure = Rows::update(QStringLiteral("RelativeLinks"), found.rows->integer(QStringLiteral("Id")),
                                   {{QStringLiteral("The_URL"), UpdateValueIfEmpty(stored, url, true)}});
        } else {
            Rows::insert(QStringLiteral("RelativeLinks"),
                         {{QStringLiteral("ProfileId"), qint64(-1)},
                          {QStringLiteral("RelativeId"), relativeId},
                          {QStringLiteral("Data_Source"), source},
                          {QStringLiteral("The_URL"), url},
                          {QStringLiteral("Type_URL"), QStringLiteral("Tree")}},
                         &failure);
        }
    }
    Rows::report(tag, failure, error);
}

// Unlike SaveFTLink, this overwrites a stored address without consulting the ReplaceData option.
void UpdateProfileLink(qint64 relativeId, qint64 profileId, qint64 sourceCode, const QString& url, bool remove,
                       DbError* error)
{
    DbError failure;
    QueryResult found = Rows::query(QStringLiteral("Select * from RelativeLinks where ProfileId = ? and RelativeId = ? "
                                                   "and Data_Source = ? and Type_URL = 'Profile' Order By Id"),
                                    {profileId, relativeId, sourceCode}, &failure);
    if (!failure.failed()) {
        // Here -1 stands for "no link yet", so the branches below need no second look at the
        // result.
        const qint64 id = found.hasRows() ? found.rows->integer(QStringLiteral("Id")) : -1;
        if (remove) {
            if (id >= 0)
                failure = Rows::remove(QStringLiteral("RelativeLinks"), id);
        } else if (id >= 0) {
            failure = Rows::update(QStringLiteral("RelativeLinks"), id, {{QStringLiteral("The_URL"), url}});
        } else if (!url.isEmpty()) {
            // Reached only when no row was found; an empty address adds none, though it does
            // overwrite the address of an existing row.
            Rows::insert(QStringLiteral("RelativeLinks"),
                         {{QStringLiteral("ProfileId"), profileId},
                          {QStringLiteral("RelativeId"), relativeId},
                          {QStringLiteral("Data_Source"), sourceCode},
                          {QStringLiteral("The_URL"), url},
                          {QStringLiteral("Type_URL"), QStringLiteral("Profile")}},
                         &failure);
        }
    }
    Rows::report(QStringLiteral("UpdateProfileLink"), failure, error);
}

// Scans the list in order, so the first entry with the code wins; an unknown code gives an empty
// text.
QString ToMatchSource(qint64 sourceCode, bool shortName)
{
    for (const Sources& s : app().SourceList)
        if (s.SourceCode == sourceCode)
            return shortName ? s.ShortName : s.Name;
    return {};
}

// Compares the full Name only; a source's ShortName is not recognised here.
qint64 ToMatchSourceCode(const QString& name)
{
    for (const Sources& s : app().SourceList)
        if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
            return s.SourceCode;
    return -1;
}

QColor ColorMe(qint64 sourceCode)
{
    for (const Sources& s : app().SourceList)
        if (s.SourceCode == sourceCode)
            return s.ColorMe;
    return app().ColorBlack;
}

QColor ColorMe(double sourceCode)
{
    // Codes are small whole numbers; a value outside any code's range matches none.
    if (!(sourceCode > -1e15 && sourceCode < 1e15))
        return app().ColorBlack;
    return ColorMe(static_cast<qint64>(std::trunc(sourceCode)));
}

} // namespace Globals
