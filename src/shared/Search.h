#pragma once

#include <QString>
#include <QVector>

// The one relative search of every page.
namespace Globals {

// Searches the field for the ";"-separated terms of the text (each matched anywhere,
// ignoring case; a term holding "%" is used as the user wrote it). All mode: the relatives
// every term matches, ascending, within the given ids when there are any. Any mode: the
// given ids followed by every relative a term matches. "RelativeNotes" always collects.
// The field is one of the fixed search fields or a text column of Relatives; any other
// name matches nothing. With the option of profile specific results only relatives of the
// current profile remain. An empty text returns the ids unchanged.
QVector<qint64> SearchResults(const QString& field, const QString& text, bool all, const QVector<qint64>& ids);
// Every value that occurs exactly count times, once each, ascending.
QVector<qint64> MultiMatch(QVector<qint64> values, qint64 count);

} // namespace Globals
