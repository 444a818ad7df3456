/*
 * Reaches the main window through the application's seam: a dynamic cast tells whether it is a
 * Main, and without one both commands do nothing.
 */
#include "pages/segments/MainReach.h"
#include "app/App.h"
#include "pages/segments/SegmentMapContainer.h"
#include "ui/Main.h"

#include <QLabel>

namespace MainReach {

bool mainExists()
{
    return dynamic_cast<Main*>(app().mainSeam()) != nullptr;
}

void setStatus(const QString& text)
{
    if (mainExists())
        mainWindow().Status()->setText(text);
}

void redrawMap()
{
    if (mainExists())
        mainWindow().ChrMap()->AddMapSegments();
}

} // namespace MainReach
