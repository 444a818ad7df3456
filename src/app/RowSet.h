#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The rows of one finished query, read whole before the database lock is released,
// so a caller can walk them while another thread uses the connection.
class RowSet
{
public:
    RowSet(QStringList columns, QVector<QVector<QVariant>> rows);

    bool eof() const { return m_pos >= m_rows.size(); }
    bool next();
    void first() { m_pos = 0; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int position() const { return m_pos; }

    const QStringList& columns() const { return m_columns; }
    bool hasColumn(const QString& name) const;

    // Columns are addressed by name, compared without regard to case as SQLite does.
    QVariant value(const QString& column) const;
    QVariant value(int index) const;
    bool isNull(const QString& column) const;
    QString text(const QString& column) const;
    qint64 integer(const QString& column) const;
    double real(const QString& column) const;
    bool boolean(const QString& column) const;

private:
    int indexOf(const QString& column) const;

    QStringList m_columns;
    // Names as the query gives them, which is how callers mostly ask; the folded names
    // only for a caller that spells one otherwise. Both are built on first need: most
    // lookups of an import find no row and are never asked for a column.
    mutable QHash<QString, int> m_exact;
    mutable QHash<QString, int> m_index;
    QVector<QVector<QVariant>> m_rows;
    int m_pos = 0;
};
