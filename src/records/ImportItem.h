#pragma once

#include <QString>

// One entry of the import field catalogue: a field an import template can map to a column.
class ImportItem
{
public:
    ImportItem() = default;
    // Note the argument order, which differs from the order of the fields.
    ImportItem(qint64 key, const QString& name, const QString& record, const QString& source, const QString& record2,
               bool required)
        : Name(name), Source(source), Record(record), Key(key), Record2(record2), Required(required)
    {
    }

    QString Name;
    QString Source;  // the one source offering the field; empty for every source
    QString Record;  // the data type whose templates offer the field
    qint64 Key = 0;  // the field code of the templates' column maps
    QString Record2; // also offered here when the source carries relative data
    bool Required = false;
};
