// Writers of the small lookup records: sources, providers and false-positive regions.

#include "records/FalsePositive.h"
#include "records/Providers.h"
#include "records/Sources.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "shared/Globals.h"
#include "shared/RowWriter.h"

namespace {

// Turns a stored semicolon text into its entries: "Relatives;DNA Segments" gives two. Empty
// entries between separators are kept, so joinList gives the same text back.
QStringList splitList(const QString& text)
{
    // An empty text is an empty list, not a list of one empty entry.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(';'));
}

// The reverse of splitList. An empty list gives an empty text, which splitList reads as an empty
// list again. An entry must not contain a semicolon itself, or it would come back as two.
QString joinList(const QStringList& list)
{
    return list.join(QLatin1Char(';'));
}

} // namespace

// Builds a source from a definition. Id is not among the arguments, and AddToDatabase does not
// need it, as it finds the row by SourceCode.
Sources::Sources(qint64 sourceCode, const QString& name, const QString& shortName, const QColor& colorMe,
                 const QString& inputType, const QString& dataType, const QString& profileLocation,
                 bool includeRelativeData, bool noDelete, bool divideBasePairs)
    : Name(name), ShortName(shortName), ColorMe(colorMe), InputType(splitList(inputType)),
      DataType(splitList(dataType)), ProfileLocation(splitList(profileLocation)), SourceCode(sourceCode),
      IncludeRelativeData(includeRelativeData), NoDelete(noDelete), DivideBasePairs(divideBasePairs)
{
}

// Reads the row on which the row set stands and does not move it, so a caller that loads several
// sources calls next() itself. The lists and the colour are stored as text and are converted back
// here, matching joinList and ColorToText in AddToDatabase.
Sources::Sources(const RowSet& row)
    : Name(row.text(QStringLiteral("SourceName"))), Id(row.integer(QStringLiteral("Id"))),
      ShortName(row.text(QStringLiteral("ShortName"))),
      ColorMe(Globals::TextToColor(row.text(QStringLiteral("ColorMe")))),
      InputType(splitList(row.text(QStringLiteral("InputType")))),
      DataType(splitList(row.text(QStringLiteral("DataType")))),
      ProfileLocation(splitList(row.text(QStringLiteral("ProfileLocation")))),
      SourceCode(row.integer(QStringLiteral("SourceCode"))),
      IncludeRelativeData(row.boolean(QStringLiteral("IncludeRelativeData"))),
      NoDelete(row.boolean(QStringLiteral("NoDelete"))), DivideBasePairs(row.boolean(QStringLiteral("DivideBasePairs")))
{
}

