// Person names: the privacy filter and the name shapes of letters, reports and imports.

#include "shared/TextFunctions.h"

#include "app/App.h"

#include <QRandomGenerator>

namespace Globals {

QString ToPrivitizedName(const QString& name)
{
    App& a = app();
    if (!a.Options || !a.Options->Privatize)
        return name;
    if (a.UseInitialsLastName)
        return ToInitialsLastName(name);

    static const QString vowels = QStringLiteral("aeiou");
    static const QString consonants = QStringLiteral("bcdfghjklmnpqrstvwxyz");
    // The application's generator, so that a test can seed the draws.
    QRandomGenerator& random = a.Random();
    QString working = name.toLower();
    for (const QChar c : name) {
        if (c == QLatin1Char(' '))
            continue;
        const QChar drawn = vowels.contains(c, Qt::CaseInsensitive)
                                ? vowels.at(random.bounded(5))
                                : consonants.at(random.bounded(21));
        // A plain character replace: nothing of the name is read as a pattern.
        working.replace(c, drawn, Qt::CaseInsensitive);
    }
    return ToTitleCase(working);
}

QString ToInitialsLastName(const QString& name)
{
    const QStringList words = name.split(QLatin1Char(' '));
    if (words.size() == 1)
        return name.trimmed();
    QString initials;
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const QString w = words.at(i).trimmed();
        if (!w.isEmpty())
            initials += w.at(0) + QLatin1Char(' ');
    }
    return (initials.trimmed() + QLatin1Char(' ') + words.last()).trimmed();
}

QString ReformatName(const QString& name)
{
    const QStringList pieces = name.split(QLatin1Char(','));
    if (pieces.size() == 1)
        return name.trimmed();
    return (pieces.at(1) + QLatin1Char(' ') + pieces.at(0)).trimmed();
}

QString toFilteredName(const QString& name)
{
    QString s = name.trimmed();
    s.remove(QLatin1Char('\\'));
    s.remove(QLatin1Char('"'));
    s.remove(QLatin1Char('\''));
    s.remove(QLatin1Char('*'));
    return RemoveDoubleSpaces(s);
}

bool ContainsCommonEmail(const QString& list1, const QString& list2)
{
    const QStringList first = list1.split(QLatin1Char(';'));
    const QStringList second = list2.split(QLatin1Char(';'));
    for (const QString& a : first) {
        // An empty piece is no address, so two lists ending in ";" share nothing by it.
        if (a.isEmpty())
            continue;
        for (const QString& b : second)
            if (a.compare(b, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

} // namespace Globals
