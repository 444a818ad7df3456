#include "pages/ancestors/AncestorContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "import/trees/PedigreeNames.h"
#include "import/trees/widgets/NewGedcomImport.h"
#include "shared/Globals.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "ui/CustomControls.h"

namespace {

const QString kTitle = QStringLiteral("Ancestor List");

// New spellings met on the way are stored with the pedigree's surnames, or forgotten
// with them when those were rolled back.
void keepSpellings(bool stored, bool mapChanged)
{
    if (!mapChanged)
        return;
    if (stored)
        app().SaveMySurnames();
    else
        app().LoadMySurnames();
}

} // namespace

AncestorContainer::AncestorContainer(QWidget* parent) : QWidget(parent)
{
    m_btnLoadGedcom = PlaceButton(this, "btnLoadGedcom", {1100, 540, 120, 22}, QStringLiteral("Load Gedcom"),
                                  QStringLiteral("Load gedcom file to populate ancestors and surnames"));
    connect(m_btnLoadGedcom, &CustomButton::MouseUp, this, &AncestorContainer::btnLoadGedcom_MouseUp);
}

void AncestorContainer::OnProfileChange()
{
    LoadAncestors();
}

void AncestorContainer::OnPageChange()
{
    OnProfileChange();
}

void AncestorContainer::ClearForm() {}

void AncestorContainer::LoadAncestors() {}

void AncestorContainer::UpgradeAncestors() {}

void AncestorContainer::btnLoadGedcom_MouseUp()
{
    App& a = app();
    if (Globals::CurrentProfileId() < 1) {
        Globals::ShowMsg(nullptr, QStringLiteral("Add Profile before loading gedcom"), QString());
        return;
    }
    if (a.mainSeam() && a.mainSeam()->isImportRunning())
        return;
    if (GedcomWindow)
        return; // one window at a time; the button is not reached while it is modal
    GedcomWindow = new NewGedcomImport();
    Globals::ShowWindow(GedcomWindow);
    delete GedcomWindow.data();
    GedcomWindow = nullptr;
}

void AncestorContainer::StandardizeSurnames(qint64 profileId)
{
    bool mapChanged = false;
    const bool ok = Globals::InOneTransaction(
        kTitle, [&](Database& db) { return PedigreeNames::StandardizeSurnames(db, profileId, &mapChanged); });
    keepSpellings(ok, mapChanged);
}

void AncestorContainer::SetGroupNames(qint64 profileId)
{
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    bool mapChanged = false;
    const bool ok = Globals::InOneTransaction(
        kTitle, [&](Database& db) { return PedigreeNames::SetGroupNames(db, profileId, &mapChanged); });
    keepSpellings(ok, mapChanged);
    if (ok)
        LoadAncestors();
    a.SetPointer(App::Pointer::Finger);
}

void AncestorContainer::UpdateProfileSurnames(qint64 profileId, const QStringList& surnames)
{
    Globals::InOneTransaction(kTitle,
                              [&](Database& db) { return PedigreeNames::UpdateProfileSurnames(db, profileId, surnames); });
}
