#include "BareSql.h"
#include "BenchSession.h"
#include "HeavyDatabase.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "pages/relative/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"

#include <sqlcipher/sqlite3.h>

#include <QStringList>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The Relative page on the heavy database, headless: its list criteria and the save of a
// renamed relative, each timed beside the bare SQL it needs, measured in the same run on
// the same connection (the same reads stepped to the end; the writes as prepared
// statements in one transaction).
//
//     bench_relative_page [--small | --scale=X] [--repeat=N] [--only=NAME]
//
// Every time is the best of N runs (3 by default): the machine is shared, and the best run
// is the one least disturbed by others.

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_relative_page: %s\n", what);
    std::exit(1);
}

// The columns the list shows and tests, of the current profile's relatives.
const QString kMine = QStringLiteral("Select Id, Relative_Name, Contact_Email, Data_Source, Status, Status_Date from "
                                     "Relatives where Id IN (Select RelativeId from RelativeToProfile where ProfileId = ?)");

qint64 bareAll()
{
    return BareSql::Step(kMine, {BareSql::Int(HeavyDatabase::ListedProfile)});
}

qint64 bareStatus(qint64 status)
{
    return BareSql::Step(kMine + QStringLiteral(" and Status = ?"),
                         {BareSql::Int(HeavyDatabase::ListedProfile), BareSql::Int(status)});
}

// The query of the identical names, and the rows whose name equals a neighbour's.
qint64 bareIdenticalNames()
{
    std::vector<QString> names;
    BareSql::Step(QStringLiteral("Select Id, Relative_Name, Contact_Email, Data_Source, Status, Status_Date from "
                                 "Relatives where Lower(Relative_Name) NOT LIKE '%private%' ORDER BY Lower(Relative_Name), Id"),
                  {}, [&](sqlite3_stmt* s) {
                      for (int c = 0, n = sqlite3_column_count(s); c < n; ++c)
                          if (std::strcmp(sqlite3_column_name(s, c), "Relative_Name") == 0) {
                              names.push_back(QString::fromUtf8(
                                  reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c)));
                              break;
                          }
                  });
    qint64 kept = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const bool before = i > 0 && names[i].compare(names[i - 1], Qt::CaseInsensitive) == 0;
        const bool after = i + 1 < names.size() && names[i].compare(names[i + 1], Qt::CaseInsensitive) == 0;
        kept += before || after;
    }
    return kept;
}

// The columns the save writes, as they are stored.
const char* const kSaved[] = {"Contact_Name",     "Contact_Phone", "Sex",          "Ethnicity",
                              "Paternal_Haplogroup", "Maternal_Haplogroup", "Short_Note", "Family_Locations",
                              "Contact_Email",    "Surname_List",  "Status",       "Status_Date",
                              "Ahnentafel_is_Locked", "FamilyGroup", "UserDefined"};

BareSql::Bind columnValue(sqlite3_stmt* s, int c)
{
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER:
        return BareSql::Int(sqlite3_column_int64(s, c));
    case SQLITE_FLOAT:
        return BareSql::Real(sqlite3_column_double(s, c));
    case SQLITE_NULL:
        return {};
    default:
        return BareSql::Text(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c)));
    }
}

// The save's reads and writes: the stored row, the record, its segments' names and the
// note's profile row in one transaction, the row read again.
void bareSave(qint64 relative, const QString& name)
{
    std::vector<BareSql::Bind> values{BareSql::Text(name)};
    BareSql::Step(QStringLiteral("SELECT * FROM Relatives WHERE Id = ?"), {BareSql::Int(relative)}, [&](sqlite3_stmt* s) {
        for (const char* wanted : kSaved)
            for (int c = 0, n = sqlite3_column_count(s); c < n; ++c)
                if (std::strcmp(sqlite3_column_name(s, c), wanted) == 0) {
                    values.push_back(columnValue(s, c));
                    break;
                }
    });
    values.push_back(BareSql::Int(relative));
    BareSql::Exec(QStringLiteral("BEGIN"));
    BareSql::Step(QStringLiteral("UPDATE Relatives SET Relative_Name = ?, Contact_Name = ?, Contact_Phone = ?, Sex = ?, "
                                 "Ethnicity = ?, Paternal_Haplogroup = ?, Maternal_Haplogroup = ?, Short_Note = ?, "
                                 "Family_Locations = ?, Contact_Email = ?, Surname_List = ?, Status = ?, Status_Date = ?, "
                                 "Ahnentafel_is_Locked = ?, FamilyGroup = ?, UserDefined = ? WHERE Id = ?"),
                  values);
    BareSql::Step(QStringLiteral("UPDATE Matches SET Relative_Name = ? WHERE RelativeId = ?"),
                  {BareSql::Text(name), BareSql::Int(relative)});
    BareSql::Step(QStringLiteral("UPDATE RelativeToProfile SET Specific_Note = 0 WHERE RelativeId = ? AND ProfileId = ?"),
                  {BareSql::Int(relative), BareSql::Int(HeavyDatabase::ListedProfile)});
    BareSql::Exec(QStringLiteral("COMMIT"));
    BareSql::Step(QStringLiteral("SELECT * FROM Relatives WHERE Id = ?"), {BareSql::Int(relative)});
}

