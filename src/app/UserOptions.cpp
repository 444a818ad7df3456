/*
 * Translates the user's settings between typed values and three string lists in which a value is
 * known only by its position. Each Update method packs its values, taken from the members or, for
 * the match page, from the main window and its grid, into one list; the matching Set method reads
 * that list back by the same index. The two halves of a pair must therefore change together, and a
 * slot that is not read back still holds its place so that the later ones do not shift.
 */
#include "app/UserOptions.h"

#include "app/App.h"
#include "app/MainWindowSeam.h"
#include "shared/Globals.h"
#include "shared/Text.h"
#include "gate/Yield.h"

#include <QDir>

namespace {

QString num(qint64 v)
{
    return QString::number(v);
}

// Made once, at the first call, and returned by reference from then on.
const QString& blackText()
{
    static const QString s = Globals::ColorToText(QColor(0, 0, 0));
    return s;
}

} // namespace

UserOptions::UserOptions()
{
    // Runs after the default member values of the header are in place, so what it assigns replaces
    // them. Called from a constructor, the virtual call reaches this class's version even when a
    // derived class overrides it.
    Constructor();
}

// Sets just the two paths: a later call leaves the other members as they are, not back at their
// defaults.
void UserOptions::Constructor()
{
    const QString folder = App::GetDefaultFolder();
    dbFolder = folder.isEmpty() ? QString() : QDir::toNativeSeparators(folder);
    BackupLocation.clear();
}

void UserOptions::UpdateDisplayOptions()
{
    QStringList l;
    l << num(HideCMS) << num(HideSNPs) << num(MinSegmentLength) << num(OverlappingLength) << num(ShowNewDays)
      << num(HideMaxCMS) << num(OpeningPage);
    // Slots 7 to 11 have no member behind them. They are filled so that DisplayNotes lands at 12,
    // where SetDisplayOptions looks for it; with these five left out, case 12 would read
    // DisplayLongestSegment instead.
    for (int i = 7; i <= 11; ++i)
        l << blackText();
    l << Text::boolToText(DisplayNotes) << Text::boolToText(CalcRelationship) << ArchivedDomain << num(MinimumTotalCMS)
      << num(MinimumComparisonCms) << Text::boolToText(DisplayLongestSegment)
      << Text::boolToText(ProfileSpecificSearchResults) << num(LastRelativeId) << Text::boolToText(ShowRelativeSaveMsg)
      << Text::boolToText(AssumeSingleNameIsSurname) << Text::boolToText(HideWindow);
    DisplayOptions = l;
}

void UserOptions::SetDisplayOptions()
{
    // Stops at the end of the list or of the known slots, whichever comes first: a list of 15
    // entries sets the members up to ArchivedDomain and leaves the others at their present values,
    // and entries past index 22 are ignored.
    for (int i = 0; i < DisplayOptions.size() && i < DisplayOptionsCount; ++i) {
        const QString& s = DisplayOptions.at(i);
        // Both readings are made of each entry, and the case picks the one that fits its member;
        // ArchivedDomain takes the text itself.
        const qint64 n = Text::leadingInteger(s);
        const bool b = Globals::StringToBoolean(s);
        switch (i) {
        case 0: HideCMS = n; break;
        case 1: HideSNPs = n; break;
        case 2: MinSegmentLength = n; break;
        case 3: OverlappingLength = n; break;
        case 4: ShowNewDays = n; break;
        case 5: HideMaxCMS = n; break;
        case 6: OpeningPage = n; break;
        case 12: DisplayNotes = b; break;
        case 13: CalcRelationship = b; break;
        case 14: ArchivedDomain = s; break;
        case 15: MinimumTotalCMS = n; break;
        case 16: MinimumComparisonCms = n; break;
        case 17: DisplayLongestSegment = b; break;
        case 18: ProfileSpecificSearchResults = b; break;
        case 19: LastRelativeId = n; break;
        case 20: ShowRelativeSaveMsg = b; break;
        case 21: AssumeSingleNameIsSurname = b; break;
        case 22: HideWindow = b; break;
        default: break; // placeholders
        }
        Yield::maybe();
    }
}

