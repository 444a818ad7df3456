// The relative segment export and the Relative page's command for it.

#include "pages/relative/letters/SegmentExport.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "pages/relative/RelativeContainer.h"
#include "rules/TriangulationRules.h"
#include "shared/CsvSavePath.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/RecordAccess.h"
#include "shared/TextFile.h"
#include "gate/Yield.h"

#include <QHash>
#include <QStandardItemModel>
#include <QTableView>

namespace SegmentExport {

namespace {

// Numbers in the C locale: base pairs without separators, centimorgans with one decimal.
QString basePairs(double megabases)
{
    // Fixed notation with no decimals rounds to a whole base pair: 12.5 megabases becomes
    // 12500000. Without the 'f' format a large position could come out with an exponent.
    return QString::number(megabases * 1000000.0, 'f', 0);
}

// Joins one record in the column order that Header names, so a column added or moved here has to
// change there too. The SNP count passes true because it is the last field; the other eight pass
// false.
QString line(const QString& profileKey, const QString& relativeKey, const QString& name, qint64 source, qint64 chr,
             double start, double end, double cMs, qint64 snps)
{
    return Globals::toCSV(profileKey, false) + Globals::toCSV(relativeKey, false) + Globals::toCSV(name, false) +
           Globals::toCSV(Globals::ToMatchSource(source, false), false) + Globals::toCSV(QString::number(chr), false) +
           Globals::toCSV(basePairs(start), false) + Globals::toCSV(basePairs(end), false) +
           Globals::toCSV(QString::number(cMs, 'f', 1), false) + Globals::toCSV(QString::number(snps), true) +
           App::CRLF();
}

} // namespace

// The names stand in the order in which line writes its values.
QString Header()
{
    return QStringLiteral("ProfileKey,RelativeKey,RelativeName,Source,Chr,Start_Point,End_Point,cMs,SNPs");
}

// Segments come first and triangulations second, both through line, so the two kinds of record
// share one layout.
Text Build(qint64 relativeId, qint64 sourceCode, const QString& relativeKey, const QString& relativeName)
{
    App& a = app();
    Text out;
    out.text = Header() + App::CRLF();
    // A null result ends the build before the triangulations are read, so a relative that has
    // triangulations but no segments gets none of them exported.
    const auto segments = a.GetData(QStringLiteral("Select * from Matches where RelativeId = ?"), {relativeId});
    if (!segments) {
        out.outcome = Outcome::NoSegments;
        return out;
    }

    // Each profile's first key under the source's name, in stored order.
    const QString sourceName = Globals::ToMatchSource(sourceCode, false);
    // ProfileKeys stores the source by name, not by code, hence the comparison with sourceName.
    // The order by Id together with the contains test makes the lowest Id win: of two matching
    // keys with Ids 5 and 9 for one profile, the one with Id 5 is used.
    QHash<qint64, QString> profileKeys;
    if (const auto keys = a.GetData(QStringLiteral("Select ProfileId, SourceName, ProfileKey from ProfileKeys Order By Id"))) {
        for (; !keys->eof(); keys->next()) {
            const qint64 profile = keys->integer(QStringLiteral("ProfileId"));
            if (!profileKeys.contains(profile) &&
                keys->text(QStringLiteral("SourceName")).compare(sourceName, Qt::CaseInsensitive) == 0)
                profileKeys.insert(profile, keys->text(QStringLiteral("ProfileKey")));
        }
    }
    // The segments are not filtered by source. The Source column tells each segment's own
    // Match_Source, while the profile key beside it is the one found for the chosen source.
    for (; !segments->eof(); segments->next()) {
        const auto key = profileKeys.constFind(segments->integer(QStringLiteral("ProfileId")));
        // A segment whose profile has no key is passed over without a message, and the outcome
        // stays Written even if that happens to all of them.
        if (key != profileKeys.constEnd())
            out.text += line(*key, relativeKey, segments->text(QStringLiteral("Relative_Name")),
                             segments->integer(QStringLiteral("Match_Source")), segments->integer(QStringLiteral("Chr")),
                             segments->real(QStringLiteral("Start_Point")), segments->real(QStringLiteral("End_Point")),
                             segments->real(QStringLiteral("cMs")), segments->integer(QStringLiteral("SNPs")));
        // Events may run here, which is why ExportSegments guards against a second start and
        // disables the source list meanwhile.
        Yield::maybe();
    }

    const auto triangulations = Globals::ToTriangulation(relativeId);
    if (!triangulations)
        return out;
    // The first key at the source of every relative the triangulations pair with this one.
    QHash<qint64, QString> otherKeys;
    // The relative may stand in either column of a triangulation, so the union gathers the
    // partners from both sides.
    if (const auto keys = a.GetData(
            QStringLiteral("Select RelativeId, MatchKey from MatchKeys where MatchSource = ? and RelativeId in "
                           "(Select RelativeId2 from Triangulations where RelativeId1 = ? Union "
                           "Select RelativeId1 from Triangulations where RelativeId2 = ?) Order By Id"),
            {sourceCode, relativeId, relativeId})) {
        for (; !keys->eof(); keys->next()) {
            const qint64 other = keys->integer(QStringLiteral("RelativeId"));
            if (!otherKeys.contains(other))
                otherKeys.insert(other, keys->text(QStringLiteral("MatchKey")));
        }
    }
    for (; !triangulations->eof(); triangulations->next()) {
        const qint64 first = triangulations->integer(QStringLiteral("RelativeId1"));
        // Picks the partner whichever side it is on: for relative 7, the pair (7, 12) gives 12 and
        // the pair (3, 7) gives 3.
        const qint64 other = first == relativeId ? triangulations->integer(QStringLiteral("RelativeId2")) : first;
        // The partner's key goes into the ProfileKey column, and this relative's key stays in
        // RelativeKey as in the segment lines.
        const auto key = otherKeys.constFind(other);
        const double cMs = triangulations->real(QStringLiteral("cMs"));
        // A triangulation row holds no SNP count; the file's readers expect one.
        if (key != otherKeys.constEnd() && cMs > 0)
            out.text += line(*key, relativeKey, relativeName, triangulations->integer(QStringLiteral("MatchSource")),
                             triangulations->integer(QStringLiteral("Chr")),
                             triangulations->real(QStringLiteral("Start_Point")),
                             triangulations->real(QStringLiteral("End_Point")), cMs, 500);
        Yield::maybe();
    }
    return out;
}

} // namespace SegmentExport

