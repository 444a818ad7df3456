// The segment grid's reload: the rows of the display mode, the filters and the cells.
#include "pages/segments/MatchGridContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segments/MatchGridRules.h"
#include "pages/segments/MatchListBox.h"
#include "rules/SegmentRules.h"
#include "rules/TriangulationRules.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/SelectBy.h"
#include "shared/TextFunctions.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"

#include <QDateTime>
#include <QHash>
#include <QHeaderView>
#include <QSet>

#include <cmath>

namespace {

using namespace Globals::eSelectBy;

// The columns of the one query of a reload, in the order it selects them.
enum Q {
    qId, qProfileId, qRelativeId, qSide, qGrp, qChr, qStart, qEnd, qCMs, qSource, qPaternal, qMaternal, qHidden,
    qDateAdded, qName, qStatus, qHasRelative, qHasTree, qHasKeys, qHasSourceKey, qOtherProfile, qShortNote,
    qSpecific, qProfileNote
};

double roundedToOneDecimal(double v)
{
    return std::round(v * 10.0) / 10.0;
}

bool mainExists()
{
    return dynamic_cast<Main*>(app().mainSeam()) != nullptr;
}

QString integerText(const QVariant& v)
{
    return QString::number(v.toLongLong());
}

} // namespace

void MatchGridContainer::SetGraphHeading()
{
    const bool notes = app().Options && app().Options->DisplayNotes;
    m_MatchListBox->listModel()->setHeading(MatchGrid::ColNote, MatchGrid::GraphHeading(notes));
}

