/*
 * Pairs the name of each secondary window with a function that makes it, and shows one such window
 * for a test. Building the list makes no window: the functions keep raw pointers to the main
 * window and the dialogs, so both must outlive the list. A test hands an entry's function to
 * ShowSecondaryWindow and owns the window that comes back.
 */
#include "SecondaryWindows.h"

#include "UiTestSupport.h"

#include "import/pipeline/widgets/ImportSummary.h"
#include "import/templates/widgets/CopyPaste.h"
#include "import/templates/widgets/EditTemplate.h"
#include "import/trees/widgets/ImportAhnentafel.h"
#include "import/trees/widgets/NewGedcomImport.h"
#include "pages/analysis/AdvanceSearch.h"
#include "pages/ancestors/ConfirmAncestors.h"
#include "pages/ancestors/DocumentAncestor.h"
#include "pages/ancestors/PedigreeChart.h"
#include "pages/ancestors/UpdateSurnames.h"
#include "pages/options/NotesReplace.h"
#include "pages/profiles/ResearchProfile.h"
#include "pages/relative/NewRelativeAdd.h"
#include "pages/segments/SegmentDetails.h"

#include <QApplication>

std::vector<std::pair<const char*, MakeWindow>> SecondaryWindows(Main* main, UiDialogs* gedcomDialogs)
{
    std::vector<std::pair<const char*, MakeWindow>> windows = {
        {"ConfirmAncestors", [main] { return new ConfirmAncestors(main); }},
        {"DocumentAncestor", [main] { return new DocumentAncestor(main); }},
        {"PedigreeChart", [main] { return new PedigreeChart(main); }},
        {"UpdateSurnames", [main] { return new UpdateSurnames(main); }},
        {"NotesReplace", [main] { return new NotesReplace(main); }},
        {"AdvanceSearch", [main] { return new AdvanceSearch(main); }},
        {"ResearchProfile", [main] { return new ResearchProfile(main); }},
        {"SegmentDetails", [main] { return new SegmentDetails(main->SegmentPage(), main); }},
        {"NewRelativeAdd", [] { return new NewRelativeAdd(); }},
        {"ImportSummary", [main] { return new ImportSummary(main); }},
        {"CopyPaste", [main] { return new CopyPaste(main); }},
        {"ImportAhnentafel", [main] { return new ImportAhnentafel(main); }},
    };
    if (gedcomDialogs)
        windows.push_back({"NewGedcomImport", [main, gedcomDialogs] {
                               // Queued when the window is made, not when the list is built, so a
                               // window shown earlier cannot use up the answer.
                               gedcomDialogs->files.push_back(QString()); // its file question, cancelled
                               return new NewGedcomImport(main);
                           }});
    windows.push_back({"EditTemplate", [main] { return new EditTemplate(main); }});
    return windows;
}

std::unique_ptr<QWidget> ShowSecondaryWindow(const MakeWindow& make)
{
    std::unique_ptr<QWidget> window(make());
    // Set after the constructor has run, so it overrides what that chose. Otherwise close() could
    // delete the window and the unique_ptr would delete it a second time.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    // Delivers the events posted by showing before the caller looks at the window.
    QApplication::processEvents();
    return window;
}
