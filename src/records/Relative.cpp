/*
 * Turns a filled record into database rows. AddRelativeToDatabase checks the record, looks up its
 * primary key, inserts a new relative or merges into the stored one, then writes keys, profile
 * summary, side and links in one transaction. Its helpers hand failures back as a DbError, so a
 * single exit can abandon the whole transaction and put the reason in ErrorMsg. Id ties the steps
 * together and must be set before the key and summary writers run. The text shapers touch no
 * database and are meant to run on raw input before the record is stored.
 */
#include "records/Relative.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "rules/NameRules.h"
#include "rules/Relationship.h"
#include "shared/DayText.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/RowWriter.h"
#include "shared/TextFunctions.h"

#include <QDate>
#include <QDateTime>
#include <QThread>

#include <algorithm>
#include <optional>

namespace {

// A message box is shown only on the user-interface thread and only while no import runs;
// otherwise the outcome travels in ErrorMsg to the import log.
bool mayShowDialog()
{
    App& a = app();
    return QThread::currentThread() == a.thread() && !a.ImportThreadActive();
}

QString linesFromSemicolons(QString s)
{
    s.replace(QLatin1Char(';'), QLatin1String("\r\n"));
    return s;
}

// Today's date as Globals::toMMDDYYYY gives it, for every relative of a large import.
QString statusDateText()
{
    // One copy per thread, so the import thread and the user interface share no state here and
    // need no lock.
    thread_local DayText day([](const QDate&) { return Globals::toMMDDYYYY(); });
    return day.text();
}

} // namespace

// Also puts a used record back to its start: with Id and ProfileId at -1 again, nothing of the
// last person can steer the next store.
void Relative::Constructor()
{
    Relative_Name.clear();
    About.clear();
    Locations.clear();
    Contact_Name.clear();
    Family_Tree.clear();
    Email.clear();
    Phone.clear();
    Notes.clear();
    Research_Notes.clear();
    Status = 0;
    ErrorMsg.clear();
    Maternal_Halogroup.clear();
    Paternal_Halogroup.clear();
    Surname_List.clear();
    Short_Note.clear();
    Sex.clear();
    Ancestor_List.clear();
    OtherLink.clear();
    Profile_23andMe.clear();
    Archived_URL.clear();
    Ethnicity.clear();
    Status_Date = QDateTime::currentDateTimeUtc(); // the moment; no time zone look-up per record
    DataSource = -1;
    Archived_Admin.clear();
    hasHint = false;
    M23_URL.clear();
    M23_Sharing = false;
    M23_OpenSharing = false;
    Side.clear();
    isNew = false;
    PrimaryKey.clear();
    SecondaryKey.clear();
    Id = -1;
    TotalSegments = 0;
    TotalCMS = 0;
    ProfileKey.clear();
    ProfileId = -1;
    UserDefined.clear();
}

qint64 Relative::AddRelativeToDatabase(bool noSummary)
{
    return AddRelativeToDatabase(noSummary, {app().Options.get(), Globals::CurrentProfileId()});
}

