/*
 * Keeps segment rows as numbers and indexes into a shared text pool, and makes a cell's text when
 * the cell is read. Rows and pool are exchanged together, because an index has meaning only in the
 * pool that gave it out. Edits add texts and take none out, so a replaced text stays until the
 * pool is cleared or exchanged. Sorting moves whole rows and leaves the pool as it is.
 */
#include "pages/segments/MatchGridModel.h"

#include "pages/segments/MatchGridRules.h"

using namespace MatchGrid;

TextPool::TextPool()
{
    clear();
}

void TextPool::clear()
{
    // Slot 0 must exist before any lookup: a Row's text indexes default to 0 and are read without
    // a further check.
    m_texts = {QString()};
    m_byUtf8.clear();
    m_byText.clear();
    m_byUtf8.insert(QByteArray(), 0);
}

quint32 TextPool::add(QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return 0;
    // Looked up without a copy of the bytes; copied only when new.
    const QByteArray key = QByteArray::fromRawData(utf8.data(), utf8.size());
    const auto found = m_byUtf8.constFind(key);
    if (found != m_byUtf8.cend())
        return *found;
    // Going through the QString overload gives one index per text, whether it came as bytes or
    // from an edit.
    const quint32 index = add(QString::fromUtf8(utf8));
    // Stores a real copy; the lookup key only points at the caller's bytes, which may be gone
    // later.
    m_byUtf8.insert(QByteArray(utf8.data(), utf8.size()), index);
    return index;
}

quint32 TextPool::add(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const auto found = m_byText.constFind(text);
    if (found != m_byText.cend())
        return *found;
    // The size before the append is the new text's position: the first text after the empty one
    // gets 1.
    const auto index = static_cast<quint32>(m_texts.size());
    m_texts.append(text);
    m_byText.insert(text, index);
    return index;
}

MatchGridModel::MatchGridModel(QObject* parent) : MatchListModel(ColumnCount, parent) {}

void MatchGridModel::setRows(QVector<Row> rows, TextPool pool)
{
    beginRows();
    m_rows = std::move(rows);
    m_pool = std::move(pool);
    endRows();
}

void MatchGridModel::removeAll()
{
    m_rows.clear();
    m_pool.clear();
}

void MatchGridModel::setStoredNote(int r, const QString& note, bool profileNote)
{
    if (r < 0 || r >= m_rows.size())
        return;
    // Changes only what the next edit starts from; the visible note cell is set separately through
    // storeCell.
    m_rows[r].storedNote = m_pool.add(note);
    m_rows[r].profileNote = profileNote;
}

QString MatchGridModel::tag(int r) const
{
    return r >= 0 && r < m_rows.size() ? QString::number(m_rows.at(r).id) : QString();
}

QString MatchGridModel::cell(int r, int c) const
{
    if (r < 0 || r >= m_rows.size())
        return {};
    const Row& row = m_rows.at(r);
    switch (c) {
    case ColProfile: return m_pool.at(row.profile);
    case ColRelative: return m_pool.at(row.name);
    case ColSide: return m_pool.at(row.side);
    case ColGroup: return m_pool.at(row.group);
    case ColChr: return QString::number(row.chr);
    case ColStart: return OneDecimal(row.start);
    case ColEnd: return OneDecimal(row.end);
    case ColCMs: return OneDecimal(row.cms);
    case ColStatus: return m_pool.at(row.status);
    case ColSource: return QString::number(row.source);
    case ColNote: return m_pool.at(row.note);
    case ColRelativeId: return QString::number(row.relativeId);
    case ColPaternalMRCA: return m_pool.at(row.paternal);
    case ColMaternalMRCA: return m_pool.at(row.maternal);
    case ColDays: return QString::number(row.days);
    case ColTree: return row.tree ? QStringLiteral("True") : QStringLiteral("False");
    default: return {};
    }
}

void MatchGridModel::storeCell(int r, int c, const QString& text)
{
    // Needs a valid row: unlike cell, this has no range check.
    Row& row = m_rows[r];
    switch (c) {
    case ColProfile: row.profile = m_pool.add(text); break;
    case ColRelative: row.name = m_pool.add(text); break;
    case ColSide: row.side = m_pool.add(text); break;
    case ColGroup: row.group = m_pool.add(text); break;
    case ColStatus: row.status = m_pool.add(text); break;
    case ColNote: row.note = m_pool.add(text); break;
    case ColPaternalMRCA: row.paternal = m_pool.add(text); break;
    case ColMaternalMRCA: row.maternal = m_pool.add(text); break;
    default: break; // numbers are not edited in place
    }
}

void MatchGridModel::reorder(const QVector<int>& order)
{
    QVector<Row> sorted;
    sorted.reserve(m_rows.size());
    // Each entry is an old position: {2, 0, 1} puts the old third row first. Every row must appear
    // once, or rows get lost or doubled.
    for (int i : order)
        sorted.append(m_rows.at(i));
    m_rows = std::move(sorted);
}