void MatchGridContainer::AddMatches()
{
    App& a = app();
    const qint64 profile = Globals::CurrentProfileId();
    if (!a.AppLoaded || profile < 1 || m_btnChr->currentIndex() < 0 || !a.Options || !a.db)
        return;
    if (m_loading) {
        m_reloadAgain = true;
        return;
    }
    m_loading = true;
    a.SetPointer(App::Pointer::Wait);
    SetGraphHeading();
    const UserOptions& o = *a.Options;
    m_btncMs->setToolTip(QStringLiteral("Hide matches under %1 cMs").arg(o.HideCMS));
    m_btnMaxCMS->setToolTip(QStringLiteral("Hide matches over %1 cMs").arg(o.HideMaxCMS));

    const auto finish = [&] {
        a.SetPointer(App::Pointer::Finger);
        m_loading = false;
        if (m_reloadAgain) {
            m_reloadAgain = false;
            AddMatches();
        }
    };

    QVector<qint64> icw;
    if (DisplayOption != SurnameSearch)
        RelativeList.clear();

    const bool notes = o.DisplayNotes;
    const qint64 chosenSource = m_SourceList->currentIndex() >= 0
                                    ? m_SourceList->RowTag(m_SourceList->currentIndex()).toLongLong()
                                    : 0;
    // The codes of the sources named "Combined": their rows pass the source filter by the
    // relative's keys, read in the same query.
    QStringList combinedCodes;
    QSet<qint64> combined;
    for (const Sources& s : a.SourceList)
        if (s.Name.compare(QLatin1String("Combined"), Qt::CaseInsensitive) == 0) {
            combined.insert(s.SourceCode);
            combinedCodes << QString::number(s.SourceCode);
        }
    const bool readKeys = chosenSource >= 1 && !combinedCodes.isEmpty();

    QString select = QStringLiteral(
        "SELECT m.Id, m.ProfileId, m.RelativeId, m.Side, m.Grp, m.Chr, m.Start_Point, m.End_Point, m.cMs, "
        "m.Match_Source, m.Paternal_MRCA, m.Maternal_MRCA, m.isHidden, m.Date_Added, r.Relative_Name, r.Status, "
        "r.Id IS NOT NULL, EXISTS (SELECT 1 FROM Ahnentafel t WHERE t.RelativeId = m.RelativeId AND t.Sequence = 1)");
    QVariantList params;
    if (readKeys) {
        // Integers of the program's own source list, not outside text.
        const QString codes = combinedCodes.join(QLatin1Char(','));
        select += QStringLiteral(", CASE WHEN m.Match_Source IN (%1) THEN EXISTS (SELECT 1 FROM MatchKeys k WHERE "
                                 "k.RelativeId = m.RelativeId) END, CASE WHEN m.Match_Source IN (%1) THEN EXISTS "
                                 "(SELECT 1 FROM MatchKeys k WHERE k.RelativeId = m.RelativeId AND k.MatchSource = ?) END")
                      .arg(codes);
        params << chosenSource;
    } else {
        select += QStringLiteral(", 0, 0");
    }
    if (DisplayOption == UniqueToProfile) {
        select += QStringLiteral(", EXISTS (SELECT 1 FROM RelativeToProfile x WHERE x.RelativeId = m.RelativeId AND "
                                 "x.ProfileId <> ?)");
        params << profile;
    } else {
        select += QStringLiteral(", 0");
    }
    if (notes) {
        select += QStringLiteral(
            ", r.Short_Note, (SELECT p.Specific_Note FROM RelativeToProfile p WHERE p.ProfileId = ? AND "
            "p.RelativeId = m.RelativeId ORDER BY p.Id LIMIT 1), (SELECT p.MRCA_Note FROM RelativeToProfile p WHERE "
            "p.ProfileId = ? AND p.RelativeId = m.RelativeId ORDER BY p.Id LIMIT 1)");
        params << profile << profile;
    }
    select += QStringLiteral(" FROM Matches m LEFT JOIN Relatives r ON r.Id = m.RelativeId WHERE ");

    QString sql;
    const qint64 popupChr = m_btnChr->currentIndex() + 1;
    switch (DisplayOption) {
    case FullDisplay:
    case UniqueToProfile:
        sql = select + QStringLiteral("m.ProfileId = ? AND m.Chr = ? ORDER BY m.Chr, m.Start_Point, m.End_Point");
        params << profile << popupChr;
        break;
    case Overlapping:
    case Triangulations:
    case ICW:
    case NotICW:
        sql = select + QStringLiteral("m.ProfileId = ? AND m.Chr = ? AND m.Start_Point < ? AND m.End_Point > ?");
        params << profile << Chr << roundedToOneDecimal(EndPoint) << roundedToOneDecimal(StartPoint);
        break;
    case NameSearch: {
        const QString text = m_SearchBox->text();
        if (text.isEmpty()) {
            finish();
            return;
        }
        sql = select + QStringLiteral("m.Relative_Name LIKE ?");
        params << (text.contains(QLatin1Char('%')) ? text : QLatin1Char('%') + text + QLatin1Char('%'));
        break;
    }
    case SurnameSearch: {
        QStringList ids;
        for (qint64 id : RelativeList)
            ids << QString::number(id);
        // Our own integers; an empty list reads no row.
        sql = select + QStringLiteral("m.RelativeId IN (%1) ORDER BY m.Id").arg(ids.join(QLatin1Char(',')));
        break;
    }
    default:
        break;
    }

    QueryResult result;
    if (!sql.isEmpty())
        result = a.Query(sql, params);
    if (DisplayOption == FullDisplay && mainExists())
        mainWindow().Status()->setText(HoverHelp::idleText());
    const bool anyRow = result.hasRows();
    if (!anyRow && (DisplayOption == Triangulations || DisplayOption == ICW || DisplayOption == NotICW)) {
        finish();
        return;
    }
    // The chosen relative's triangulations on the chromosome, read once.
    QHash<qint64, QVector<QPair<double, double>>> triangulations;
    if (anyRow && DisplayOption == Triangulations) {
        auto t = a.GetData(QStringLiteral("SELECT RelativeId1, RelativeId2, Start_Point, End_Point FROM Triangulations "
                                          "WHERE Chr = ? AND (RelativeId1 = ? OR RelativeId2 = ?)"),
                           {Chr, RelativeId, RelativeId});
        for (; t && !t->eof(); t->next()) {
            const qint64 r1 = t->value(0).toLongLong();
            const qint64 other = r1 == RelativeId ? t->value(1).toLongLong() : r1;
            triangulations[other].append({t->value(2).toDouble(), t->value(3).toDouble()});
        }
    }
    if (anyRow && (DisplayOption == ICW || DisplayOption == NotICW))
        icw = Globals::ToICW(RelativeId);
    const QSet<qint64> icwSet(icw.cbegin(), icw.cend());
    const QSet<qint64> surnameSet(RelativeList.cbegin(), RelativeList.cend());

    m_MatchListBox->listModel()->clear();
    if (!anyRow) {
        finish();
        return;
    }

    MatchGrid::Filter filter;
    filter.maternal = m_btnMaternal->isChecked();
    filter.paternal = m_btnPaternal->isChecked();
    filter.unknown = m_btnUnknown->isChecked();
    filter.hidden = m_btnHidden->isChecked();
    filter.minCms = m_btncMs->isChecked();
    filter.maxCms = m_btnMaxCMS->isChecked();
    filter.sourceCode = chosenSource;
    filter.hideCms = static_cast<double>(o.HideCMS);
    filter.hideMaxCms = static_cast<double>(o.HideMaxCMS);

    QHash<qint64, QString> initials;
    if (auto p = a.GetData(QStringLiteral("SELECT Id, Profile_Initials FROM Profiles")))
        for (; !p->eof(); p->next())
            if (!initials.contains(p->value(0).toLongLong()))
                initials.insert(p->value(0).toLongLong(), p->value(1).toString());
    QStringList statusNames;
    for (int s = 0; s < 16; ++s)
        statusNames << Globals::ToStatusName(s);

    const QDateTime now = QDateTime::currentDateTime();
    const QString trueText = QStringLiteral("True"), falseText = QStringLiteral("False");
    QVector<MatchListModel::Row> rows;
    QVector<qint64> rowRelatives;
    RowSet& set = *result.rows;
    rows.reserve(set.rowCount());
    rowRelatives.reserve(set.rowCount());
    try {
        for (; !set.eof(); set.next()) {
            const qint64 relative = set.value(qRelativeId).toLongLong();
            const bool hasRelative = set.value(qHasRelative).toBool();
            MatchGrid::RowFacts facts;
            facts.side = set.value(qSide).toString();
            facts.isHidden = set.value(qHidden).toBool();
            facts.source = set.value(qSource).toLongLong();
            facts.combinedSource = combined.contains(facts.source);
            facts.relativeHasKeys = set.value(qHasKeys).toBool();
            facts.relativeHasSourceKey = set.value(qHasSourceKey).toBool();
            facts.cMs = set.value(qCMs).toDouble();
            if (hasRelative) {
                const qint64 code = set.value(qStatus).toLongLong();
                facts.statusName = code >= 0 && code < 16 ? statusNames.at(static_cast<int>(code))
                                                          : Globals::ToStatusName(code);
            }
            bool keep = MatchGrid::PassesFilter(filter, facts);
            if (keep) {
                switch (DisplayOption) {
                case UniqueToProfile: keep = !set.value(qOtherProfile).toBool(); break;
                case ICW: keep = icwSet.contains(relative); break;
                case NotICW: keep = !icwSet.contains(relative); break;
                case Overlapping:
                    keep = Globals::isOverlap(Chr, StartPoint, EndPoint, set.value(qStart).toDouble(),
                                              set.value(qEnd).toDouble());
                    break;
                case Triangulations: {
                    keep = relative == RelativeId;
                    const auto found = triangulations.constFind(relative);
                    if (!keep && found != triangulations.cend())
                        for (const auto& [s, e] : *found)
                            if (Globals::TriangulationCovers(s, e, StartPoint, EndPoint)) {
                                keep = true;
                                break;
                            }
                    break;
                }
                case SurnameSearch: keep = surnameSet.contains(relative); break;
                default: break;
                }
            }
            if (!keep)
                continue;

            MatchListModel::Row row;
            row.tag = integerText(set.value(qId));
            QStringList& c = row.cells;
            c.reserve(MatchGrid::ColumnCount);
            c << initials.value(set.value(qProfileId).toLongLong())
              << Globals::ToPrivitizedName(set.value(qName).toString()) << facts.side << set.value(qGrp).toString()
              << integerText(set.value(qChr)) << MatchGrid::OneDecimal(set.value(qStart).toDouble())
              << MatchGrid::OneDecimal(set.value(qEnd).toDouble()) << MatchGrid::OneDecimal(facts.cMs)
              << facts.statusName << QString::number(facts.source);
            if (notes && hasRelative) {
                const bool specific = set.value(qSpecific).toBool();
                const QString stored = specific ? set.value(qProfileNote).toString()
                                                : set.value(qShortNote).toString();
                const QString shown = specific ? QLatin1Char('~') + stored : stored;
                c << Globals::ToPrivitizedName(MatchGrid::NoteCellText(shown));
                row.extra = QStringList{specific ? QStringLiteral("P") : QStringLiteral("R"), stored};
            } else {
                c << QString();
            }
            c << QString::number(relative) << set.value(qPaternal).toString() << set.value(qMaternal).toString()
              << QString::number(Globals::DaysApart(set.value(qDateAdded).toString(), now))
              << (set.value(qHasTree).toBool() ? trueText : falseText);
            rows.append(std::move(row));
            rowRelatives.append(relative);
        }
    } catch (const std::exception&) {
        m_MatchListBox->listModel()->setRows(std::move(rows));
        Globals::ShowMsg(this, QStringLiteral("Error:  Soft landing"), QString());
        rows = {};
    }
    if (!rows.isEmpty() || m_MatchListBox->RowCount() == 0)
        m_MatchListBox->listModel()->setRows(std::move(rows));

    // After the last row: no sort mark, the focus, the row to select.
    m_MatchListBox->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_MatchListBox->setFocus();
    const qint64 current = mainExists() ? mainWindow().RelativePage()->RelativeId : -1;
    rowRelatives.resize(m_MatchListBox->RowCount());
    ScrollIndex = MatchGrid::FinalScrollIndex(rowRelatives, current, ScrollIndex);
    m_MatchListBox->SetListIndex(static_cast<int>(ScrollIndex));
    finish();
}

void MatchGridContainer::btnSurnamesSearch_MouseUp(int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    const QString text = m_SearchBox->text();
    if (text.isEmpty())
        return;
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    auto rows = a.GetData(QStringLiteral("SELECT Id FROM Relatives WHERE lower(Surname_List) LIKE ?"),
                          {QLatin1Char('%') + text.toLower() + QLatin1Char('%')});
    if (!rows) {
        Globals::ShowMsg(this, QStringLiteral("None to Display"), QString());
        a.SetPointer(App::Pointer::Finger);
        return;
    }
    RelativeList.clear();
    for (; !rows->eof(); rows->next())
        RelativeList.append(rows->value(0).toLongLong());
    DisplayOption = SurnameSearch;
    AddMatches();
    a.SetPointer(App::Pointer::Finger);
}