qint64 Relative::AddRelativeToDatabase(bool noSummary, const RelativeWriteContext& context)
{
    using namespace Globals;
    App& a = app();
    // Built only when the context brings no options. It lives at function scope because the
    // reference below, and the lambda using it, need it until the end.
    std::optional<UserOptions> defaults;
    if (!context.options)
        defaults.emplace();
    const UserOptions& options = context.options ? *context.options : *defaults;
    // The merge rule of re-imported texts under the context's ReplaceData.
    auto updateValueIfEmpty = [&](const QString& oldText, const QString& newText) {
        return UpdateValueIfEmpty(oldText, newText, true, options.ReplaceData);
    };
    if (!isPrimaryKey(PrimaryKey, DataSource, options.UsePrimaryKey)) {
        ErrorMsg = QStringLiteral("Skipped Other Relative");
        return -1;
    }
    // Any id below 1 becomes -1. This profile is the fallback for a record without its own
    // ProfileId, and it is also the one handed to the summary and side writers below.
    const qint64 current = context.currentProfileId >= 1 ? context.currentProfileId : -1;
    if (ProfileId < 1) {
        if (current < 1) {
            ErrorMsg = QStringLiteral("No profile selected");
            if (mayShowDialog())
                ShowMsg(a.mainWidget(), ErrorMsg, QString());
            return -1;
        }
        ProfileId = current;
    }
    // Filled in before any write, so the relative's row, its key row and the log entry all get a
    // name that is not empty.
    if (Relative_Name.isEmpty())
        Relative_Name = QStringLiteral("Name Blank");
    if (!a.db || !a.isConnected) {
        ErrorMsg = QStringLiteral("Database Error: no database is open");
        return -1;
    }

    // The relative, its keys, its summary, its side and its links are written together or
    // not at all, so a failure cannot leave a relative without its key to be made again
    // at the next import. Inside an import's batch this is a savepoint.
    Transaction t(*a.db);
    DbError e = t.beginError();
    bool added = false;
    // Reads e by reference, so it reports whatever failed last; set e before calling it. Returning
    // without a commit makes the transaction's destructor roll back. For a relative that was
    // already stored, Id keeps the value found by the lookup.
    auto fail = [&]() -> qint64 {
        ErrorMsg = QStringLiteral("Database Error: ") + e.message;
        if (added)
            Id = -1; // the new row went with the rollback
        return -1;
    };
    if (e.failed())
        return fail();

    Id = ToRelativeId(PrimaryKey, DataSource, &e);
    // Has to come before the test for -1: a failed lookup taken for an unknown key would insert
    // the same person a second time.
    if (e.failed())
        return fail();

    if (Id == -1) {
        // With this option off, an import still updates known relatives and only leaves out new
        // ones. Nothing has been written yet, so the early return has nothing to undo.
        if (!options.ImportAddRelatives) {
            ErrorMsg = QStringLiteral("New Relative Skipped");
            return -1;
        }
        // The key is what finds the person at the next import; a relative stored without one would
        // be added again each time.
        if (PrimaryKey.isEmpty()) {
            ErrorMsg = QStringLiteral("Primary Key Blank");
            return -1;
        }
        // Ancestor_List, Research_Notes and Status_Date are written on this path only; the merge
        // further down leaves the stored values of these columns alone.
        const qint64 id = Rows::insert(
            QStringLiteral("Relatives"),
            {{QStringLiteral("Relative_Name"), NoDoubleQuote(Relative_Name)},
             {QStringLiteral("Contact_Name"), NoDoubleQuote(Contact_Name)},
             {QStringLiteral("Sex"), Sex},
             {QStringLiteral("Maternal_Haplogroup"), Maternal_Halogroup},
             {QStringLiteral("Paternal_Haplogroup"), Paternal_Halogroup},
             {QStringLiteral("Ethnicity"), linesFromSemicolons(ToFormatedData(Ethnicity))},
             {QStringLiteral("Surname_List"), NoDoubleQuote(ToFormatedSurnameList(Surname_List, QStringLiteral(";")))},
             {QStringLiteral("Ancestor_List"), NoDoubleQuote(Ancestor_List)},
             {QStringLiteral("Family_Locations"), NoDoubleQuote(ToFormatedData(Locations))},
             {QStringLiteral("Contact_Email"), NoDoubleQuote(Email)},
             {QStringLiteral("Contact_Phone"), NoDoubleQuote(Phone)},
             {QStringLiteral("Data_Source"), DataSource},
             {QStringLiteral("Short_Note"), NoDoubleQuote(Short_Note)},
             {QStringLiteral("Research_Notes"), NoDoubleQuote(Research_Notes)},
             {QStringLiteral("Status"), Status},
             {QStringLiteral("Status_Date"), statusDateText()},
             {QStringLiteral("Side"), Side},
             {QStringLiteral("Ahnentafel_is_Locked"), false},
             {QStringLiteral("ConvertedLinks"), true},
             {QStringLiteral("hasAncestryHint"), hasHint},
             {QStringLiteral("UserDefined"), UserDefined}},
            &e);
        if (e.failed())
            return fail();
        // Set before the helpers run: AddMatchKeyRecord refuses to work while Id is -1, and the
        // summary row is linked through it.
        Id = id;
        added = true;
        if (!AddMatchKeyRecord(DataSource, PrimaryKey, Relative_Name, &e))
            return fail();
        // AddMatchKeyRecord gives False for an empty key too, without an error. Hence the test for
        // a blank key first; without it a missing secondary key would roll back the whole
        // relative.
        if (!SecondaryKey.isEmpty() && !AddMatchKeyRecord(DataSource, SecondaryKey, QString(), &e))
            return fail();
        if (!noSummary && (e = writeProfileSummary(current)).failed())
            return fail();
        if (!Side.isEmpty()) {
            SetRelativeSide(Id, current, Side, &e);
            if (e.failed())
                return fail();
        }
    } else {
        // Read before anything is changed, since the merge below compares the incoming values with
        // the stored ones column by column.
        auto row = ToRelative(Id, &e);
        if (e.failed())
            return fail();
        if (!row) {
            // A key that names no relative is damaged data, not a known relative.
            ErrorMsg = QStringLiteral("Relative Record Missing");
            return -1;
        }
        auto merge = [&](const char* column, const QString& incoming) {
            return updateValueIfEmpty(row->text(QLatin1String(column)), incoming);
        };
        const QString storedSurnames = row->text(QStringLiteral("Surname_List"));
        // Two columns do not follow the merge rule. Contact_Email passes the stored and the
        // incoming addresses on as one list, whatever ReplaceData says, and hasAncestryHint takes
        // the incoming flag even when it is False.
        ColumnValues values = {
            {QStringLiteral("Relative_Name"), merge("Relative_Name", Relative_Name)},
            {QStringLiteral("Contact_Name"), merge("Contact_Name", Contact_Name)},
            {QStringLiteral("Sex"), merge("Sex", Sex)},
            {QStringLiteral("Maternal_Haplogroup"), merge("Maternal_Haplogroup", Maternal_Halogroup)},
            {QStringLiteral("Paternal_Haplogroup"), merge("Paternal_Haplogroup", Paternal_Halogroup)},
            {QStringLiteral("Ethnicity"), linesFromSemicolons(merge("Ethnicity", ToFormatedData(Ethnicity)))},
            // A replacing list is the normalised union of the stored and the incoming surnames.
            {QStringLiteral("Surname_List"),
             merge("Surname_List", ToFormatedSurnameList(storedSurnames + QLatin1Char(';') + Surname_List,
                                                         QStringLiteral(";")))},
            {QStringLiteral("Family_Locations"), merge("Family_Locations", Locations)},
            {QStringLiteral("Contact_Email"),
             SortedAncestorList(row->text(QStringLiteral("Contact_Email")) + QLatin1Char(';') + Email)},
            {QStringLiteral("Contact_Phone"), merge("Contact_Phone", Phone)},
            {QStringLiteral("Short_Note"), merge("Short_Note", Short_Note)},
            {QStringLiteral("hasAncestryHint"), hasHint},
            {QStringLiteral("UserDefined"), merge("UserDefined", UserDefined)},
        };
        // A person known under keys of several sources is of the combined source.
        if (row->integer(QStringLiteral("Data_Source")) != DataSource)
            values << qMakePair(QStringLiteral("Data_Source"), QVariant(qint64(0)));
        // Status 0 is the record's starting value and means the input gave none, so the stored
        // status is kept.
        if (Status > 0)
            values << qMakePair(QStringLiteral("Status"), QVariant(Status));
        if ((e = Rows::update(QStringLiteral("Relatives"), Id, values)).failed())
            return fail();
        if (!noSummary && (e = writeProfileSummary(current)).failed())
            return fail();
        if (!Side.isEmpty()) {
            // The side comes from the row read before the update. It is still current, because the
            // values written above do not include Side.
            SetRelativeSide(Id, current, updateValueIfEmpty(row->text(QStringLiteral("Side")), Side), &e);
            if (e.failed())
                return fail();
        }
        // The key row gets the incoming name even where the merge kept the stored Relative_Name,
        // so it shows how the source itself now names the person.
        if ((e = UpdateKeyName(PrimaryKey, DataSource, Relative_Name)).failed())
            return fail();
        if (!SecondaryKey.isEmpty() && !AddMatchKeyRecord(DataSource, SecondaryKey, QString(), &e))
            return fail();
    }

    if (!Family_Tree.isEmpty()) {
        SaveFTLink(Id, DataSource, Family_Tree, false, &e);
        if (e.failed())
            return fail();
    }
    if (!OtherLink.isEmpty()) {
        UpdateProfileLink(Id, ProfileId, DataSource, OtherLink, false, &e);
        if (e.failed())
            return fail();
    }
    // A failed commit takes the same way out as a failed statement, so a new relative's Id goes
    // back to -1 here as well.
    if ((e = t.commit()).failed())
        return fail();

    // Logged only once the rows are there to stay.
    a.AddToLog(added ? QStringLiteral("Added") : QStringLiteral("Updated"), Relative_Name, App::eLogFile::Outcome);
    if (added && a.mainSeam())
        a.mainSeam()->setResetRelativeList();
    return Id;
}

