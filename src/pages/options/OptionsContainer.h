#pragma once

#include "ui/ShownPage.h"

#include <QPoint>
#include <QString>
#include <QWidget>

class CustomButton;
class CustomTextField;
class DataTemplateContainer;
class DatabaseCleanup;
class PagePanel;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class QTextEdit;
class RectangleShape;
class ResizeMyControls;
class TabContainer;

// Page 6, the Options page: a column of tab captions, source colours, database counts and
// whole-table exports beside four tabs (import templates, settings and letters, clean-up
// routines, reference tables).
class OptionsContainer : public QWidget, public ShownPage
{
    Q_OBJECT

public:
    explicit OptionsContainer(QWidget* parent = nullptr);

    static constexpr int DesignWidth = 1240;
    static constexpr int DesignHeight = 570;

    bool hasDataChanged = false;
    QString DeleteResult;
    bool isPageLoaded = false;
    qint64 CurrentPage = 0;
    qint64 RandomColor = 1;

    // The tab numbers.
    static constexpr int TemplateTab = 0;
    static constexpr int SettingsTab = 1;
    static constexpr int CleanupTab = 2;
    static constexpr int TablesTab = 3;

    // The settings row ids with an action of their own.
    enum SettingsRow : int {
        HeadingRow = -1,
        MinimumTotalRow = 3,
        PrivacyRow = 19,
        ResizingRow = 20,
        ArchivedDomainRow = 21,
        BackupRow = 22,
        PrimaryKeyRow = 28,
        SignatureRow = 31,
    };

    // The letters shown before the user saves any (lines end in CR LF).
    static QString DefaultFormLetter();
    static QString DefaultReplyLetter();

    // --- the frame ---
    // Marks the tab as chosen (caption colour, help line); the template tab also reloads
    // its template list.
    void SetTabs(qint64 tabIndex);
    // The tab panel shows another tab (or the same one again).
    void OptionPages_Change();
    // A tab caption was clicked: shows the tab, then loads its content.
    void TabCaption_MouseUp(int tab);
    void OnProfileChange();
    void OnPageChange();
    // What the page shows again after a copy of the database: the chosen rows of its lists.
    std::function<void()> ShownNow() override;
    // Runs after every database open: the settings list and the lists that follow the
    // open database (false-positive regions, ancestry segments, source colours).
    void LoadOptionsPage();
    // The provider and source lists of the data-source set-up panel.
    void LoadSources();
    // Whether the main window may be resized; asks to switch window resizing on or off.
    // Switching it (answer "Yes") saves the options file and ends the program for a
    // restart; when the file cannot be written the switch is put back and nothing ends.
    bool EnableWindowResizing(bool maximizing);

    // --- settings and letters ---
    void LoadOptions();
    void AddOptionListRow(qint64 id, const QString& label, const QString& value);
    // Save: stores the letters and the whole options, only after a letter was edited.
    void SaveOptions();
    // Reset: every option back to its default but the letters, folders and files.
    void btnReset_MouseUp(int x = 0, int y = 0);
    // A click on a settings cell; true when the page took it.
    bool OptionsList_CellClick(int row, int column);
    // Typing in an opened settings cell has ended.
    void OptionsList_CellAction(int row, int column);
    void SetBackUpLocation();
    bool SetupPrimaryKeys();
    // The list row of a settings row id, -1 when not listed.
    int OptionsRowOf(qint64 id) const;

    // --- exports and counts ---
    void btnStats_MouseUp(int x = 0, int y = 0);
    void btnExportMatches_MouseUp(int x = 0, int y = 0);
    void btnExportRelatives_MouseUp(int x = 0, int y = 0);
    void btnExportMapSegments_MouseUp(int x = 0, int y = 0);
    void btnExportICWs_MouseUp(int x = 0, int y = 0);
    void btnExportKeys_MouseUp(int x = 0, int y = 0);
    void btnExportAhnentafel_MouseUp(int x = 0, int y = 0);

    // --- false-positive regions ---
    void LoadFalsePositiveList();
    void fpChr_LostFocus();
    void fpStart_LostFocus();
    void fpEnd_LostFocus();
    void fpAdd_MouseUp(int x = 0, int y = 0);
    // Right-click menus, built when they open for a click at `at` (viewport coordinates):
    // null when none is offered. Commands are dispatched on their data() text; each
    // returns true when it was handled.
    QMenu* FalsePositiveList_ConstructContextualMenu(const QPoint& at);
    bool FalsePositiveList_ContextualMenuAction(const QString& command);

    // --- group names ---
    void LoadGroupTable();
    // Deletes the group after a question: its labels emptied, its map and ancestry
    // segments and its record deleted, all in one transaction.
    void DeleteGroup(const QString& name);
    void grpAdd_MouseUp(int x = 0, int y = 0);
    bool GroupListBox_CellClick(int row, int column);
    // The selection moved: applies a name still typed into the selected row.
    void GroupListBox_Change();
    // Applies the name typed into the row of the group (after the rename question).
    void ApplyGroupName(qint64 groupId);
    QMenu* GroupListBox_ConstructContextualMenu(const QPoint& at);
    bool GroupListBox_ContextualMenuAction(const QString& command);

