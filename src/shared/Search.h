#pragma once

#include <QString>
#include <QStringList>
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
// The terms of a search text: split at ";", where "; " counts as ";" (a further blank
// belongs to the term).
QStringList SearchTerms(const QString& text);
// The quick-search kinds of the Relative page and the Relatives list, in popup order, and
// the field each one searches ("" for a text that is none of them).
const QStringList& RelativeSearchField();
QString RelativeSearchKey(const QString& kind);
// The quick search of both pages: every term of the text must match the kind's field;
// "Search Research Notes" also collects the relatives with a matching note page. A kind
// that is none of the table's finds nothing.
QVector<qint64> SearchByKind(const QString& kind, const QString& text);
// Every value that occurs exactly count times, once each, ascending.
QVector<qint64> MultiMatch(QVector<qint64> values, qint64 count);

} // namespace Globals