bool Relative::AddMatchKeyRecord(qint64 sourceCode, const QString& key, const QString& name, DbError* error)
{
    if (key.isEmpty() || Id == -1)
        return false;
    // Collected locally because the caller may pass no error pointer; it is copied out only on
    // failure, so an earlier value in the caller's variable is not cleared on success.
    DbError e;
    // Through this writer each key of a source names one relative.
    if (Globals::ToRelativeId(key, sourceCode, &e) != -1)
        return true;
    // Skipped after a failed lookup: whether the key has an owner is then unknown, and inserting
    // could give it a second row.
    if (!e.failed())
        Rows::insert(QStringLiteral("MatchKeys"),
                     {{QStringLiteral("MatchSource"), sourceCode},
                      {QStringLiteral("MatchKey"), key},
                      {QStringLiteral("RelativeId"), Id},
                      {QStringLiteral("IsNew"), true},
                      {QStringLiteral("MatchName"), name},
                      {QStringLiteral("isPrimaryKey"), true}},
                     &e);
    if (e.failed()) {
        if (error)
            *error = e;
        return false;
    }
    return true;
}

DbError Relative::UpdateKeyName(const QString& key, qint64 sourceCode, const QString& name)
{
    if (name.isEmpty())
        return {};
    DbError e;
    QueryResult r = Rows::query(QStringLiteral("Select * from MatchKeys where MatchKey = ? and MatchSource = ? Order By Id"),
                                {key, sourceCode}, &e);
    // For a key without a row e holds no error, so the caller sees success and nothing is written.
    // If a key has several rows, only the one with the lowest Id gets the name.
    if (e.failed() || !r.hasRows())
        return e;
    return Rows::update(QStringLiteral("MatchKeys"), r.rows->integer(QStringLiteral("Id")),
                        {{QStringLiteral("MatchName"), name}});
}

