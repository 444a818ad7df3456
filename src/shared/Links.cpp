// A relative's web links: reading them and moving the links of older layouts into
// RelativeLinks.

#include "shared/RecordAccess.h"

#include "app/App.h"
#include "shared/Globals.h"
#include "shared/RowWriter.h"

namespace Globals {

// Reads one relative's links in Id order: a profileId of -1 picks the tree links, any other value
// the links of that profile. An error and an empty result both give nullptr; the error has been
// reported by then, so the caller need not tell it again.
std::unique_ptr<RowSet> ToRelativeLinks(qint64 relativeId, qint64 profileId, qint64 sourceCode)
{
    QString sql;
    QVariantList params{relativeId};
    if (profileId == -1) {
        sql = QStringLiteral("Select * from RelativeLinks where RelativeId = ? and Type_URL = 'Tree'");
    } else {
        sql = QStringLiteral("Select * from RelativeLinks where RelativeId = ? and ProfileId = ? and Type_URL = 'Profile'");
        params << profileId;
    }
    // Values bind by position, so each is appended together with its condition: relative 7,
    // profile 3 and source 2 bind as 7, 3, 2. A negative source leaves the filter out, while 0
    // still filters.
    if (sourceCode >= 0) {
        sql += QStringLiteral(" and Data_Source = ?");
        params << sourceCode;
    }
    DbError failure;
    QueryResult r = Rows::query(sql + QStringLiteral(" Order By Id"), params, &failure);
    if (failure.failed()) {
        Globals::myDatabaseException(QStringLiteral("ToRelativeLinks"), failure, false);
        return nullptr;
    }
    return r.hasRows() ? std::move(r.rows) : nullptr;
}

namespace {

// The first hit wins, so a URL holding both "myheritage" and "ancestry" gives "MyHeritage".
QString treeSourceName(const QString& url)
{
    const QString u = url.toLower();
    if (u.contains(QLatin1String("myheritage")))
        return QStringLiteral("MyHeritage");
    if (u.contains(QLatin1String("ancestry")))
        return QStringLiteral("Archived");
    if (u.contains(QLatin1String("familytreedna")))
        return QStringLiteral("FTDNA");
    return QStringLiteral("Combined");
}

} // namespace

// Moves the old link columns of one relative and of its RelativeToProfile rows into RelativeLinks,
// and empties them in the same transaction. True also covers a relative that was not found or was
// converted before. After false the old columns still hold their links, so a later call can try
// again.
bool ConvertURLs(qint64 relativeId)
{
    const QString tag = QStringLiteral("ConvertURLs");
    App& a = app();
    DbError failure;
    auto relative = ToRelative(relativeId, &failure);
    if (failure.failed()) {
        Globals::myDatabaseException(tag, failure, false);
        return false;
    }
    if (!relative || relative->boolean(QStringLiteral("ConvertedLinks")))
        return true;
    const QString tree = relative->text(QStringLiteral("Family_Tree_URL"));
    const QString other = relative->text(QStringLiteral("Other_Link_URL"));
    const qint64 profile = CurrentProfileId();
    // The other link belongs to the current profile; without one it would be lost, so the
    // relative waits for a later conversion.
    if (!other.isEmpty() && profile < 1)
        return false;
    if (!a.db || !a.isConnected)
        return false;

    {
        // From here on failure runs through all the steps: each starts only while it is clear, so
        // the first error skips the rest, the commit included, and is the one reported.
        Transaction work(*a.db);
        failure = work.beginError();
        if (!failure.failed() && !tree.isEmpty())
            SaveFTLink(relativeId, ToMatchSourceCode(treeSourceName(tree)), tree, false, &failure);
        if (!failure.failed() && !other.isEmpty()) {
            // Only two sources are told apart here: a URL with "ancestry" in it is stored as
            // "Combined", unlike a tree link.
            const QString name = other.toLower().contains(QLatin1String("myheritage")) ? QStringLiteral("MyHeritage")
                                                                                        : QStringLiteral("Combined");
            UpdateProfileLink(relativeId, profile, ToMatchSourceCode(name), other, false, &failure);
        }
        // The flag commits together with the new links, so a repeated call stops at the check
        // above.
        if (!failure.failed())
            failure = Rows::update(QStringLiteral("Relatives"), relativeId,
                                   {{QStringLiteral("Family_Tree_URL"), QStringLiteral("")},
                                    {QStringLiteral("Other_Link_URL"), QStringLiteral("")},
                                    {QStringLiteral("ConvertedLinks"), true}});
        std::unique_ptr<RowSet> summaries;
        if (!failure.failed())
            summaries = ToProfileToRelative(relativeId, -1, &failure);
        // These links go to the profile named in each row, not to the current one, so this part
        // also works when no profile is current.
        for (; !failure.failed() && summaries && !summaries->eof(); summaries->next()) {
            const qint64 owner = summaries->integer(QStringLiteral("ProfileId"));
            const QString compare23 = summaries->text(QStringLiteral("Compare_23andMe_URL"));
            const QString compareAncestry = summaries->text(QStringLiteral("Compare_Ancestry_URL"));
            if (!compare23.isEmpty())
                UpdateProfileLink(relativeId, owner, ToMatchSourceCode(QStringLiteral("23andMe")), compare23, false,
                                  &failure);
            if (!failure.failed() && !compareAncestry.isEmpty())
                UpdateProfileLink(relativeId, owner, ToMatchSourceCode(QStringLiteral("Archived")), compareAncestry,
                                  false, &failure);
            if (!failure.failed())
                failure = Rows::update(QStringLiteral("RelativeToProfile"), summaries->integer(QStringLiteral("Id")),
                                       {{QStringLiteral("Compare_23andMe_URL"), QStringLiteral("")},
                                        {QStringLiteral("Compare_Ancestry_URL"), QStringLiteral("")}});
        }
        if (!failure.failed())
            failure = work.commit();
        // Leaving the block rolls back whatever was not committed.
    }
    // Reported after the block, when the transaction has already ended, so no rollback is asked
    // for.
    if (failure.failed()) {
        Globals::myDatabaseException(tag, failure, false);
        return false;
    }
    return true;
}

} // namespace Globals
