#include "import/templates/TemplateWriter.h"

#include "app/App.h"
#include "app/Database.h"
#include "import/templates/TemplateLine.h"
#include "shared/Globals.h"
#include "shared/OneTransaction.h"

namespace Globals {

void AddTemplateToDatabase(const QString& line)
{
    const std::optional<DataTemplate> t = TemplateLines::fromLine(line);
    if (!t) {
        ShowMsg(app().mainWidget(), QStringLiteral("Invalid Template"), QString());
        return;
    }
    // The old row goes only together with the new one, so a failed insert keeps the
    // template the user had. The description is bound: it arrives in files users exchange.
    InOneTransaction(QStringLiteral("AddTemplateToDatabase"), [&t](Database& db) -> DbError {
        const QueryResult found = db.query(
            QStringLiteral("Select Id from Templates where Description = ? order by Id limit 1"), {t->Description});
        if (found.failed())
            return found.error;
        if (found.hasRows()) {
            const DbError removed =
                db.exec(QStringLiteral("Delete from Templates where Id = ?"), {found.rows->value(0)});
            if (removed.failed())
                return removed;
        }
        return db.exec(QStringLiteral("Insert into Templates (Provider, DataSource, Description, InputType, "
                                      "DatabaseTable, Instructions, ProfileLocation, InputColumns, HasHeaderRow) "
                                      "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {t->Provider, t->DataSource, t->Description, t->InputType, t->DatabaseTable, t->Instructions,
                        t->ProfileLocation, t->InputColumns, t->HasHeaderRow ? 1 : 0});
    });
}

} // namespace Globals