void Relative::AddProfileToRelative()
{
    const DbError e = writeProfileSummary(Globals::CurrentProfileId());
    if (e.failed())
        Globals::myDatabaseException(QStringLiteral("Relative/AddProfileToRelative"), e, false);
}

DbError Relative::writeProfileSummary(qint64 current)
{
    // No current profile means no summary, and this counts as success.
    if (current < 1)
        return {};
    DbError e;
    // AddRelativeToDatabase has set ProfileId by the time it gets here, so the look-up by
    // ProfileKey serves calls through AddProfileToRelative. The key's owner takes precedence over
    // the current profile.
    if (ProfileId < 1) {
        ProfileId = current;
        if (!ProfileKey.isEmpty()) {
            QueryResult owner = Rows::query(
                QStringLiteral("Select ProfileId from ProfileKeys where ProfileKey = ? Order By Id"), {ProfileKey}, &e);
            if (e.failed() || !owner.hasRows())
                return e; // a key of no profile: nothing is written
            ProfileId = owner.rows->integer(QStringLiteral("ProfileId"));
        }
    }
    QueryResult r = Rows::query(
        QStringLiteral("Select * from RelativeToProfile where ProfileId = ? AND RelativeId = ? Order By Id"),
        {ProfileId, Id}, &e);
    if (e.failed())
        return e;
    if (!r.hasRows()) {
        ColumnValues values = {{QStringLiteral("ProfileId"), ProfileId},
                               {QStringLiteral("RelativeId"), Id},
                               {QStringLiteral("Segments"), TotalSegments},
                               {QStringLiteral("DNA_Shared"), TotalCMS},
                               {QStringLiteral("Shared_23andMe_Status"), M23_Sharing},
                               {QStringLiteral("Side"), Side}};
        // The relationship is worked out only when the row is created and only from a positive
        // total; raising the figures later leaves it as it is.
        if (TotalCMS > 0)
            values << qMakePair(QStringLiteral("Relationship"), QVariant(Globals::CalcRelationship(TotalCMS)));
        Rows::insert(QStringLiteral("RelativeToProfile"), values, &e);
        return e;
    }
    const RowSet& row = *r.rows;
    ColumnValues values;
    // Example: 3 segments and 40 cM are stored, 4 segments and 35 cM come in. Source 5 stores 4
    // and 35; any other source stores 4 and keeps 40, as each figure is compared on its own. With
    // a total of 0 cM, source 5 takes the second branch too.
    if (TotalCMS > 0 && DataSource == 5) {
        // The archived source's figures replace the stored ones, smaller or not.
        values << qMakePair(QStringLiteral("DNA_Shared"), QVariant(TotalCMS))
               << qMakePair(QStringLiteral("Segments"), QVariant(TotalSegments));
    } else {
        // A later import with smaller figures does not shrink the summary.
        if (TotalSegments > row.integer(QStringLiteral("Segments")))
            values << qMakePair(QStringLiteral("Segments"), QVariant(TotalSegments));
        if (TotalCMS > 0 && TotalCMS > row.real(QStringLiteral("DNA_Shared")))
            values << qMakePair(QStringLiteral("DNA_Shared"), QVariant(TotalCMS));
    }
    // Only an unknown side is filled in; one already decided is not overwritten by an import.
    const QString storedSide = row.text(QStringLiteral("Side"));
    if (storedSide.isEmpty() || storedSide == QLatin1String("?"))
        values << qMakePair(QStringLiteral("Side"), QVariant(Side));
    // Reached when a repeated import raises no figure and the side is known; no statement is sent
    // then.
    if (values.isEmpty())
        return {};
    return Rows::update(QStringLiteral("RelativeToProfile"), row.integer(QStringLiteral("Id")), values);
}

