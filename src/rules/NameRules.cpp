#include "rules/NameRules.h"

#include "app/App.h"
#include "shared/TextFunctions.h"

#include <QStringList>

#include <algorithm>

namespace Globals {

namespace {


QString collapseBlanks(QString s)
{
    while (s.contains(QLatin1String("  ")))
        s.replace(QLatin1String("  "), QLatin1String(" "));
    return s;
}

bool isWordCharAt(const QString& s, qsizetype i)
{
    return i >= 0 && i < s.size() && s.at(i).isLetterOrNumber();
}

// Removes every occurrence of the word that stands as a word of its own (no letter or
// digit right before or after it), in any letter case: "lnu" goes from "Smith Lnu" but
// "Milnuk" stays.
void removeWholeWord(QString& s, QLatin1String word)
{
    qsizetype i = 0;
    while ((i = s.indexOf(word, i, Qt::CaseInsensitive)) >= 0) {
        if (!isWordCharAt(s, i - 1) && !isWordCharAt(s, i + word.size()))
            s.remove(i, word.size());
        else
            ++i;
    }
}

} // namespace

QString FixSurname(const QString& surname)
{
    QString s = surname.toLower();
    s.remove(QLatin1Char('_'));
    s.remove(QLatin1Char('?'));
    removeWholeWord(s, QLatin1String("lnu"));
    for (const char* gone : {"(", ")", "\\", "\"", "'", "/"})
        s.remove(QLatin1String(gone));
    s.replace(QLatin1Char(','), QLatin1Char(' '));
    removeWholeWord(s, QLatin1String("unknown"));
    removeWholeWord(s, QLatin1String("private"));
    s.remove(QLatin1Char('#'));
    return ToTitleCase(collapseBlanks(s).trimmed());
}

QString GetSurname(const QString& fullName)
{
    static const QStringList titles = {
        QStringLiteral("private"), QStringLiteral("sr"),   QStringLiteral("jr"),   QStringLiteral("i"),
        QStringLiteral("ii"),      QStringLiteral("iii"),  QStringLiteral("iv"),   QStringLiteral("v"),
        QStringLiteral("vi"),      QStringLiteral("phd"),  QStringLiteral("sr."),  QStringLiteral("jr."),
        QStringLiteral("esq"),     QStringLiteral("esq."), QStringLiteral("dr."),  QStringLiteral("phd."),
        QStringLiteral("1st"),     QStringLiteral("2nd"),  QStringLiteral("3rd"),  QStringLiteral("4th"),
        QStringLiteral("5th"),     QStringLiteral("maj"),  QStringLiteral("maj."), QStringLiteral("col"),
        QStringLiteral("col."),    QStringLiteral("lt"),   QStringLiteral("lt."),
    };
    // Two blanks in a row give an empty word, which counts as a word.
    QStringList words = fullName.trimmed().split(QLatin1Char(' '));
    words.removeIf([](const QString& w) { return titles.contains(w.toLower()); });
    while (!words.isEmpty() && words.last().size() < 2)
        words.removeLast(); // an initial, or an empty word
    if (words.isEmpty())
        return {};
    const App& a = app();
    if (words.size() == 1 && !(a.Options && a.Options->AssumeSingleNameIsSurname))
        return {}; // a single name is taken for a given name
    return words.last();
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
        piece.remove(QLatin1Char(')'));
        const qsizetype note = piece.indexOf(QLatin1Char('('));
        if (note >= 0)
            piece = piece.left(note); // a note in brackets after a name is dropped
        // "/"-joined alternatives are surnames of their own, sorted and counted as such.
        for (const QString& alternative : piece.split(QLatin1Char('/'))) {
            const QString name = ToTitleCase(collapseBlanks(alternative).trimmed());
            if (!name.isEmpty())
                kept << name;
        }
    }
    return kept.isEmpty() ? QString() : SortedUniqueIgnoringCase(kept).join(QLatin1Char(';'));
}

QString SortedAncestorList(const QString& list)
{
    QStringList kept;
    for (const QString& piece : list.split(QLatin1Char(';'))) {
        const QString t = piece.trimmed();
        if (!t.isEmpty())
            kept << t;
    }
    return kept.isEmpty() ? QString() : SortedUniqueIgnoringCase(kept).join(QLatin1Char(';'));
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

QString toFilteredAhnentafelName(const QString& name)
{
    QString s = name.trimmed();
    for (const char c : {'\\', '"', '\'', '*', '?', '$', '+', '{', '}'})
        s.remove(QLatin1Char(c));
    for (const char c : {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'})
        s.remove(QLatin1Char(c));
    // Great-grandfather and great-grandmother marks, as words of their own: "Eggford" stays.
    for (const char* mark : {"ggggggf", "gggggf", "ggggf", "gggf", "ggf", "ggggggm", "gggggm", "ggggm", "gggm", "ggm"})
        removeWholeWord(s, QLatin1String(mark));
    return collapseBlanks(s).trimmed();
}

qint64 ToGeneration(qint64 seq)
{
    qint64 n = seq % 2 != 0 ? seq - 1 : seq;
    qint64 generation = 0;
    while (n > 1) {
        n /= 2;
        ++generation;
    }
    return generation + 1;
}

} // namespace Globals
