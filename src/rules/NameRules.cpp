#include "rules/NameRules.h"

#include "shared/TextFunctions.h"

#include <QStringList>

#include <algorithm>

namespace Globals {

namespace {

QStringList sortedUnique(QStringList items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList out;
    for (const QString& item : items)
        if (out.isEmpty() || out.last().compare(item, Qt::CaseInsensitive) != 0)
            out << item;
    return out;
}

QString collapseBlanks(QString s)
{
    while (s.contains(QLatin1String("  ")))
        s.replace(QLatin1String("  "), QLatin1String(" "));
    return s;
}

} // namespace

QString FixSurname(const QString& surname)
{
    QString s = surname.toLower();
    for (const char* gone : {"_", "?", "lnu", "(", ")", "\\", "\"", "'", "/"})
        s.remove(QLatin1String(gone));
    s.replace(QLatin1Char(','), QLatin1Char(' '));
    for (const char* gone : {"unknown", "private", "#"})
        s.remove(QLatin1String(gone));
    return ToTitleCase(collapseBlanks(s).trimmed());
}

QString ToFormatedSurnameList(const QString& list, const QString& separator)
{
    QString s = list;
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char('-'), QLatin1Char(' '));
    s.remove(QLatin1Char('\\'));
    // Line breaks never separate surnames.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.remove(QLatin1Char('_'));
    s.remove(QLatin1Char('?'));
    s.remove(QLatin1Char('"'));
    const QStringList pieces = separator.isEmpty() ? QStringList{s} : s.split(separator);
    QStringList kept;
    for (QString piece : pieces) {
        piece.replace(QLatin1Char('/'), QLatin1Char(';'));
        piece.remove(QLatin1Char(')'));
        const qsizetype note = piece.indexOf(QLatin1Char('('));
        if (note >= 0)
            piece = piece.left(note); // a note in brackets after a name is dropped
        piece = ToTitleCase(collapseBlanks(piece).trimmed());
        if (!piece.isEmpty())
            kept << piece;
    }
    return kept.isEmpty() ? QString() : sortedUnique(kept).join(QLatin1Char(';'));
}

QString SortedAncestorList(const QString& list)
{
    QStringList kept;
    for (const QString& piece : list.split(QLatin1Char(';'))) {
        const QString t = piece.trimmed();
        if (!t.isEmpty())
            kept << t;
    }
    return kept.isEmpty() ? QString() : sortedUnique(kept).join(QLatin1Char(';'));
}

QString FormatMRCAName(const QString& name)
{
    if (name.isEmpty() || !StartsWith(name, QStringLiteral("(")))
        return name;
    // "(5) John Smith": the generation moves to the end, the last word to the front.
    QStringList words = name.split(QLatin1Char(' '));
    words.append(words.takeFirst());
    if (words.size() >= 2)
        words.prepend(words.takeAt(words.size() - 2) + QLatin1Char(','));
    return words.join(QLatin1Char(' '));
}

} // namespace Globals
