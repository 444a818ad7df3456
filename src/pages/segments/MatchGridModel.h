#pragma once

#include "pages/segments/MatchListBox.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

// Texts that many rows share, each kept once; 0 is the empty text.
class TextPool
{
public:
    TextPool();
    quint32 add(QByteArrayView utf8);
    quint32 add(const QString& text);
    const QString& at(quint32 index) const { return m_texts.at(index); }
    void clear();

private:
    QVector<QString> m_texts;
    QHash<QByteArray, quint32> m_byUtf8;
    QHash<QString, quint32> m_byText;
};

// The segment grid's rows in a compact form: numbers as numbers, texts as indexes into one
// pool; the cell texts of SegmentGridColumns are made when a cell is asked for, so a
// reload of tens of thousands of rows allocates almost nothing per row.
class MatchGridModel : public MatchListModel
{
    Q_OBJECT

public:
    struct Row
    {
        qint64 id = 0;
        qint64 relativeId = 0;
        qint64 source = 0;
        qint64 days = 0;
        double start = 0, end = 0, cms = 0;
        qint32 chr = 0;
        quint32 profile = 0, name = 0, side = 0, group = 0, status = 0, note = 0, paternal = 0, maternal = 0;
        // The stored note the note cell edits, and whether it is the profile's own one.
        quint32 storedNote = 0;
        bool profileNote = false;
        bool tree = false;
    };

    explicit MatchGridModel(QObject* parent = nullptr);

    const TextPool& pool() const { return m_pool; }
    // Replaces every row and the texts they refer to (one reset).
    void setRows(QVector<Row> rows, TextPool pool);
    const Row& row(int r) const { return m_rows.at(r); }
    void setStoredNote(int r, const QString& note, bool profileNote);

    int rows() const override { return static_cast<int>(m_rows.size()); }
    QString cell(int r, int c) const override;
    QString tag(int r) const override;

protected:
    void storeCell(int r, int c, const QString& text) override;
    void removeAll() override;
    void reorder(const QVector<int>& order) override;

private:
    TextPool m_pool;
    QVector<Row> m_rows;
};
