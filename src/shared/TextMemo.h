#pragma once

#include <QHash>
#include <QString>

// The results of a pure text function for the inputs met so far: a pedigree repeats its
// places, dates and surnames many times over, so each is worked out once.
class TextMemo
{
public:
    explicit TextMemo(QString (*f)(const QString&)) : m_f(f) {}
    const QString& operator()(const QString& in)
    {
        auto it = m_known.find(in);
        if (it == m_known.end())
            it = m_known.insert(in, m_f(in));
        return *it;
    }

private:
    QString (*m_f)(const QString&);
    QHash<QString, QString> m_known;
};
