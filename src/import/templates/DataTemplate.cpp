/*
 * Copies the current row's columns, looked up by name, into the fields of a template. Without a
 * current row the constructor returns early, so Id stays -1 and the texts stay empty, as in a
 * template built in memory.
 */
#include "import/templates/DataTemplate.h"

#include "app/RowSet.h"

DataTemplate::DataTemplate(const RowSet* row)
{
    if (!row || row->eof())
        return;
    Id = row->integer(QStringLiteral("Id"));
    Provider = row->text(QStringLiteral("Provider"));
    DataSource = row->text(QStringLiteral("DataSource"));
    Description = row->text(QStringLiteral("Description"));
    InputType = row->text(QStringLiteral("InputType"));
    DatabaseTable = row->text(QStringLiteral("DatabaseTable"));
    Instructions = row->text(QStringLiteral("Instructions"));
    ProfileLocation = row->text(QStringLiteral("ProfileLocation"));
    InputColumns = row->text(QStringLiteral("InputColumns"));
    HasHeaderRow = row->boolean(QStringLiteral("HasHeaderRow"));
}
