#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class RowSet;

// One data source: where imported data comes from and how its exports are read.
class Sources
{
public:
    // The three lists are given as texts of entries joined by ";".
    Sources(qint64 sourceCode, const QString& name, const QString& shortName, const QColor& colorMe,
            const QString& inputType, const QString& dataType, const QString& profileLocation,
            bool includeRelativeData, bool noDelete, bool divideBasePairs);
    // From the current row of a row set of Sources; the row set is neither moved nor closed.
    explicit Sources(const RowSet& row);

    // Inserts the source, or (with update) rewrites the stored row of its code, the colour
    // only with colour. A source without a code gets the next free one. False after a failure,
    // which is reported.
    bool AddToDatabase(bool colour, bool update);

    QString Name;
    qint64 Id = -1;
    QString ShortName;
    QColor ColorMe{0, 0, 0};
    QStringList InputType;
    QStringList DataType;
    QStringList ProfileLocation;
    qint64 SourceCode = -1;
    bool IncludeRelativeData = false;
    bool NoDelete = false;
    bool DivideBasePairs = false;
};
