#pragma once

#include "app/MainWindowSeam.h"
#include "records/Profile.h"
#include "gate/Yield.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class AboutContainer;
class AncestorContainer;
class Anchors;
class Canvas;
class CustomLabelAction;
class CustomPopupMenu;
class CustomTab;
class DataTemplate;
class ImportThread;
struct ImportRun;
class QMenu;
class MatchGridContainer;
class OptionsContainer;
class PagePanel;
class ProfileContainer;
class QLabel;
class QTimer;
class RectangleShape;
class RelativeContainer;
class RelativeListContainer;
class ResizeMyControls;
class RowSet;
class SegmentContainer;
class SegmentMapContainer;
class ShownPage;
class TemporaryCopy;
class UserOptions;

// The main window: the banner, the profile selector, the tab bar, the page panel with the
// eight pages, the status line, the version footer and the single-chromosome map strip.
// It owns the import worker thread. The rest of the program reaches its controls and
// pages only through the getters below, which always return the same instance.
class Main : public QMainWindow, public MainWindowSeam
{
    Q_OBJECT

public:
    // Page indexes of the page panel.
    enum Page { AboutIndex = 0, ProfilesIndex, MatchIndex, RelativeIndex, AncestorsIndex, SegmentsIndex, OptionsIndex,
                RelativeListIndex, PageCount };
    static constexpr int DesignWidth = 1280;
    static constexpr int DesignHeight = 720;
    // The caption of the version footer until a database opens.
    static QString DesignFooter() { return QStringLiteral("KLN 2020r08"); }

    explicit Main(QWidget* parent = nullptr);
    ~Main() override;

    // --- the getters, in the order the controls are created ---
    ImportThread* ImportData() const { return m_ImportData; }
    RectangleShape* myPagePanelBorder() const { return m_myPagePanelBorder; }
    Canvas* Canvas1() const { return m_Canvas1; }
    SegmentMapContainer* ChrMap() const { return m_ChrMap; }
    ResizeMyControls* ResizeMyControls1() const { return m_ResizeMyControls1; }
    CustomTab* TabProfile() const { return m_TabProfile; }
    CustomLabelAction* btnProfiles() const { return m_btnProfiles; }
    CustomTab* TabChromsome() const { return m_TabChromsome; }
    CustomLabelAction* btnChrBrowser() const { return m_btnChrBrowser; }
    CustomTab* TabRelativeList() const { return m_TabRelativeList; }
    CustomLabelAction* btnRelativeList() const { return m_btnRelativeList; }
    CustomTab* TabAncestors() const { return m_TabAncestors; }
    CustomLabelAction* btnAncestors() const { return m_btnAncestors; }
    CustomTab* TabSegmentMap() const { return m_TabSegmentMap; }
    CustomLabelAction* btnSegmentMap() const { return m_btnSegmentMap; }
    CustomTab* TabOptions() const { return m_TabOptions; }
    CustomLabelAction* btnOptions() const { return m_btnOptions; }
    CustomTab* TabHelp() const { return m_TabHelp; }
    CustomLabelAction* btnHelp() const { return m_btnHelp; }
    CustomTab* TabRelativeDetail() const { return m_TabRelativeDetail; }
    CustomLabelAction* btnRelativeDetail() const { return m_btnRelativeDetail; }
    CustomPopupMenu* myProfile() const { return m_myProfile; }
    PagePanel* myPagePanel() const { return m_myPagePanel; }
    AboutContainer* AboutPage() const { return m_AboutPage; }
    ProfileContainer* ProfilePage() const { return m_ProfilePage; }
    MatchGridContainer* MatchPage() const { return m_MatchPage; }
    RelativeContainer* RelativePage() const { return m_RelativePage; }
    AncestorContainer* AncestorPage() const { return m_AncestorPage; }
    SegmentContainer* SegmentPage() const { return m_SegmentPage; }
    OptionsContainer* OptionsPage() const { return m_OptionsPage; }
    RelativeListContainer* DetailedList() const { return m_DetailedList; }
    QLabel* Status() const { return m_Status; }
    // Kept for the program's timer vocabulary; Escape is watched by the application's
    // event filter, so this timer never runs.
    QTimer* TheTimer() const { return m_TheTimer; }
    QTimer* OpenWindowTimer() const { return m_OpenWindowTimer; }
    QLabel* VersionFooter() const { return m_VersionFooter; }

    // --- the tab clicks ---
    void btnProfiles_MouseUp(int x, int y);
    void btnChrBrowser_MouseUp(int x, int y);
    void btnRelativeList_MouseUp(int x, int y);
    void btnAncestors_MouseUp(int x, int y);
    void btnSegmentMap_MouseUp(int x, int y);
    void btnOptions_MouseUp(int x, int y);
    void btnHelp_MouseUp(int x, int y);
    void btnRelativeDetail_MouseUp(int x, int y);

    // --- window events ---
    // Runs once, when the window is first shown: icon, segment grid scroll row, the base
    // of the resizing kit and the tab bar.
    void Event_Open();
    void Event_Resized();
    void Event_Maximize();
    // The program's one shutdown routine; runs once, whatever starts it.
    void ShutDown();
    void SetIcon();
    void DisplayVersionMsg();

