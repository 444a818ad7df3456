#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

// The rows of one finished query, read whole before the database lock is released,
// so a caller can walk them while another thread uses the connection.
class RowSet
{
public:
    // The column names of a query and where each one is, made once for a statement that
    // runs many times and shared by the row sets it gives.
    struct Columns
    {
        explicit Columns(QStringList names);
        QStringList names;
        QHash<QString, int> exact; // the first column of each name as the query gives it
    };

    RowSet(QStringList columns, QVector<QVector<QVariant>> rows);
    RowSet(std::shared_ptr<const Columns> columns, QVector<QVector<QVariant>> rows);

    bool eof() const { return m_pos >= m_rows.size(); }
    bool next();
    void first() { m_pos = 0; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int position() const { return m_pos; }

    const QStringList& columns() const { return m_columns->names; }
    bool hasColumn(const QString& name) const;

    // Columns are addressed by name, compared without regard to case as SQLite does.
    QVariant value(const QString& column) const;
    QVariant value(int index) const;
    // The same without a copy, for a reader that takes many values of every row: a null
    // value past the row's end or after the last row. Valid while the row set lives.
    const QVariant& cell(int index) const;
    bool isNull(const QString& column) const;
    QString text(const QString& column) const;
    qint64 integer(const QString& column) const;
    double real(const QString& column) const;
    bool boolean(const QString& column) const;

    // The readings above, of a value taken out of a row: a Double reads as text in the
    // program's number form, text reads as the number it starts with, and a boolean is a
    // non-zero number or text that says "true" or starts with a non-zero integer.
    static QString textOf(const QVariant& v);
    static qint64 integerOf(const QVariant& v);
    static double realOf(const QVariant& v);
    static bool booleanOf(const QVariant& v);

private:
    int indexOf(const QString& column) const;

    // Names as the query gives them, which is how callers mostly ask; the folded names
    // only for a caller that spells one otherwise, built on first need.
    std::shared_ptr<const Columns> m_columns;
    mutable QHash<QString, int> m_index;
    QVector<QVector<QVariant>> m_rows;
    int m_pos = 0;
};