    // --- ancestry-composition segments ---
    void LoadAncestrySegments();
    void AncestryAdd_MouseUp(int x = 0, int y = 0);
    // The list rows of the lines of a 23andMe ancestry file (fields joined by "~"),
    // sorted maternal first; the file's other lines are skipped.
    void AddAncestryLines(const QStringList& lines);
    bool AncestryList_CellClick(int row, int column);
    void AncestryList_Change();
    QMenu* AncestryList_ConstructContextualMenu(const QPoint& at);
    bool AncestryList_ContextualMenuAction(const QString& command);
    // Writes the list's rows as the profile's ancestry layer of the segment map and as
    // its stored ancestry segments, replacing both, in one transaction.
    bool AddAncestrySegmentsToMap();

    // --- source colours ---
    void LoadSourceListBox();
    bool SourceListBox_CellClick(int row, int column);

    // --- controls ---
    PagePanel* OptionPages() const { return m_OptionPages; }
    DataTemplateContainer* DataTemplates() const { return m_DataTemplates; }
    DatabaseCleanup* DatabaseCleanupPage() const { return m_DatabaseCleanup; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }
    TabContainer* btnImportTemplateTab() const { return m_tabs[0]; }
    TabContainer* btnAppOptionsTab() const { return m_tabs[1]; }
    TabContainer* btnDBCleanupTab() const { return m_tabs[2]; }
    TabContainer* btnTableTab() const { return m_tabs[3]; }
    TabContainer* TabCaption(int tab) const { return m_tabs[tab]; }
    QTableView* SourceListBox() const { return m_SourceListBox; }
    CustomButton* btnStats() const { return m_btnStats; }
    QLabel* DBStats() const { return m_DBStats; }
    CustomButton* btnExportMatches() const { return m_btnExportMatches; }
    CustomButton* btnExportRelatives() const { return m_btnExportRelatives; }
    CustomButton* btnExportMapSegments() const { return m_btnExportMapSegments; }
    CustomButton* btnExportICWs() const { return m_btnExportICWs; }
    CustomButton* btnExportKeys() const { return m_btnExportKeys; }
    CustomButton* btnExportAhnentafel() const { return m_btnExportAhnentafel; }
    QTableView* OptionsList() const { return m_OptionsList; }
    CustomButton* btnReset() const { return m_btnReset; }
    CustomButton* btnSaveSettings() const { return m_btnSaveSettings; }
    QPlainTextEdit* FormLetter() const { return m_FormLetter; }
    QTextEdit* ReplyLetter() const { return m_ReplyLetter; }
    QLabel* Label16() const { return m_Label16; }
    QTableView* FalsePositiveList() const { return m_FalsePositiveList; }
    CustomTextField* fpChr() const { return m_fpChr; }
    CustomTextField* fpStart() const { return m_fpStart; }
    CustomTextField* fpEnd() const { return m_fpEnd; }
    CustomButton* fpAdd() const { return m_fpAdd; }
    QTableView* GroupListBox() const { return m_GroupListBox; }
    CustomTextField* grpName() const { return m_grpName; }
    CustomButton* grpAdd() const { return m_grpAdd; }
    QTableView* AncestryList() const { return m_AncestryList; }
    CustomButton* AncestryAdd() const { return m_AncestryAdd; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLeftColumn();
    void buildSettingsTab(QWidget* tab);
    void buildTablesTab(QWidget* tab);
    void connectHandlers();
    void runExport(int kind);
    void LetterTextChange();
    void setOptionCell(int row, const QString& text);
    void showMenu(QTableView* list, QMenu* menu, const QPoint& at, bool (OptionsContainer::*action)(const QString&));
    QStandardItem* groupItem(qint64 groupId, int column) const;

    bool m_opened = false;
    bool m_quiet = false; // cells written by the page itself raise no edit
    bool m_exporting = false;
    ResizeMyControls* m_kit = nullptr;
    PagePanel* m_OptionPages = nullptr;
    DataTemplateContainer* m_DataTemplates = nullptr;
    DatabaseCleanup* m_DatabaseCleanup = nullptr;
    TabContainer* m_tabs[4] = {};
    QTableView* m_SourceListBox = nullptr;
    QStandardItemModel* m_sources = nullptr;
    CustomButton* m_btnStats = nullptr;
    QLabel* m_DBStats = nullptr;
    CustomButton* m_btnExportMatches = nullptr;
    CustomButton* m_btnExportRelatives = nullptr;
    CustomButton* m_btnExportMapSegments = nullptr;
    CustomButton* m_btnExportICWs = nullptr;
    CustomButton* m_btnExportKeys = nullptr;
    CustomButton* m_btnExportAhnentafel = nullptr;
    QTableView* m_OptionsList = nullptr;
    QStandardItemModel* m_options = nullptr;
    CustomButton* m_btnReset = nullptr;
    CustomButton* m_btnSaveSettings = nullptr;
    QPlainTextEdit* m_FormLetter = nullptr;
    QTextEdit* m_ReplyLetter = nullptr;
    QLabel* m_Label16 = nullptr;
    QTableView* m_FalsePositiveList = nullptr;
    QStandardItemModel* m_falsePositives = nullptr;
    CustomTextField* m_fpChr = nullptr;
    CustomTextField* m_fpStart = nullptr;
    CustomTextField* m_fpEnd = nullptr;
    CustomButton* m_fpAdd = nullptr;
    QTableView* m_GroupListBox = nullptr;
    QStandardItemModel* m_groups = nullptr;
    CustomTextField* m_grpName = nullptr;
    CustomButton* m_grpAdd = nullptr;
    QTableView* m_AncestryList = nullptr;
    QStandardItemModel* m_ancestry = nullptr;
    CustomButton* m_AncestryAdd = nullptr;
};
