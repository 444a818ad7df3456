#include "pages/relative/merge/MergeContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"

#include <QDateTime>
#include <QStandardItemModel>
#include <QTableView>

namespace {
constexpr int SortKeyRole = Qt::UserRole + 7;
} // namespace

MergeContainer::MergeContainer(QWidget* parent) : QWidget(parent)
{
    m_DisplayChoice = new CustomPopupMenu(this);
    m_DisplayChoice->setObjectName(QStringLiteral("DisplayChoice"));
    m_DisplayChoice->setGeometry(10, 10, 200, 22);
    m_DisplayChoice->setAccessibleName(QStringLiteral("Merge Candidates"));
    m_DisplayChoice->AddRow(QStringLiteral("Search Results"));
    m_DisplayChoice->AddRow(QStringLiteral("Identical Names"));
    m_DisplayChoice->AddRow(QStringLiteral("Identical Email"));
    m_candidates = new QStandardItemModel(0, 2, this);
    m_candidates->setSortRole(SortKeyRole);
    m_MergeFromList = Look::PlaceList(this, "MergeFromList", QRect(10, 36, 300, 460), m_candidates,
                                      QAbstractItemView::SingleSelection, 22);
    m_MergeFromList->setColumnHidden(1, true);
}

void MergeContainer::LoadToRelative(qint64 relativeId, const QString& listName, qint64)
{
    MergeTo = relativeId;
    int choice = 0;
    if (listName.compare(QLatin1String("Relatives with Identical Names"), Qt::CaseInsensitive) == 0)
        choice = 1;
    else if (listName.compare(QLatin1String("Relatives with Identical Emails"), Qt::CaseInsensitive) == 0)
        choice = 2;
    const QSignalBlocker quiet(m_DisplayChoice);
    m_DisplayChoice->setCurrentIndex(choice);
    if (choice > 0 && m_candidates->rowCount() > 0)
        m_MergeFromList->selectRow(0);
}

void MergeContainer::ResetMergeForm()
{
    MergeTo = -1;
    MergeFrom = -1;
    m_candidates->removeRows(0, m_candidates->rowCount());
}

void MergeContainer::appendCandidate(qint64 relativeId, const QString& name, const QString& source)
{
    auto* cell = new QStandardItem(Globals::ToPrivitizedName(name));
    cell->setData(relativeId, Globals::RowTagRole);
    cell->setData(cell->text().toCaseFolded(), SortKeyRole);
    cell->setEditable(false);
    auto* code = new QStandardItem(source);
    code->setEditable(false);
    m_candidates->appendRow({cell, code});
}

void MergeContainer::AddMergeListRow(qint64 relativeId, qint64 keptRelativeId)
{
    if (relativeId == keptRelativeId)
        return;
    if (const auto row = Globals::ToRelative(relativeId))
        appendCandidate(relativeId, row->text(QStringLiteral("Relative_Name")), row->text(QStringLiteral("Data_Source")));
}

void MergeContainer::AddMergeListRow(const RowSet& relative, qint64 keptRelativeId)
{
    const qint64 id = relative.integer(QStringLiteral("Id"));
    if (relative.eof() || id == keptRelativeId)
        return;
    appendCandidate(id, relative.text(QStringLiteral("Relative_Name")), relative.text(QStringLiteral("Data_Source")));
}

void MergeContainer::SortCandidates()
{
    m_candidates->sort(0, Qt::AscendingOrder);
}

QString MergeContainer::GetRelativeValue(qint64 relativeId, const QString& field)
{
    if (field.compare(QLatin1String("Research_Notes"), Qt::CaseInsensitive) == 0)
        return GetRelativeNote(relativeId);
    return Globals::ToRelativeField(relativeId, field);
}

QString MergeContainer::GetRelativeNote(qint64 relativeId)
{
    ConvertNotes(relativeId);
    const auto page = app().GetData(QStringLiteral("Select * from RelativeNotes where RelativeId = ? "
                                                   "Order By DateCreated DESC, DateUpdated DESC, Id DESC"),
                                    {relativeId});
    return page ? page->text(QStringLiteral("Research_Notes")) : QString();
}

bool MergeContainer::ConvertNotes(qint64 relativeId)
{
    App& a = app();
    const QueryResult pages = a.Query(QStringLiteral("Select Id from RelativeNotes where RelativeId = ?"), {relativeId});
    if (pages.failed())
        return false;
    if (pages.hasRows())
        return true;
    DbError failure;
    const auto relative = Globals::ToRelative(relativeId, &failure);
    if (failure.failed()) {
        Globals::myDatabaseException(QStringLiteral("ConvertNotes"), failure, false);
        return false;
    }
    if (!relative)
        return true;
    const QString old = relative->text(QStringLiteral("Research_Notes"));
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return Globals::InOneTransaction(QStringLiteral("ConvertNotes"), [&](Database& db) {
        DbError e;
        db.insert(QStringLiteral("INSERT INTO RelativeNotes (RelativeId, DateCreated, DateUpdated, Research_Notes) "
                                 "VALUES (?, ?, ?, ?)"),
                  {relativeId, now, now, old}, &e);
        if (e.failed())
            return e;
        return db.exec(QStringLiteral("UPDATE Relatives SET Research_Notes = '' WHERE Id = ?"), {relativeId});
    });
}

bool MergeContainer::AutoMerge(const RowSet&, const RowSet&)
{
    return false;
}
