#pragma once

#include <QString>

class RowSet;

// One import template: how one kind of export is read, into which table, for which source.
// Read from a row of Templates or built in memory; rows are written only by the template
// writers (the editor's save and Globals::AddTemplateToDatabase).
class DataTemplate
{
public:
    DataTemplate() = default;
    // From the current row; an absent row set, or one past its last row, leaves the initial
    // values. The row set is not moved.
    explicit DataTemplate(const RowSet* row);

    qint64 Id = -1;
    QString Provider;
    QString DataSource; // the source's name, never its code
    QString Description;
    QString DatabaseTable;
    QString InputColumns;
    QString Instructions;
    QString InputType;
    QString ProfileLocation;
    bool HasHeaderRow = false;
};
