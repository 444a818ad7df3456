#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include <utility>

// Maps every known form of a surname to its standard surname. Keys compare without
// regard to letter case; each entry keeps the form it was added with.
class SurnameDictionary
{
public:
    bool contains(const QString& key) const { return m_map.contains(key.toLower()); }
    QString value(const QString& key) const { return m_map.value(key.toLower()).second; }
    void insert(const QString& key, const QString& standard) { m_map.insert(key.toLower(), {key, standard}); }
    void remove(const QString& key) { m_map.remove(key.toLower()); }
    void clear() { m_map.clear(); }
    qsizetype size() const { return m_map.size(); }
    bool isEmpty() const { return m_map.isEmpty(); }
    // (form, standard surname) pairs, in no particular order.
    QVector<std::pair<QString, QString>> entries() const
    {
        QVector<std::pair<QString, QString>> out;
        out.reserve(m_map.size());
        for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
            out.append(it.value());
        return out;
    }

private:
    QHash<QString, std::pair<QString, QString>> m_map;
};
