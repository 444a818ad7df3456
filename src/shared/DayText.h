#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <algorithm>

// A text of today's local date, made again only after the next local midnight (and at least
// once a minute, should the time zone itself change): reading the local time looks at the
// zone every time, too much for every row of a large import. Keep one per thread.
class DayText
{
public:
    explicit DayText(QString (*make)(const QDate& today)) : m_make(make) {}

    const QString& text()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now >= m_validUntil) {
            // The date is read before the text: should midnight fall between the two, the
            // text is made again at the next call.
            const QDate today = QDate::currentDate();
            m_text = m_make(today);
            m_validUntil = std::min(today.addDays(1).startOfDay().toMSecsSinceEpoch(), now + 60 * 1000);
        }
        return m_text;
    }

private:
    QString (*m_make)(const QDate&);
    QString m_text;
    qint64 m_validUntil = 0;
};
