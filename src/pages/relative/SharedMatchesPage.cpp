/*
 * Turns the copied page into rows in one pass over its quote-separated tokens, filling five
 * parallel lists, one for each field of a row. Nothing ties a name to its key during the pass, so
 * the lists are joined by position at the end, and only when all five have the same length. A
 * single missing value therefore costs all the rows rather than shifting values to the wrong
 * match.
 */
#include "pages/relative/SharedMatchesPage.h"

#include <QStringList>

namespace {

bool startsWith(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

SharedMatchesPage ReadSharedMatchesPage(const QString& pageData, const QString& domain)
{
    SharedMatchesPage page;
    QString text = pageData;
    // With ">" gone, text that follows a closing quote and bracket starts its token directly,
    // which the prefix tests below rely on.
    text.remove(QLatin1Char('>'));
    const QStringList tokens = text.split(QLatin1Char('"'));
    if (tokens.size() < 2)
        return page;
    page.readable = true;

    // The page's own address leads the header: .../<match key>/<page>.
    const QStringList addressParts = tokens.first().split(QLatin1Char('/'));
    if (addressParts.size() >= 4)
        page.relativeKey = addressParts.at(addressParts.size() - 2).toUpper();

    const QString matchLink = domain + QStringLiteral("/discoveryui-matches");
    QStringList names, keys, cMs, segments, hints;
    // Token 0 is the header; starting at 1 also keeps tokens.at(i - 1) valid.
    for (int i = 1; i < tokens.size(); ++i) {
        const QString& t = tokens.at(i);
        const QString& before = tokens.at(i - 1);
        if (startsWith(t, matchLink)) {
            const QString last = t.section(QLatin1Char('/'), -1);
            // A link that ends in the list's own path has no key to give.
            if (last.compare(QLatin1String("discoveryui-matches"), Qt::CaseInsensitive) != 0)
                keys << last;
        } else if (startsWith(t, QStringLiteral("relationshipCol")) ||
                   startsWith(t, QStringLiteral("userCardSubTitle managedText"))) {
            // A "Managed by" line names the kit's manager, not the match.
            if (!startsWith(before, QStringLiteral("Managed")) && !before.isEmpty())
                names << before.section(QLatin1Char('<'), 0, 0);
        } else if (startsWith(t, QStringLiteral("Shared DNA:"))) {
            // "Shared DNA: 52 cM across 3 segments" gives "52" as word 2 and "3" as word 5.
            const QStringList words = t.split(QLatin1Char(' '));
            if (words.size() >= 6) {
                cMs << words.at(2);
                segments << words.at(5);
            }
        } else if (startsWith(t, QStringLiteral("Search for"))) {
            QString name = t;
            const int at = name.indexOf(QLatin1String("Search for "), 0, Qt::CaseInsensitive);
            if (at >= 0)
                name.remove(at, 11);
            // "Search for Ann Lee in matches" ends up as "Ann Lee".
            const int in = name.indexOf(QLatin1String(" in "), 0, Qt::CaseInsensitive);
            if (in > 0)
                name.truncate(in);
            page.relativeName = name;
        } else if (startsWith(t, QStringLiteral("additionalInfoCol"))) {
            if (startsWith(before, QStringLiteral("Shared DNA:")))
                hints << QStringLiteral("No");
            else if (startsWith(before, QStringLiteral("Common ancestor")) && !hints.isEmpty())
                hints.last() = QStringLiteral("Yes"); // before any hint there is no match to mark
        }
    }

    // A page may link each match twice in a row.
    for (int k = keys.size() - 1; k >= 1; --k)
        if (keys.at(k).compare(keys.at(k - 1), Qt::CaseInsensitive) == 0)
            keys.removeAt(k);

    // Five empty lists also agree, so a page without matches counts as consistent, with no rows.
    const qsizetype n = keys.size();
    if (names.size() != n || cMs.size() != n || segments.size() != n || hints.size() != n)
        return page;
    page.consistent = true;
    for (qsizetype k = 0; k < n; ++k)
        page.rows.push_back({names.at(k), keys.at(k), cMs.at(k), segments.at(k), hints.at(k)});
    return page;
}
