/*
 * Walks query rows held in memory and reads their cells by column name or number as text, integer,
 * real or boolean. A new set already stands on its first row, so callers test eof() before they
 * call next(). A reading by name goes through indexOf and cell to a static converter; an unknown
 * column, a short row or a finished walk gives a null value there, which comes out as empty text,
 * 0 or false.
 */
#include "app/RowSet.h"

#include "shared/Text.h"

RowSet::Columns::Columns(QStringList columnNames) : names(std::move(columnNames))
{
    for (int i = 0; i < names.size(); ++i)
        if (!exact.contains(names.at(i)))
            exact.insert(names.at(i), i);
}

RowSet::RowSet(QStringList columns, QVector<QVector<QVariant>> rows)
    : RowSet(std::make_shared<const Columns>(std::move(columns)), std::move(rows))
{
}

RowSet::RowSet(std::shared_ptr<const Columns> columns, QVector<QVector<QVariant>> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

bool RowSet::next()
{
    // With two rows the position goes 0, 1, 2 and then stays at 2, so further calls keep returning
    // false.
    if (m_pos < m_rows.size())
        ++m_pos;
    return !eof();
}

int RowSet::indexOf(const QString& column) const
{
    const QHash<QString, int>& exactNames = m_columns->exact;
    const auto exact = exactNames.constFind(column);
    if (exact != exactNames.cend())
        return *exact;
    const QStringList& names = m_columns->names;
    // Filled inside a const method, so two threads must not read one row set together. The first
    // of several names that differ in case wins: with "Id" and "ID", asking for "ID" finds column
    // 1 above, while "id" finds column 0 here.
    if (m_index.isEmpty()) {
        for (int i = 0; i < names.size(); ++i) {
            const QString key = names.at(i).toLower();
            if (!m_index.contains(key))
                m_index.insert(key, i);
        }
    }
    return m_index.value(column.toLower(), -1);
}

bool RowSet::hasColumn(const QString& name) const
{
    return indexOf(name) >= 0;
}

QVariant RowSet::value(int index) const
{
    return cell(index);
}

const QVariant& RowSet::cell(int index) const
{
    static const QVariant none;
    if (eof())
        return none;
    const QVector<QVariant>& row = m_rows[m_pos];
    return index < 0 || index >= row.size() ? none : row[index];
}

QVariant RowSet::value(const QString& column) const
{
    return value(indexOf(column));
}

bool RowSet::isNull(const QString& column) const
{
    return value(column).isNull();
}

QString RowSet::textOf(const QVariant& v)
{
    // Tested before the type, because a null can still carry the type Double and would be written
    // as a number.
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return Text::numberToText(v.toDouble());
    return v.toString();
}

qint64 RowSet::integerOf(const QVariant& v)
{
    // Types other than these three, a plain int included, read as 0.
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<qint64>(v.toDouble());
    case QMetaType::QString:
        return Text::leadingInteger(v.toString());
    default:
        return 0;
    }
}

double RowSet::realOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString:
        return Text::leadingNumber(v.toString());
    default:
        return 0.0;
    }
}

bool RowSet::booleanOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return v.toLongLong() != 0;
    case QMetaType::Double:
        return v.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || Text::leadingInteger(s) != 0;
    }
    default:
        return false;
    }
}

QString RowSet::text(const QString& column) const
{
    return textOf(value(column));
}

qint64 RowSet::integer(const QString& column) const
{
    return integerOf(value(column));
}

double RowSet::real(const QString& column) const
{
    return realOf(value(column));
}

bool RowSet::boolean(const QString& column) const
{
    return booleanOf(value(column));
}
