#pragma once

#include <QString>
#include <QVector>

#include <optional>

// What a copied shared-matches page of the testing company's site says: the key and the
// name of the match whose page it is, and one row per match shared with that match. The
// page comes as the clipboard's "HTML Format" text: a header of name-and-value lines (the
// page's address among them), then the copied HTML.
struct SharedMatchesPage
{
    struct Row
    {
        QString name;
        QString key;
        QString cM;       // the page's word, not converted
        QString segments; // the page's word, not converted
        QString hint;     // "Yes" when the page showed a common-ancestor hint, else "No"
    };

    // False when the text held no double quote at all: then nothing else is set.
    bool readable = false;
    // True when every match gave a name, a key, its shared DNA and a hint, so the rows
    // line up; false leaves rows empty.
    bool consistent = false;
    std::optional<QString> relativeKey;  // from the page's address, in upper case
    std::optional<QString> relativeName; // from the page's search field
    QVector<Row> rows;

    bool ok() const { return readable && consistent; }
};

// Reads the page. The tokens are the text without ">" split at every double quote: an
// attribute value or the text between two of them. domain is the site's scheme and host,
// without a trailing "/".
SharedMatchesPage ReadSharedMatchesPage(const QString& pageData, const QString& domain);