    // --- pages and profiles ---
    void myPagePanel_Change();
    void ShowRelativeList();
    void myProfile_Change();
    void LoadProfileNames();
    void SetProfile(qint64 profileId);
    void SetCurrentProfile(qint64 profileId);
    void OnProfileChange();
    void UpgradeProfileKeys(const RowSet& profileRow);
    void FixProfileRelatives(qint64 profileId);

    // --- database files ---
    void SwitchDatabases(const QString& file);
    // Copies a database file through a checked temporary file beside the destination.
    // With no source the open database is copied, with no destination to the automatic
    // backup location. True when a copy was made.
    bool CopyDatabase(const QString& message, const QString& source, const QString& destination, bool decrypt);
    void _NewMenu_Action();
    void _OpenMenu_Action();
    void _SaveAs_Action();
    void _BackupDatabase_Action();
    void _RestoreDatabase_Action();
    void _DecryptDatabase_Action();
    // Dispatches a menu item by the name in its data().
    void MenuAction(QAction* item);

    // --- import thread and progress (MainImport.cpp) ---
    // Resets the progress for n records and disables the page panel; before the start.
    void ProgressSetup(qint64 n);
    // Copies the import state into a job and starts the worker on it.
    bool StartImport();
    void ImportData_Run();
    void ImportData_UserInterfaceUpdate(const QVariantMap& record);
    // The end of an import on the user-interface thread: "Completed", "Aborted" or, with
    // the failure told to the user, "Failed".
    void ProgressEnd(const QString& outcome, const QString& typeText, const QString& failure = QString());
    // True while an import is active, after telling the user so.
    bool isImportRunning() override;
    void showImportSummary(const QString& title, bool logAvailable) override;
    bool showImportNotice(const QString& message, const QString& explanation) override;

    // --- Import menu and the start of an import (MainImportMenu.cpp) ---
    void AddImportMenu();
    void AddMenuSubItems(QMenu* importMenu, const QString& provider);
    // Starts the import of the template of that description, chosen under the provider.
    void ImportNewData(const QString& provider, const QString& description, bool flag);
    // Fills Lines from a CSV file or the paste window; False when nothing was read.
    bool ImportLines(const QString& title);
    // Whether the import log can be written; reason gets, in the user's words, why not.
    bool isLogFileAvailable(QString* reason = nullptr);
    // Why the import log at path could not be made, from the system's error number: the
    // disk or the folder is read-only, the disk is full, permission is denied...
    static QString logFileRefusal(int error, const QString& path);

    // --- fields ---
    std::optional<Profile> CurrentProfile;
    qint64 Progress = -1;
    qint64 ProgressMax = 0;
    qint64 ProgressRate = 1;
    QStringList Lines;
    qint64 ProgressValue = 0;
    qint64 ImportType = 0;
    QString MatchSource;
    bool UseCurrentProfile = true;
    std::unique_ptr<RowSet> Profiles;
    bool isCSV = false;
    QStringList GedMatchKits, GedMatchNames;
    QVector<qint64> ChrUpdates;
    QVector<qint64> ProfileIds;
    double ResizeRatio = 1.0;
    QDateTime ImportStarted;
    qint64 ImportMinimumColumnCount = -1;
    std::shared_ptr<DataTemplate> CurrentTemplate;
    // The Relative page's relative, for the import of its pasted triangulation results.
    qint64 ImportRelativeId = -1;
    qint64 LastPage = -1;
    bool ESCHit = false;
    QVector<CustomTab*> TabBar;

    // --- what the application core asks of the window ---
    QWidget* widget() override { return this; }
    void setTitleText(const QString& text) override;
    void setVersionFooter(const QString& text) override;
    void setStatus(const QString& text) override;
    void repaintNow() override;
    // Take the window off the screen and bring it back; calls nest (see Main.cpp).
    void hideWindow() override;
    void showWindow() override;
    // How many boxes and windows that hid the main window are still up.
    int hideDepth() const { return m_hideDepth; }
    void displayVersionMsg() override { DisplayVersionMsg(); }
    void upgradeAncestors() override;
    void installMenuBar() override;
    void escapePressed() override;
    void loadMrcaGroupNames() override;
    void loadRelativeGroupNames() override;
    void loadProfileNames() override;
    void loadSources() override;
    void addImportMenu() override;
    void loadOptionsPage() override;
    qint64 currentProfileId() const override;
    void clearCurrentProfile() override { CurrentProfile.reset(); }
    void setCurrentProfile(qint64 id) override { SetCurrentProfile(id); }
    void setProfile(qint64 id) override { SetProfile(id); }
    void relativeCheckForChange(bool saveWithoutAsking) override;
    void setResetRelativeList() override;
    void removeRelativeFromList(qint64 relativeId) override;
    void storedRowsDeleted() override;
    void copyDatabase(const QString& message, const QString& source, const QString& destination, bool decrypt) override
    {
        CopyDatabase(message, source, destination, decrypt);
    }
    MatchGridState* matchGrid() override;