// Makes sure that the source has a row. A missing row is inserted whatever the flags say; update
// allows an existing row to be rewritten, and colour adds the colour to that rewrite. False means
// a failure, which has been reported.
bool Sources::AddToDatabase(bool colour, bool update)
{
    const QString tag = QStringLiteral("Sources/AddToDatabase");
    DbError failure;
    // A lookup that fails must not pass for "no such source": that would insert a second row.
    QueryResult found = Rows::query(QStringLiteral("Select * from Sources where SourceCode = ? Order By Id"),
                                    {SourceCode}, &failure);
    if (failure.failed()) {
        Globals::myDatabaseException(tag, failure, false);
        return false;
    }
    // The columns that both writes share. The name and the colour are left out because the two
    // writes treat them differently, and the code because an update never changes it.
    const ColumnValues common = {{QStringLiteral("ShortName"), ShortName},
                                 {QStringLiteral("InputType"), joinList(InputType)},
                                 {QStringLiteral("DataType"), joinList(DataType)},
                                 {QStringLiteral("ProfileLocation"), joinList(ProfileLocation)},
                                 {QStringLiteral("NoDelete"), NoDelete},
                                 {QStringLiteral("IncludeRelativeData"), IncludeRelativeData},
                                 {QStringLiteral("DivideBasePairs"), DivideBasePairs}};
    if (found.hasRows()) {
        // An existing row that may not be rewritten counts as success: the source is stored, which
        // is what the caller asked for.
        if (!update)
            return true;
        ColumnValues values = {{QStringLiteral("SourceName"), Name}};
        values << common;
        // Without the flag the column is not part of the update at all, so the stored colour
        // survives.
        if (colour)
            values << qMakePair(QStringLiteral("ColorMe"), QVariant(Globals::ColorToText(ColorMe)));
        // The lookup is ordered by Id, so if several rows share the code, the oldest one is
        // updated.
        failure = Rows::update(QStringLiteral("Sources"), found.rows->integer(QStringLiteral("Id")), values);
    } else {
        // Code -1 asks for a new code, one above the highest stored: with 6 as the highest, the
        // source gets 7.
        if (SourceCode == -1) {
            QueryResult highest = Rows::query(QStringLiteral("Select MAX(SourceCode) From Sources"), {}, &failure);
            if (failure.failed() || !highest.hasRows()) {
                // Without the highest code there is no safe new one; the write fails instead.
                Globals::myDatabaseException(tag, failure.failed() ? failure : DbError{1, QStringLiteral("no source code")},
                                             false);
                return false;
            }
            // Kept in the object as well as in the row, so that a later call finds the row by this
            // code and does not insert another.
            SourceCode = highest.rows->value(0).toLongLong() + 1;
        }
        // Built only now, since SourceCode may just have been assigned. A new row always gets its
        // colour, even when the colour flag is false.
        ColumnValues values = {{QStringLiteral("SourceCode"), SourceCode},
                               {QStringLiteral("SourceName"), Name.trimmed()},
                               {QStringLiteral("ColorMe"), Globals::ColorToText(ColorMe)}};
        values << common;
        Rows::insert(QStringLiteral("Sources"), values, &failure);
    }
    // One check for both writes: the update returns its error, and the insert fills in the same
    // variable.
    if (failure.failed()) {
        Globals::myDatabaseException(tag, failure, false);
        return false;
    }
    return true;
}

// Stores a provider under its name, which serves as the key. An existing row is left alone unless
// rewrite is set, and then its NoDelete flag follows the record; leaving it alone still returns
// true.
bool Providers::AddToDatabase(bool rewrite)
{
    DbError failure;
    QueryResult found = Rows::query(QStringLiteral("Select * from Providers where ProviderName = ? Order By Id"), {Name},
                                    &failure);
    // A failed lookup must skip the insert, or it would be taken for a missing name and add a
    // second row. It goes on to the common failure check below.
    if (!failure.failed()) {
        if (found.hasRows()) {
            if (rewrite)
                failure = Rows::update(QStringLiteral("Providers"), found.rows->integer(QStringLiteral("Id")),
                                       {{QStringLiteral("ProviderName"), Name}, {QStringLiteral("NoDelete"), NoDelete}});
        } else {
            Rows::insert(QStringLiteral("Providers"),
                         {{QStringLiteral("ProviderName"), Name}, {QStringLiteral("NoDelete"), NoDelete}}, &failure);
        }
    }
    if (failure.failed()) {
        Globals::myDatabaseException(QStringLiteral("Providers/AddToDatabase"), failure, false);
        return false;
    }
    return true;
}

// Inserts without looking for an equal region first, so calling it twice stores the region twice.
bool FalsePositive::AddToDatabase() const
{
    DbError failure;
    // The points are held in megabases already and go in unchanged; LoadFalsePositives multiplies
    // them by a million because the constructor divides them again.
    Rows::insert(QStringLiteral("FalsePositiveSegments"),
                 {{QStringLiteral("Chr"), Chr},
                  {QStringLiteral("ProfileId"), ProfileId},
                  {QStringLiteral("Start_Point"), StartPoint},
                  {QStringLiteral("End_Point"), EndPoint}},
                 &failure);
    if (failure.failed()) {
        Globals::myDatabaseException(QStringLiteral("FalsePositive Add"), failure, false);
        return false;
    }
    return true;
}