void UserOptions::UpdateImportOptions()
{
    QStringList l;
    // The literal at slot 9 is a placeholder that SetImportOptions passes over; it keeps
    // AddGedMatchKits at 10.
    l << num(ImportCMS) << num(ImportSNPs) << num(ImportXCMS) << Text::boolToText(ImportAddRelatives)
      << Text::boolToText(ImportFalsePositives) << Text::boolToText(LogDuplicates) << Text::boolToText(LogMerges)
      << Text::boolToText(ShowImportHelp) << Text::boolToText(LogSuccesses) << QStringLiteral("True")
      << Text::boolToText(AddGedMatchKits) << Text::boolToText(UseMemoryJournal) << num(PauseImport)
      << Text::boolToText(ReplaceData) << Text::boolToText(SkipRelatives) << Text::boolToText(UsePrimaryKey);
    ImportOptions = l;
}

void UserOptions::SetImportOptions()
{
    for (int i = 0; i < ImportOptions.size() && i < ImportOptionsCount; ++i) {
        const QString& s = ImportOptions.at(i);
        const qint64 n = Text::leadingInteger(s);
        const bool b = Globals::StringToBoolean(s);
        switch (i) {
        case 0: ImportCMS = n; break;
        case 1: ImportSNPs = n; break;
        case 2: ImportXCMS = n; break;
        case 3: ImportAddRelatives = b; break;
        case 4: ImportFalsePositives = b; break;
        case 5: LogDuplicates = b; break;
        case 6: LogMerges = b; break;
        case 7: ShowImportHelp = b; break;
        case 8: LogSuccesses = b; break;
        case 10: AddGedMatchKits = b; break;
        case 11: UseMemoryJournal = b; break;
        case 12: PauseImport = n; break;
        case 13: ReplaceData = b; break;
        case 14: SkipRelatives = b; break;
        case 15: UsePrimaryKey = b; break;
        default: break; // placeholder
        }
        Yield::maybe();
    }
}

void UserOptions::UpdateMatchPageOptions()
{
    App& a = app();
    if (!a.AppLoaded)
        return;
    MainWindowSeam* main = a.mainSeam();
    // Without a main window the profile counts as -1, so the test below also guards the use of
    // main after it. Each early return leaves MatchPageOptions as it was, so the state packed last
    // is kept.
    const qint64 profile = main ? main->currentProfileId() : -1;
    if (profile < 1)
        return;
    MatchGridState* grid = main->matchGrid();
    if (!grid)
        return;
    QStringList l;
    l << num(grid->chromosomeIndex()) << Text::boolToText(grid->maternal()) << Text::boolToText(grid->paternal())
      << Text::boolToText(grid->unknown()) << Text::boolToText(grid->hidden()) << Text::boolToText(grid->minCms());
    // Six empty slots bring the profile to 12 and maxCms to 13.
    for (int i = 6; i <= 11; ++i)
        l << QString();
    l << num(profile) << Text::boolToText(grid->maxCms());
    MatchPageOptions = l;
}

void UserOptions::SetMatchPageOptions()
{
    MainWindowSeam* main = app().mainSeam();
    // Without a grid its slots are passed over, while the profile at 12 needs only the main
    // window.
    MatchGridState* grid = main ? main->matchGrid() : nullptr;
    for (int i = 0; i < MatchPageOptions.size() && i < MatchPageOptionsCount; ++i) {
        const QString& s = MatchPageOptions.at(i);
        const bool b = Globals::StringToBoolean(s);
        switch (i) {
        case 0:
            if (grid) {
                qint64 v = Text::leadingInteger(s);
                // A row the grid does not have falls back to the first: with 24 rows, 23 is kept
                // and 24 becomes 0.
                if (v < 0 || v >= grid->chromosomeRowCount())
                    v = 0;
                grid->setChromosomeIndex(static_cast<int>(v));
            }
            break;
        case 1: if (grid) grid->setMaternal(b); break;
        case 2: if (grid) grid->setPaternal(b); break;
        case 3: if (grid) grid->setUnknown(b); break;
        case 4: if (grid) grid->setHidden(b); break;
        case 5: if (grid) grid->setMinCms(b); break;
        case 12:
            // Only made current: the profile list, filled after the settings on every
            // open, selects it there and fills the pages once for it. Selected now, it
            // would fill them on the rows of the database open before.
            if (main)
                main->setCurrentProfile(Text::leadingInteger(s));
            break;
        case 13: if (grid) grid->setMaxCms(b); break;
        default: break;
        }
        Yield::maybe();
    }
}