    // The main window's content, to which every design position refers.
    QWidget* content() const { return m_content; }

Q_SIGNALS:
    // After the window told a page of a profile change ("OnProfileChange") or of being
    // shown ("OnPageChange").
    void PageNotified(int page, const QString& notification);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The page on show since the last switch, whatever LastPage was set to since.
    int m_shownPage = -1;
    bool ReopenOn(const QString& file);
    void buildControls();
    void buildTab(CustomTab*& frame, CustomLabelAction*& caption, const char* frameName, const char* captionName,
                  int left, const QString& text, const QString& help);
    void placePages();
    void AddMenuHandlers();
    void notifyPage(int page, bool profileChange);
    // What a copy opens once the file is copied: the database it was made from again, the
    // copy itself (Save As), or the restored file with every page reloaded from it.
    enum class AfterCopy { Reopen, OpenCopy, Restored };
    bool copyAndOpen(const QString& message, const QString& source, const QString& destination, bool decrypt,
                     AfterCopy after);
    bool openAfterCopy(AfterCopy after, const QString& target, TemporaryCopy& replaced,
                       std::optional<QString>* notOpened);
    bool reopenAfterCopy(const QString& message);
    // The damaged file the copy was to replace, opened again as it was left; with the damage
    // told, or to tell. Opened as any file when even that fails.
    bool reopenDamaged(bool damageTold);
    bool reopenOrPutBack(const QString& file, TemporaryCopy& replaced, std::unique_ptr<UserOptions> before,
                         std::optional<QString>* putBackReason);
    // Brings every page, list and menu to the database just opened, the page shown.
    void reloadPages(int page);
    void returnTo(int page);
    // What every page shows now, as the call that shows it again once a database has been
    // opened in place of this one.
    std::function<void()> pagesShownNow();
    // The page on show as one that shows what the user chose; none for the About page.
    const ShownPage* pageShown() const;
    void cannotGoOn(const QString& message, bool forgetDatabase);

    ImportThread* m_ImportData = nullptr;
    RectangleShape* m_myPagePanelBorder = nullptr;
    Canvas* m_Canvas1 = nullptr;
    SegmentMapContainer* m_ChrMap = nullptr;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
    CustomTab* m_TabProfile = nullptr;
    CustomLabelAction* m_btnProfiles = nullptr;
    CustomTab* m_TabChromsome = nullptr;
    CustomLabelAction* m_btnChrBrowser = nullptr;
    CustomTab* m_TabRelativeList = nullptr;
    CustomLabelAction* m_btnRelativeList = nullptr;
    CustomTab* m_TabAncestors = nullptr;
    CustomLabelAction* m_btnAncestors = nullptr;
    CustomTab* m_TabSegmentMap = nullptr;
    CustomLabelAction* m_btnSegmentMap = nullptr;
    CustomTab* m_TabOptions = nullptr;
    CustomLabelAction* m_btnOptions = nullptr;
    CustomTab* m_TabHelp = nullptr;
    CustomLabelAction* m_btnHelp = nullptr;
    CustomTab* m_TabRelativeDetail = nullptr;
    CustomLabelAction* m_btnRelativeDetail = nullptr;
    CustomPopupMenu* m_myProfile = nullptr;
    PagePanel* m_myPagePanel = nullptr;
    AboutContainer* m_AboutPage = nullptr;
    ProfileContainer* m_ProfilePage = nullptr;
    MatchGridContainer* m_MatchPage = nullptr;
    RelativeContainer* m_RelativePage = nullptr;
    AncestorContainer* m_AncestorPage = nullptr;
    SegmentContainer* m_SegmentPage = nullptr;
    OptionsContainer* m_OptionsPage = nullptr;
    RelativeListContainer* m_DetailedList = nullptr;
    QLabel* m_Status = nullptr;
    QTimer* m_TheTimer = nullptr;
    QTimer* m_OpenWindowTimer = nullptr;
    QLabel* m_VersionFooter = nullptr;

    QWidget* m_content = nullptr;
    Anchors* m_anchors = nullptr;
    bool m_opened = false;
    bool m_shutDown = false;
    int m_hideDepth = 0;
    bool m_loadingProfiles = false;
    // While SwitchDatabases opens a file: the open's loads of the lists the page reload
    // after it fills again are left to that reload, so each page fills once.
    bool m_pagesReloadFollow = false;
    bool m_fileCommandBusy = false;
    bool m_maximized = false;
    QElapsedTimer m_maximizeRefused;
    // The state of the running import (MainImport.cpp).
    std::unique_ptr<ImportRun> m_importRun;
    // Where the user was as the import took the page panel; given back at its end.
    Yield::Place m_importPlace;
};

Main& mainWindow();

// Gives a secondary window the main window's current scale: its design size times the
// main window's ratio, or the design size itself when either side would be 100 pixels or
// less; then centres it on the main window.
void OpenAtMainScale(QWidget* window, int designWidth, int designHeight);
