/*
 * Runs the page's CSV exports and its record counts. The export buttons' handlers differ only in
 * the table kind they pass to one shared routine, which asks for a file, has the rows written and
 * reports the outcome. A member flag and the disabled buttons keep exports from overlapping while
 * the event loop runs. The counts are queried separately and go to a label and to assistive
 * technology.
 */
#include "pages/options/OptionsContainer.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "pages/options/TableExport.h"
#include "shared/CsvSavePath.h"
#include "shared/DialogSeam.h"
#include "shared/Globals.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/ShownResult.h"

#include <QLabel>
#include <QLocale>

namespace {

// "#,#0": thousands grouped with ",", whatever the user's number settings.
QString grouped(qint64 value)
{
    // The C locale leaves out group separators by default; resetting the number options brings
    // them back, so 1234567 becomes "1,234,567".
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(value);
}

} // namespace

// The kind travels as an int, so the class header needs no export types; callers must pass a value
// cast from TableExport::Kind.
void OptionsContainer::runExport(int which)
{
    if (m_exporting)
        return;
    const auto kind = static_cast<TableExport::Kind>(which);
    const TableExport::Spec& spec = TableExport::spec(kind);
    App& a = app();
    if (kind == TableExport::Kind::MapSegments)
        Globals::ShowMsg(this, QStringLiteral("Only map segments marked as permanent are exported."), QString());
    const QString path = Globals::GetCsvSavePath(QStringLiteral("Export CSV Files"), spec.fileName, this);
    // An empty path ends the export before the flag, the buttons or the pointer have been touched,
    // so nothing has to be undone.
    if (path.isEmpty())
        return;
    bool groupsOnly = false;
    if (kind == TableExport::Kind::Ahnentafel)
        groupsOnly = Globals::YesNo(this, QStringLiteral("All Ahnentafels?"),
                                    QStringLiteral("Do you want to export just Ahnentafel data with group names?"),
                                    QStringLiteral("If yes, then Ahnentafel data having no group name will be skipped"));
    // The export yields to the event loop: no second export may start meanwhile.
    m_exporting = true;
    const QList<CustomButton*> buttons = {m_btnExportMatches, m_btnExportRelatives, m_btnExportMapSegments,
                                          m_btnExportICWs, m_btnExportKeys, m_btnExportAhnentafel};
    for (CustomButton* b : buttons)
        b->setEnabled(false);
    a.SetPointer(App::Pointer::Wait);
    // A command: another database opened while the rows stream would end up in the file.
    const TableExport::Result result = [&] {
        const Yield::Busy command(QStringLiteral("Export CSV Files"));
        return TableExport::Write(kind, path, groupsOnly);
    }();
    for (CustomButton* b : buttons)
        b->setEnabled(true);
    m_exporting = false;
    switch (result) {
    case TableExport::Result::Written:
        Globals::ShowMsg(this, spec.done, QString());
        break;
    // No message appears for an empty result; only the pointer changes back.
    case TableExport::Result::Empty:
        a.SetPointer(App::Pointer::Finger);
        break;
    case TableExport::Result::Failed:
        Globals::ShowMsg(this, spec.failure, QString());
        break;
    }
}

void OptionsContainer::btnExportMatches_MouseUp(int, int)
{
    runExport(static_cast<int>(TableExport::Kind::Matches));
}

void OptionsContainer::btnExportRelatives_MouseUp(int, int)
{
    runExport(static_cast<int>(TableExport::Kind::Relatives));
}

void OptionsContainer::btnExportMapSegments_MouseUp(int, int)
{
    runExport(static_cast<int>(TableExport::Kind::MapSegments));
}

void OptionsContainer::btnExportICWs_MouseUp(int, int)
{
    runExport(static_cast<int>(TableExport::Kind::Triangulations));
}

void OptionsContainer::btnExportKeys_MouseUp(int, int)
{
    runExport(static_cast<int>(TableExport::Kind::Keys));
}

void OptionsContainer::btnExportAhnentafel_MouseUp(int, int)
{
    runExport(static_cast<int>(TableExport::Kind::Ahnentafel));
}

void OptionsContainer::btnStats_MouseUp(int, int)
{
    m_DBStats->clear();
    QString text;
    const std::pair<const char*, const char*> counts[] = {
        {"Relatives:  ", "Select count(*) As Recount from Relatives"},
        {"DNA Segments:  ", "Select count(*) As Recount from Matches"},
        {"Triangulations:  ", "Select count(*) As Recount from Triangulations"},
    };
    for (const auto& [caption, sql] : counts) {
        // A count whose query gives no row set is left out, and the others still appear.
        auto rows = app().GetData(QLatin1String(sql));
        if (!rows)
            continue;
        text += QLatin1String(caption) + grouped(rows->integer(QStringLiteral("Recount"))) + QStringLiteral("\r\n");
    }
    m_DBStats->setText(text);
    // The spoken text is one line: "Relatives:  1,234" and "DNA Segments:  56" become "Relatives:
    // 1,234, DNA Segments: 56". Skipping empty parts drops the piece after the last CR LF.
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.simplified();
    AccessibleControls::TellShown(m_btnStats, lines.join(QStringLiteral(", ")));
}