// A relative of the listed profile (not one of the profiles' own records) whose segments
// number closest to the count wanted, and their count.
std::pair<qint64, qint64> relativeWithSegments(qint64 wanted)
{
    std::pair<qint64, qint64> found{-1, 0};
    BareSql::Step(QStringLiteral("SELECT m.RelativeId, count(*) AS c FROM Matches m WHERE m.RelativeId IN "
                                 "(SELECT RelativeId FROM RelativeToProfile WHERE ProfileId = ?) AND m.RelativeId > ? GROUP BY m.RelativeId "
                                 "ORDER BY abs(c - ?), m.RelativeId LIMIT 1"),
                  {BareSql::Int(HeavyDatabase::ListedProfile), BareSql::Int(HeavyDatabase::ProfileCount),
                   BareSql::Int(wanted)},
                  [&](sqlite3_stmt* s) {
                      found = {sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1)};
                  });
    return found;
}

// Copies of the relative's own segments, so it has as many as the save should rename.
void addSegments(qint64 relative, qint64 count)
{
    QStringList columns;
    BareSql::Step(QStringLiteral("PRAGMA table_info(Matches)"), {}, [&](sqlite3_stmt* s) {
        const QString column = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        if (column.compare(QLatin1String("Id"), Qt::CaseInsensitive) != 0)
            columns << column;
    });
    const QString list = columns.join(QStringLiteral(", "));
    BareSql::Exec(QStringLiteral("INSERT INTO Matches (%1) SELECT %1 FROM Matches WHERE RelativeId = %2 ORDER BY Id LIMIT %3")
                      .arg(list)
                      .arg(relative)
                      .arg(count));
}

qint64 segmentsNamed(qint64 relative, const QString& name)
{
    qint64 count = 0;
    BareSql::Step(QStringLiteral("SELECT count(*) FROM Matches WHERE RelativeId = ? AND Relative_Name = ?"),
                  {BareSql::Int(relative), BareSql::Text(name)},
                  [&](sqlite3_stmt* s) { count = sqlite3_column_int64(s, 0); });
    return count;
}

