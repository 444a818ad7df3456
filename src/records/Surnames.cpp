/*
 * Moves the surname dictionary between memory and the Surnames table. In the table one row holds a
 * standard surname and a comma-separated list of its forms; in memory each form is its own key
 * pointing to the standard. Loading splits the rows into forms, and saving groups the forms back
 * into rows.
 */
#include "app/App.h"
#include "app/Database.h"
#include "shared/Globals.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"

#include <QThread>

#include <algorithm>


void App::LoadMySurnames()
{
    MySurnames.clear();
    auto rows = GetData(QStringLiteral("Select * from Surnames Order By Id"));
    if (!rows)
        return;
    for (; !rows->eof(); rows->next()) {
        const QString standard = rows->text(QStringLiteral("Surname"));
        QString text = standard + QLatin1Char(',') + rows->text(QStringLiteral("Alternate_List"));
        for (const char* pattern : {"_", "?", "  ", "LNU", "(", ")"})
            text.replace(QLatin1String(pattern), QString(), Qt::CaseInsensitive);
        text = text.trimmed();
        for (const QString& piece : Globals::ToUniqueSortedList(text, QStringLiteral(","))) {
            const QString key = Globals::ToTitleCase(piece);
            // Rows come in Id order, so a form claimed by two rows stays with the earlier one.
            if (!MySurnames.contains(key))
                MySurnames.insert(key, standard);
            Yield::maybe();
        }
        Yield::maybe();
    }
}

void App::SaveMySurnames()
{
    const DbError e = WriteMySurnames();
    if (e.failed())
        Globals::ShowDatabaseError(e);
}

DbError App::WriteMySurnames()
{
    if (!isConnected || !db)
        return {};
    QVector<std::pair<QString, QString>> pairs = MySurnames.entries(); // (form, standard surname)
    // Puts pairs of the same standard surname next to each other, ignoring case, which the
    // grouping below relies on.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        const int byValue = a.second.compare(b.second, Qt::CaseInsensitive);
        return byValue != 0 ? byValue < 0 : a.first < b.first;
    });

    // The table is rewritten whole or not at all.
    DbError e;
    {
        Transaction t(*db);
        e = t.beginError();
        if (!e.failed())
            e = db->exec(QStringLiteral("Delete from Surnames"));
        // The inner loop advances i, at least once per round because a pair matches its own
        // standard. Forms "Smith" and "Smyth" of "Smith" become one row with the list "Smith,
        // Smyth".
        for (int i = 0; i < pairs.size() && !e.failed();) {
            const QString standard = pairs.at(i).second;
            QStringList forms;
            while (i < pairs.size() && pairs.at(i).second.compare(standard, Qt::CaseInsensitive) == 0)
                forms << pairs.at(i++).first;
            db->insert(QStringLiteral("INSERT INTO Surnames (Surname, Alternate_List) VALUES (?, ?)"),
                       {standard, forms.join(QStringLiteral(", "))}, &e);
        }
        if (!e.failed())
            e = t.commit();
    } // rolled back unless committed, and the connection is free again before any message
    return e;
}
