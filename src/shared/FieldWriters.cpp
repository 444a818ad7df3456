// Writers of single cells: a segment's side or group, one column of a relative or of a
// line of a relative's or the profile's Ahnentafel.

#include "shared/RecordAccess.h"

#include "app/App.h"
#include "shared/Globals.h"
#include "shared/RowWriter.h"
#include "shared/TextFunctions.h"

namespace Globals {

namespace {

bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// What a row of the table is to the user.
QString rowNoun(const QString& table)
{
    if (same(table, "Matches"))
        return QStringLiteral("segment");
    if (same(table, "Relatives"))
        return QStringLiteral("relative");
    return QStringLiteral("ancestor");
}

// Writes the values into the row; the table and the columns are checked against the schema
// by the row writer, and the key is never a cell. Returns whether it was written; a
// failure is reported under the tag. A row deleted since the page showed it (a delete
// elsewhere) takes nothing, which the user is told: the cell would show a value that is
// stored nowhere.
bool writeCell(const QString& tag, const QString& table, qint64 id, const QString& column, const QVariant& value)
{
    DbError failure;
    qint64 changed = 0;
    if (same(column, "Id"))
        failure = DbError{21, QStringLiteral("column %1 of %2 cannot be written").arg(column, table)};
    else
        failure = Rows::update(table, id, {{column, value}}, &changed);
    if (failure.failed()) {
        Globals::myDatabaseException(tag, failure, false);
        return false;
    }
    if (changed == 0) {
        TellRowGone(table);
        return false;
    }
    return true;
}

} // namespace

void TellRowGone(const QString& table)
{
    ShowMsg(app().mainWidget(),
            QStringLiteral("This %1 is no longer in the database: the change was not saved.").arg(rowNoun(table)),
            QStringLiteral("It was deleted after the list was shown."));
}

QString SetMatchSide(qint64 segmentId, const QString& side)
{
    const bool accepted = side.size() == 1 && QStringLiteral("MPB?I").contains(side, Qt::CaseInsensitive);
    const QString code = accepted ? side : QStringLiteral("?");
    return writeCell(QStringLiteral("SetMatchSide"), QStringLiteral("Matches"), segmentId, QStringLiteral("Side"), code)
               ? code
               : QString();
}

QString SetMatchGroup(qint64 segmentId, const QString& group)
{
    return writeCell(QStringLiteral("SetMatchGroup"), QStringLiteral("Matches"), segmentId, QStringLiteral("Grp"),
                     NoQuote(group))
               ? group
               : QString();
}

QString SetRelativeField(qint64 relativeId, const QString& column, const QString& value, qint64 intValue)
{
    // Only the Boolean columns read "True" and "False" as a Boolean: a note that says
    // "true" is a note.
    const bool booleanColumn =
        same(column, "Ahnentafel_is_Locked") || same(column, "hasAncestryHint") || same(column, "ConvertedLinks");
    QVariant stored = value;
    if (booleanColumn && (same(value, "True") || same(value, "False")))
        stored = StringToBoolean(value);
    else if (intValue >= 0)
        stored = intValue;
    return writeCell(QStringLiteral("SetRelativeField"), QStringLiteral("Relatives"), relativeId, column, stored)
               ? value
               : QString();
}

QString SetAhnentafelField(qint64 rowId, const QString& column, const QString& value)
{
    if (rowId < 0)
        return value;
    QVariant stored = value;
    if (column.contains(QLatin1String("Seq"), Qt::CaseInsensitive) ||
        column.contains(QLatin1String("Year"), Qt::CaseInsensitive))
        stored = toInt(value);
    else if (column.contains(QLatin1String("isBold"), Qt::CaseInsensitive))
        stored = StringToBoolean(value);
    return writeCell(QStringLiteral("SetAhnentafelField"), QStringLiteral("Ahnentafel"), rowId, column, stored)
               ? value
               : QString();
}

QString SetProfileAhnentafelField(qint64 rowId, const QString& column, const QString& value)
{
    if (rowId < 0)
        return value;
    QVariant stored = value;
    if (column.contains(QLatin1String("Seq"), Qt::CaseInsensitive))
        stored = toInt(value);
    else if (column.contains(QLatin1String("isBold"), Qt::CaseInsensitive))
        stored = StringToBoolean(value);
    return writeCell(QStringLiteral("SetProfileAhnentafelField"), QStringLiteral("ProfileAhnentafel"), rowId, column,
                     stored)
               ? value
               : QString();
}

} // namespace Globals
