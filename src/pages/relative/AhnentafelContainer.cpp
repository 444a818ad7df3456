#include "pages/relative/AhnentafelContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "rules/NameRules.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/Yield.h"
#include "ui/Look.h"

#include <QStandardItemModel>
#include <QTableView>

#include <QStringList>

#include <algorithm>

namespace {

// Adds the item unless the list holds it already, ignoring case: the first form met stays.
void addOnce(QStringList& list, const QString& item)
{
    if (!item.isEmpty() && !list.contains(item, Qt::CaseInsensitive))
        list << item;
}

// Ascending, items that differ only in case next to each other.
void sortItems(QStringList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

// "Surname, Given names b. year d. year"; "" when the entry yields no name.
QString ancestorEntry(const RowSet& row)
{
    const QString surname = row.text(QStringLiteral("Surname")).trimmed();
    QString given = row.text(QStringLiteral("Name"));
    if (!surname.isEmpty())
        given.remove(surname, Qt::CaseInsensitive);
    QString text = surname + QStringLiteral(", ") + given;
    const qint64 born = row.integer(QStringLiteral("BirthYear"));
    if (born > 0)
        text += QStringLiteral(" b. ") + QString::number(born);
    const qint64 died = row.integer(QStringLiteral("DeathYear"));
    if (died > 0)
        text += QStringLiteral(" d. ") + QString::number(died);
    text = text.trimmed();
    return text == QLatin1String(",") ? QString() : text;
}

} // namespace

AhnentafelContainer::AhnentafelContainer(QWidget* parent) : QWidget(parent)
{
    m_rows = new QStandardItemModel(0, 8, this);
    m_rows->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Surname"),
                                       QStringLiteral("Born"), QStringLiteral("Birth Place"), QStringLiteral("Died"),
                                       QStringLiteral("Death Place"), QStringLiteral("Group")});
    m_RelativeListBox = Look::PlaceList(this, "RelativeListBox", QRect(10, 10, 1000, 490), m_rows,
                                        QAbstractItemView::SingleSelection, 22);
}

void AhnentafelContainer::LoadListBox() {}

void AhnentafelContainer::UpdateLists(qint64 relativeId)
{
    App& a = app();
    if (!Globals::ToRelative(relativeId))
        return;
    auto entries = a.GetData(QStringLiteral("SELECT Surname, Name, BirthYear, BirthPlace, DeathYear, DeathPlace FROM "
                                            "Ahnentafel WHERE RelativeId = ?"),
                             {relativeId});
    if (!entries)
        return;
    QStringList surnames, places, ancestors;
    for (; !entries->eof(); entries->next()) {
        const QString entry = ancestorEntry(*entries);
        if (!entry.isEmpty())
            ancestors << entry;
        addOnce(surnames, entries->text(QStringLiteral("Surname")).trimmed());
        addOnce(places, entries->text(QStringLiteral("BirthPlace")).trimmed());
        addOnce(places, entries->text(QStringLiteral("DeathPlace")).trimmed());
        Yield::maybe();
    }
    entries.reset();
    sortItems(surnames);
    sortItems(places);
    sortItems(ancestors);

    QStringList sets;
    QVariantList values;
    if (!surnames.isEmpty()) {
        sets << QStringLiteral("Surname_List = ?");
        values << surnames.join(QLatin1Char(';'));
    }
    if (!ancestors.isEmpty()) {
        sets << QStringLiteral("Ancestor_List = ?");
        values << Globals::SortedAncestorList(ancestors.join(QLatin1Char(';')));
    }
    if (!places.isEmpty()) {
        sets << QStringLiteral("Family_Locations = ?");
        values << places.join(QLatin1Char(':'));
    }
    if (sets.isEmpty() || !a.db)
        return;
    values << relativeId;
    const DbError e =
        a.db->exec(QStringLiteral("UPDATE Relatives SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE Id = ?"),
                   values);
    if (e.failed())
        Globals::ShowDatabaseError(e);
}