void RelativeContainer::ExportSegments(int keyRow)
{
    // The export yields while it reads: the key list that started it waits for it to end.
    static bool exporting = false;
    if (exporting)
        return;
    App& a = app();
    const auto fail = [this] { Globals::ShowMsg(this, QStringLiteral("Segment data export file error"), QString()); };
    // The key row's stored key and source: the list shows keys through the privacy filter.
    if (keyRow < 0 || keyRow >= m_keys->rowCount())
        return fail();
    // Column 1 holds the source code as text; Build turns it into a source name for the profile
    // keys and uses the number itself for the partners' keys.
    const qint64 sourceCode = m_keys->index(keyRow, 1).data().toString().toLongLong();
    const auto keyRecord = a.GetData(QStringLiteral("Select MatchKey from MatchKeys where Id = ?"),
                                     {m_keys->index(keyRow, 0).data(Globals::RowTagRole)});
    if (!keyRecord)
        return fail();
    const QString relativeKey = keyRecord->text(QStringLiteral("MatchKey"));

    // The path is asked for before the pointer, the flag or the list is touched, so the quiet
    // return on an empty path has nothing to undo.
    const QString path = Globals::GetCsvSavePath(QStringLiteral("Export Segment Data"), QStringLiteral("Segments.csv"), this);
    if (path.isEmpty())
        return;

    // The id and name are taken into locals before the build, which yields, so the whole text
    // speaks of one relative even if the page's members change meanwhile.
    const qint64 relativeId = RelativeId;
    const QString relativeName = RelativeRecord ? RelativeRecord->text(QStringLiteral("Relative_Name"))
                                                : Globals::ToRelativeField(relativeId, QStringLiteral("Relative_Name"));
    // The pointer, the flag and the disabled list are put back by hand below. An early return
    // placed in between would leave the export blocked.
    a.SetPointer(App::Pointer::Wait);
    exporting = true;
    m_SourceList->setEnabled(false);
    const SegmentExport::Text built = SegmentExport::Build(relativeId, sourceCode, relativeKey, relativeName);
    m_SourceList->setEnabled(true);
    exporting = false;
    // Written beside the target and renamed into place: a failed write keeps the old file.
    const bool written = TextFile::write(path, built.text);
    a.SetPointer(App::Pointer::Finger);
    if (!written)
        return fail();
    // With no segments the file has still been written, holding just the header; the outcome
    // changes the message alone.
    Globals::ShowMsg(this,
                     built.outcome == SegmentExport::Outcome::NoSegments ? QStringLiteral("No DNA segments found")
                                                                         : QStringLiteral("Segment data exported"),
                     QString());
}
