// The "Display" commands: two rebuild the list around the selected relative, the others
// narrow what is listed. The filters read no row one by one: each asks one query over the
// listed ids.

#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/relatives_list/RelativeListModel.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"


RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdShowICW(const QString&)
{
    ShowRelativesICW(true, false);
    return MenuCommandEnd::CommonEnd;
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdRecentAdds(const QString&)
{
    const qint64 days = app().Options->ShowNewDays;
    QVector<int> remove;
    for (int row = 0; row < RowCount(); ++row) {
        const bool recent = Globals::toInt(CellText(row, 11)) <= days;
        const bool isNew = CellText(row, 7).compare(QLatin1String("New"), Qt::CaseInsensitive) == 0;
        if (!recent || !isNew)
            remove << row;
    }
    Model()->RemoveRows(remove);
    return MenuCommandEnd::CommonEnd;
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdSameEmail(const QString&)
{
    const qint64 id = RowTag(SelectedIndex());
    // Addresses are compared trimmed, and a blank piece (an empty field, a trailing ";")
    // is no address: it would list every relative without one.
    QStringList addresses;
    for (const QString& piece : Globals::ToRelativeField(id, QStringLiteral("Contact_Email")).split(QLatin1Char(';'))) {
        const QString address = piece.trimmed();
        if (!address.isEmpty())
            addresses << address;
    }
    if (addresses.isEmpty()) {
        Globals::ShowMsg(app().mainWidget(), QStringLiteral("Email blank or missing"), QString());
        return MenuCommandEnd::NotHandled;
    }
    Model()->Clear();
    QSet<qint64> listed;
    for (const QString& address : addresses) {
        // The whole stored field must be the address, letter case aside; "%" and "_" in an
        // address are plain characters.
        const std::unique_ptr<RowSet> rows = app().GetData(
            QStringLiteral("Select * from Relatives where lower(Contact_Email) = lower(?) order by Id"), {address});
        for (; rows && !rows->eof(); rows->next()) {
            const qint64 found = rows->integer(QStringLiteral("Id"));
            if (listed.contains(found))
                continue;
            listed.insert(found);
            AddRelativeListRow(rows.get(), true);
            Yield::maybe();
        }
        Yield::maybe();
    }
    return MenuCommandEnd::CommonEnd;
}

QString RelativeListContainer::DisplayFilterQuery(const QString& item)
{
    const auto is = [&](const char* text) { return item.compare(QLatin1String(text), Qt::CaseInsensitive) == 0; };
    const QString ids = QStringLiteral("SELECT l.Id FROM temp.RelativeListIds l WHERE ");
    const QString tree = QStringLiteral("EXISTS (SELECT 1 FROM Ahnentafel a WHERE a.RelativeId = l.Id)");
    // A tree link of any profile and source counts; profile links never do.
    const QString treeLink = QStringLiteral("EXISTS (SELECT 1 FROM RelativeLinks k WHERE k.RelativeId = l.Id AND "
                                            "k.Type_URL = 'Tree' AND lower(k.The_URL) LIKE '%http%')");
    // The one bound value is the current profile's id. A relative without any summary
    // row passes both profile filters.
    const QString otherProfile = QStringLiteral("EXISTS (SELECT 1 FROM RelativeToProfile p WHERE p.RelativeId = l.Id "
                                                "AND p.ProfileId IS NOT ?)");
    const QString noProfile = QStringLiteral("NOT EXISTS (SELECT 1 FROM RelativeToProfile q WHERE q.RelativeId = l.Id)");
    if (is("Show Relatives with Ahnentafel"))
        return ids + tree;
    if (is("Show Relatives without an Ahnentafel"))
        return ids + QStringLiteral("NOT ") + tree;
    if (is("Show Relatives with Tree URLs"))
        return ids + treeLink;
    if (is("Show Relatives without Tree URLs"))
        return ids + QStringLiteral("NOT ") + treeLink;
    if (is("Show Relatives Unique to this Profile"))
        return ids + QStringLiteral("NOT ") + otherProfile;
    if (is("Show Relatives on Multiple Profiles"))
        return ids + otherProfile + QStringLiteral(" OR ") + noProfile;
    // Any row naming the relative, in either column and on any chromosome (0 is an ICW
    // link), takes it off the list.
    if (is("Show Relatives Without ICW"))
        return ids + QStringLiteral("NOT EXISTS (SELECT 1 FROM Triangulations t WHERE t.RelativeId1 = l.Id) AND NOT "
                                    "EXISTS (SELECT 1 FROM Triangulations u WHERE u.RelativeId2 = l.Id)");
    return {};
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdDisplayFilter(const QString& item)
{
    if (!Globals::Contains(item, QStringLiteral("Ahnentafel")))
        app().SetPointer(App::Pointer::Wait);
    const QString query = DisplayFilterQuery(item);
    // A failed query has been reported and leaves the list as it was, rather than
    // narrowing it on an answer nobody got.
    KeepRowsWhere(query, query.contains(QLatin1Char('?')) ? QVariantList{Globals::CurrentProfileId()} : QVariantList{});
    return MenuCommandEnd::CommonEnd;
}