int rowOfText(CustomPopupMenu* popup, const QString& text)
{
    for (int i = 0; i < popup->count(); ++i)
        if (popup->itemText(i) == text)
            return i;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv);
    const int repeat = session.repeat;
    BenchAnswers& answers = session.answers;
    // "--only=NAME" runs one of all, status, names and save, for a profiler.
    QString only;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = QString::fromLocal8Bit(argv[i] + 7);
    auto wanted = [&](const char* name) { return only.isEmpty() || only == QLatin1String(name); };

    // Opening a relative may write its summary and the save renames one: a copy.
    session.openHeavyCopy();
    Main& window = session.window(HeavyDatabase::ListedProfile);
    window.myPagePanel()->SetValue(Main::RelativeIndex);
    RelativeContainer* page = window.RelativePage();
    page->LoadRelativeListOptions();
    CustomPopupMenu* criteria = page->ShowRelativeList();
    const int hide = rowOfText(criteria, QStringLiteral("Hide Relative List"));
    const int showAll = rowOfText(criteria, QStringLiteral("Show All Relatives"));
    const int emailed = rowOfText(criteria, QStringLiteral("Emailed"));
    const int identical = rowOfText(criteria, QStringLiteral("Relatives with Identical Names"));
    if (hide < 0 || showAll < 0 || emailed < 0 || identical < 0)
        fail("the criteria popup lacks a row");
    const qint64 emailedCode = emailed - 3;

    constexpr qint64 kSegments = 200;
    const auto [renamed, found] = relativeWithSegments(kSegments);
    if (renamed < 0)
        fail("no relative with segments");
    if (found < kSegments)
        addSegments(renamed, kSegments - found);
    const qint64 segments = std::max(found, kSegments);
    std::printf("renamed relative %lld has %lld segments\n", static_cast<long long>(renamed),
                static_cast<long long>(segments));
    page->LoadRelativeRecord(renamed, -1);
    if (page->RelativeId != renamed)
        fail("the relative did not open");

    const auto listRows = [&] { return static_cast<qint64>(page->RelativeList()->model()->rowCount()); };
    // A first fill warms the cache.
    criteria->SetListIndex(showAll);
    if (listRows() == 0)
        fail("the list stayed empty");

    // Every fill starts from the hidden list without candidates; the fill that first empties
    // the candidates of a full fill is timed on its own.
    const auto clear = [&] {
        criteria->SetListIndex(hide);
        page->MergeRelatives()->ResetMergeForm();
    };
    std::vector<BareSql::Result> results;
    if (wanted("all")) {
        const double t = BareSql::Best(repeat, clear, [&] { criteria->SetListIndex(showAll); });
        qint64 rows = 0;
        const double b = BareSql::Best(repeat, {}, [&] { rows = bareAll(); });
        results.push_back({"\"Show All Relatives\"", listRows(), t, b});
        // Where the fill's time goes: the program's row set of the query alone.
        const double q = BareSql::Best(repeat, {}, [&] { app().GetData(kMine, {HeavyDatabase::ListedProfile}); });
        results.push_back({"  (its row set alone)", listRows(), q, b});
        const double after = BareSql::Best(repeat,
                                           [&] {
                                               clear();
                                               criteria->SetListIndex(showAll);
                                               criteria->SetListIndex(hide);
                                           },
                                           [&] { criteria->SetListIndex(showAll); });
        results.push_back({"  (after a full fill's candidates)", listRows(), after, b});
        if (rows != listRows())
            std::printf("  note: the bare fill read %lld rows\n", static_cast<long long>(rows));
    }
    if (wanted("status")) {
        const double t = BareSql::Best(repeat, clear, [&] { criteria->SetListIndex(emailed); });
        qint64 rows = 0;
        const double b = BareSql::Best(repeat, {}, [&] { rows = bareStatus(emailedCode); });
        results.push_back({"status \"Emailed\"", listRows(), t, b});
        if (rows != listRows())
            std::printf("  note: the bare status fill read %lld rows\n", static_cast<long long>(rows));
    }
    if (wanted("names")) {
        const double t = BareSql::Best(repeat, clear, [&] { criteria->SetListIndex(identical); });
        qint64 rows = 0;
        const double b = BareSql::Best(repeat, {}, [&] { rows = bareIdenticalNames(); });
        const qint64 candidates = page->MergeRelatives()->MergeFromList()->model()->rowCount();
        results.push_back({"\"Relatives with Identical Names\"", listRows(), t, b});
        std::printf("identical names: %lld listed, %lld merge candidates\n", static_cast<long long>(listRows()),
                    static_cast<long long>(candidates));
        if (rows != listRows())
            std::printf("  note: the bare filter kept %lld rows\n", static_cast<long long>(rows));

        if (candidates + 1 != listRows() && candidates != listRows())
            std::printf("  note: the merge candidates are not the list\n");
    }
    if (wanted("save")) {
        int round = 0;
        QString name;
        const auto rename = [&] {
            name = QStringLiteral("Renamed Relative %1").arg(++round);
            page->Relative_Name()->setText(name);
            Q_EMIT page->Relative_Name()->textEdited(name);
        };
        // A save takes milliseconds and waits on the disk: more runs, to find an undisturbed one.
        const int saves = std::max(repeat, 10);
        const double t = BareSql::Best(saves, rename, [&] { page->btnSave_MouseUp(); });
        const qint64 named = segmentsNamed(renamed, name);
        if (page->isDataChanged || named != segments)
            std::printf("  note: the save left %lld of %lld segments renamed\n", static_cast<long long>(named),
                        static_cast<long long>(segments));
        const double b = BareSql::Best(saves, [&] { name = QStringLiteral("Bare Renamed %1").arg(++round); },
                                       [&] { bareSave(renamed, name); });
        if (segmentsNamed(renamed, name) != segments)
            std::printf("  note: the bare save missed segments\n");
        results.push_back({"save of a renamed relative", segments, t, b});
    }

    BareSql::PrintResults(results);
    if (answers.messages > 0)
        std::printf("(%d messages were shown)\n", answers.messages);
    return 0;
}
