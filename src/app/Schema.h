#pragma once

#include <QString>
#include <QVector>

// The layout of a current database: each table's columns (with declared types), foreign
// keys and the indexes, as the schema step creates them.
namespace Schema {

struct Table
{
    QString name;
    QString columns; // "Id INTEGER, Name TEXT, ..."
    QString foreignKeys; // ", FOREIGN KEY(...) REFERENCES ...(Id)" clauses, or empty
};

struct Index
{
    QString name;
    QString target; // "Matches (ProfileId, Chr, Start_Point, End_Point)"
};

const QVector<Table>& tables();
const QVector<Index>& indexes();
QString createStatement(const QString& table);

} // namespace Schema