void Relative::Set23andMeSharing(const QString& status)
{
    // Letter case is ignored, and a word not listed below changes nothing. Status 12 is above 0,
    // so a later merge writes it over the stored status.
    auto is = [&](const char* word) { return status.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    if (is("SHARED"))
        M23_Sharing = true;
    else if (is("OPEN_SHARING"))
        M23_OpenSharing = true;
    else if (is("NONE") || is("PRE_YOUDOT_ANON") || is("PRE_YOUDOT_PUBLIC"))
        Status = 12; // "No Sharing"
}

QString Relative::FormatSurnameList(const QString& raw) const
{
    QString s = raw;
    // Brings all separators to the one the formatter is told to split at: "Smith|Jones/Brown" goes
    // in as "Smith;Jones;Brown".
    for (QChar c : {QLatin1Char('|'), QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(',')})
        s.replace(c, QLatin1Char(';'));
    return Globals::ToFormatedSurnameList(s, QStringLiteral(";"));
}

QString Relative::FormatEthnicity(const QString& raw) const
{
    QString s = raw;
    // Removes every space, not just those after commas: "[Irish, Greek]" becomes "Irish" and
    // "Greek" on two lines.
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('['));
    s.remove(QLatin1Char(']'));
    s.replace(QLatin1Char(','), QLatin1String("\r\n"));
    return s;
}

QString Relative::FormatLocations(const QString& raw) const
{
    QString s = raw;
    s.replace(QLatin1Char('\r'), QLatin1Char(','));
    s.replace(QLatin1Char('\t'), QLatin1Char(','));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    // Must follow the replacements above, which can create the double commas: a return and a tab
    // between "Paris" and "Rome" first give "Paris,,Rome", then "Paris,Rome".
    s.replace(QLatin1String(",,"), QLatin1String(",")); // one pass: three commas leave two
    return s;
}
