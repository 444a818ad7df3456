#pragma once

#include <QString>

class QWidget;

// The filter controls of the segment grid whose state the settings carry between runs.
class MatchGridState
{
public:
    virtual ~MatchGridState() = default;
    virtual int chromosomeRowCount() const = 0;
    virtual int chromosomeIndex() const = 0; // -1 when no row is selected
    virtual void setChromosomeIndex(int index) = 0;
    virtual bool maternal() const = 0;
    virtual void setMaternal(bool on) = 0;
    virtual bool paternal() const = 0;
    virtual void setPaternal(bool on) = 0;
    virtual bool unknown() const = 0;
    virtual void setUnknown(bool on) = 0;
    virtual bool hidden() const = 0;
    virtual void setHidden(bool on) = 0;
    virtual bool minCms() const = 0;
    virtual void setMinCms(bool on) = 0;
    virtual bool maxCms() const = 0;
    virtual void setMaxCms(bool on) = 0;
};

// What the application core asks of the main window and its pages. The main window
// implements it; until a page exists its calls do nothing, and tests record them.
class MainWindowSeam
{
public:
    virtual ~MainWindowSeam() = default;

    virtual QWidget* widget() { return nullptr; }
    virtual void setTitleText(const QString&) {}
    virtual void setVersionFooter(const QString&) {}
    virtual void setStatus(const QString&) {}
    virtual void repaintNow() {}
    // Questions of start-up hide the main window while they are shown.
    virtual void hideWindow() {}
    virtual void showWindow() {}

    // Start-up road, after each successful open.
    virtual void displayVersionMsg() {}
    virtual void upgradeAncestors() {}
    virtual void installMenuBar() {}
    virtual void escapePressed() {}

    // Reloads of the open, in the order the open calls them.
    virtual void loadMrcaGroupNames() {}
    virtual void loadRelativeGroupNames() {}
    virtual void loadProfileNames() {}
    virtual void loadSources() {}
    virtual void addImportMenu() {}
    virtual void loadOptionsPage() {}

    // The current profile; an id below 1 is no profile.
    virtual qint64 currentProfileId() const { return -1; }
    virtual void clearCurrentProfile() {}
    virtual void setCurrentProfile(qint64) {}
    virtual void setProfile(qint64) {}

    virtual void relativeCheckForChange(bool) {}
    // The Relative page's ResetRelativeList flag, raised after a new relative was stored.
    // Called from the import thread too: the page keeps it in an atomic flag.
    virtual void setResetRelativeList() {}
    // Copies a database file; with everything empty it refreshes the automatic backup.
    virtual void copyDatabase(const QString& /*message*/, const QString& /*source*/, const QString& /*destination*/,
                              bool /*decrypt*/) {}
    virtual MatchGridState* matchGrid() { return nullptr; }

    // True (after its notice) while an import is still running.
    virtual bool isImportRunning() { return false; }
    // Shows the import summary modally; disables its show-log button without a log file.
    virtual void showImportSummary(const QString& /*title*/, bool /*logAvailable*/) {}
    // Shows a notice about the running import on the user-interface thread, in turn with
    // the import's own questions; false when the caller is to show it itself.
    virtual bool showImportNotice(const QString& /*message*/, const QString& /*explanation*/) { return false; }

    // The Relatives list page drops the first row tagged with the relative's id (a deleted
    // relative) and the Relative page forgets it; it touches no database row.
    virtual void removeRelativeFromList(qint64 /*relativeId*/) {}
    // A command deleted stored rows (a profile, relatives, a source, a clean-up): the pages
    // that list rows of several profiles or relatives drop those no longer stored.
    virtual void storedRowsDeleted() {}
};
