/*
 * Opens the windows that belong to a pedigree entry, through a replaceable factory. Callers go
 * through current(), which yields the built-in factory until install() puts another in its place.
 */
#include "pages/ancestors/AncestorWindows.h"

#include "pages/analysis/AnalysisPanels.h"
#include "pages/ancestors/ConfirmAncestors.h"
#include "pages/ancestors/DocumentAncestor.h"
#include "pages/ancestors/PedigreeChart.h"
#include "shared/Globals.h"
#include "ui/Main.h"

#include <QLabel>

namespace {
AncestorWindows g_none;
AncestorWindows* g_current = &g_none;
} // namespace

AncestorWindows& AncestorWindows::current()
{
    return *g_current;
}

void AncestorWindows::install(AncestorWindows* windows)
{
    g_current = windows ? windows : &g_none;
}

QWidget* AncestorWindows::PedigreeChart(qint64 seq)
{
    // Goes through the virtual two-argument form, so a factory that overrides that one serves both
    // calls.
    return PedigreeChart(seq, PedigreeKind::Profile);
}

QWidget* AncestorWindows::PedigreeChart(qint64 seq, PedigreeKind kind)
{
    // The leading :: is needed because inside this class the plain name means the member function.
    return ::PedigreeChart::Open(seq, kind == PedigreeKind::Relative);
}

QWidget* AncestorWindows::ConfirmAncestors(qint64 seq)
{
    auto* window = new ::ConfirmAncestors(AnalysisPanels::MainWindow());
    // AddGroups also loads the stored narrative, so no separate load follows.
    window->AddGroups(seq);
    return window;
}

bool AncestorWindows::MayReplaceConfirmAncestors(QWidget* open)
{
    // The cast gives null for no window and for a window of another class; neither holds a report
    // that could be lost.
    auto* report = qobject_cast<::ConfirmAncestors*>(open);
    if (!report || !report->hasChanged())
        return true;
    if (Globals::YesNo(report, QStringLiteral("Narrative Changed"),
                       QStringLiteral("Narrative has changed.  Do you want to close without saving?"), QString()))
        return true;
    report->show();
    report->raise();
    return false;
}

QWidget* AncestorWindows::DocumentAncestor(qint64 seq, const QString& ancestorName)
{
    auto* window = new ::DocumentAncestor(AnalysisPanels::MainWindow());
    window->Seq = seq;
    window->AncestorName()->setText(ancestorName);
    window->LoadNarrative();
    return window;
}
