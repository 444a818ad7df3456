/*
 * Saves a numbered ancestor of a relative to the Ahnentafel table and formats an ancestor as a
 * line of text. AddtoDatabase tidies the names, then updates the row with the same relative and
 * Seq or inserts a new one, so saving again does not add a second row.
 */
#include "records/Ahnentafel.h"

#include "app/App.h"
#include "app/Database.h"
#include "rules/NameRules.h"
#include "shared/Globals.h"
#include "shared/RowWriter.h"
#include "shared/TextFunctions.h"

void Ahnentafel::Constructor()
{
    Name.clear();
    Surname.clear();
    BirthPlace.clear();
    DeathPlace.clear();
}

// Returns the row's Id, or -1 when Seq is below 1 or the database reports an error; only the error
// sets ErrMsg.
qint64 Ahnentafel::AddtoDatabase(qint64 relativeId)
{
    using namespace Globals;
    if (Seq < 1)
        return -1;
    // Fixed before Name is built, because Name may take it in. A Name already set is kept.
    Surname = FixSurname(Surname);
    if (Name.isEmpty())
        Name = GivenName + QLatin1Char(' ') + Surname;
    Name = Name.trimmed();
    if (Name.isEmpty())
        Name = QStringLiteral("Private");

    // Through the shared reporter a failure reaches the import log during an import and a
    // message box otherwise; the import thread never shows one.
    const QString tag = QStringLiteral("Ahnentafel/AddtoDatabase");
    auto fail = [&](const DbError& e) -> qint64 {
        ErrMsg = QStringLiteral("Database Error: ") + e.message;
        myDatabaseException(tag, e, false);
        return -1;
    };
    DbError e;
    QueryResult found = Rows::query(
        QStringLiteral("Select * from Ahnentafel where RelativeId = ? and Sequence = ? Order By Id"), {relativeId, Seq}, &e);
    if (e.failed())
        return fail(e);

    // Shared by update and insert; RelativeId and Sequence identify the row, so only an insert
    // adds them.
    const ColumnValues values = {{QStringLiteral("Name"), NoDoubleQuote(ToTitleCase(Name).trimmed())},
                                 {QStringLiteral("Surname"), NoDoubleQuote(ToTitleCase(Surname).trimmed())},
                                 {QStringLiteral("BirthYear"), Born},
                                 {QStringLiteral("DeathYear"), Died},
                                 {QStringLiteral("BirthPlace"), FixLocationString(BirthPlace)},
                                 {QStringLiteral("DeathPlace"), FixLocationString(DeathPlace)}};
    if (found.hasRows()) {
        const qint64 id = found.rows->integer(QStringLiteral("Id"));
        if ((e = Rows::update(QStringLiteral("Ahnentafel"), id, values)).failed())
            return fail(e);
        return id;
    }
    ColumnValues row = {{QStringLiteral("RelativeId"), relativeId}, {QStringLiteral("Sequence"), Seq}};
    row << values;
    const qint64 id = Rows::insert(QStringLiteral("Ahnentafel"), row, &e);
    if (e.failed())
        return fail(e);
    return id;
}

QString Ahnentafel::toAncestorString() const
{
    QString given = Name;
    // Takes the first match of the surname out of the full name: "Anna Berg" with the surname
    // "Berg" gives "Berg, Anna".
    const qsizetype at = given.indexOf(Surname, 0, Qt::CaseInsensitive);
    if (at >= 0)
        given.remove(at, Surname.size());
    QString line = Surname + QStringLiteral(", ") + given.trimmed();
    // A year of 0 or less is left out: Born 1850 and Died 0 end the line with " b. 1850".
    if (Born > 0)
        line += QStringLiteral(" b. ") + QString::number(Born);
    if (Died > 0)
        line += QStringLiteral(" d. ") + QString::number(Died);
    return line;
}
