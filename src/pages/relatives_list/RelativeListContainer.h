#pragma once

#include "ui/ShownPage.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <optional>

class CustomButton;
class CustomPopupMenu;
class CustomTextField;
class GroupAnalysisContainer;
class GroupCompareContainer;
class Main;
class PagePanel;
class QFrame;
class QMenu;
class QPainter;
class QPushButton;
class QRect;
class QTableView;
class RectangleShape;
class RelativeListDelegate;
class RelativeListModel;
class ResizeMyControls;
class RowSet;
class SurnameAnalysisContainer;
struct DbError;
struct RelativeListRow;

// Page 7, the Relatives list: the current profile's relatives in one grid, filtered by
// source, status, side and family group, searched, edited in place and acted on through
// the grid's right-click menu.
class RelativeListContainer : public QWidget, public ShownPage
{
    Q_OBJECT

public:
    explicit RelativeListContainer(QWidget* parent = nullptr);
    ~RelativeListContainer() override;

    // Row index brought back to the top after a refill (-1: none).
    qint64 ScrollIndex = -1;
    // Row of the source popup last listed (-1: none).
    qint64 SourceIndex = -1;
    qint64 LastSideIndx = 0;
    qint64 LastStatusIdx = 0;
    bool areSourcesLoaded = false;
    bool areGroupsLoaded = false;
    // The current profile's relative ids, largest shared cM first; only a cache for speed:
    // every fill reads the profile's relatives afresh and refreshes it.
    QVector<qint64> ProfileRelatives;
    qint64 SelectedRelative = -1;
    bool MutuallyICW = false;
    QVector<qint64> MutuallyICWs;
    QVector<qint64> MutualrIds;
    qint64 LastListPage = 0;
    QVector<qint64> keyArray;

    // Listing services.
    void LoadRelatives();
    // Appends the relative of the row set's current row, unless the side filter or the
    // shared-cM rule leaves it out; writes its recomputed summary or "Hint" first.
    void AddRelativeListRow(const RowSet* row, bool showAll);
    // The same for many relatives, built in one read and appended in one change.
    void AddRelativeListRows(const QVector<qint64>& ids, bool showAll);
    // Takes the first row of a deleted relative out of the list.
    void RemoveRelative(qint64 relativeId);
    void ClearList();
    // Detaches the relative from the current profile (its segments and its row for the
    // profile), in one transaction; the grid keeps its rows.
    void RemoveRTP(qint64 relativeId);
    void ShowRelativesICW(bool showAll, bool mutual);
    void LoadGroups(bool alreadyLoaded);
    void ShowRelativeRecord(const QString& unused = QString());
    void SearchForIt();
    // False when nothing was listed: no program loaded, or a newer fill took the list.
    bool LoadSearchResults(const QString& searchKind);
    void AddSearchRow(const RowSet* row);
    void OnProfileChange();
    void OnPageChange();
    // The search (or source or group), status, side, the menu's listings run on it, top row
    // and chosen rows.
    std::function<void()> ShownNow() override;
    QString HintShown() const override;
    void ShowRelativeRelationships(qint64 relativeId);
    void LoadSources(bool alreadyLoaded);

    // Selects the first row of the source popup, which empties the list and resets its
    // filters.
    void ResetSourceFilter();
    // Replaces the first row of the relative by a fresh one built from its record (shown
    // even without shared centimorgans) and sorts the list again; no row, no change.
    void RefreshRelativeRow(qint64 relativeId, const RowSet* record);

    // Event handlers.
    void SourceList_Change();
    void btnStatusSelect_Change();
    void btnStatusSelect_Open();
    void btnSelectSide_Change();
    void btnSelectSide_Open();
    void btnSelectGroup_Change();
    void btnSearchSelection_Change();
    void btnSearchSelection_Open();
    // `key` is the released key as text ("\r" for Return, "\"" for a double quote).
    void Search_KeyUp(const QString& key);
    void btnSearch_Action();
    void btnAdvancedSearch_MouseUp(int x = 0, int y = 0);
    void Event_Open();
    void Event_Resized();

    // The grid's own events.
    void RelativeListBox_Open();
    // Fills the cell's background by the row rule; false (nothing painted) outside the
    // list. Reads the row only.
    bool RelativeListBox_CellBackgroundPaint(QPainter& g, const QRect& cell, int row, int column) const;
    // The background colour the rule gives the row; invalid outside the list.
    QColor RowBackgroundColor(int row) const;
    // Sets the text colour and, in column 0, the underline; always false.
    bool RelativeListBox_CellTextPaint(QPainter& g, int row, int column, QColor* color, bool* underline) const;
    // The same without a painter: the text colour of the row's source and, in column 0,
    // the underline of a relative with a tree.
    void CellTextStyle(int row, int column, QColor* color, bool* underline) const;
    // A click on a cell; true when consumed (an editor opened or the box toggled).
    bool RelativeListBox_CellClick(int row, int column, int x, int y, bool contextual = false);
    // An in-place edit of the cell ended with `text`; stores it by column.
    void RelativeListBox_CellAction(int row, int column, const QString& text);
    void RelativeListBox_DoubleClick();
    // The row comparison of the grid's sort: -1, 0 or 1.
    int RelativeListBox_CompareRows(int row1, int row2, int column) const;

    // Services of the list for the commands.
    RelativeListModel* Model() const { return m_model; }
    int RowCount() const;
    // The selected row (the first selected in display order), -1 when none.
    int SelectedIndex() const;
    // Every selected row, in display order.
    QVector<int> SelectedRows() const;
    // The row's tag, the relative's id; -1 outside the list.
    qint64 RowTag(int row) const;
    // Any column's text, hidden ones included; "" outside the list.
    QString CellText(int row, int column) const;
    // The first row of the relative, -1 when it is not listed (found through an index).
    int FindRow(qint64 relativeId) const;
    // The tags of every displayed row, in display order.
    QVector<qint64> ListedIds() const;
    void RemoveRow(int row);
    // Rebuilds the row from the database (shown even without shared cMs); true when a
    // row was built. The row goes when the relative has no record any more.
    bool ReplaceRow(int row, qint64 relativeId);
    // Sorts the list by its sort column and direction.
    void SortList();
    // Replaces the list, in one reset, by the ids' rows in their order through the row
    // builder, and sorts once; ids without a record are skipped. False when a newer fill
    // took the list meanwhile.
    bool RefillWithIds(const QVector<qint64>& ids, bool showAll);
    // Builds the rows of the ids in one query, after the builder's writes for all of
    // them; the side filter and the shared-cM rule apply. Rows are in the ids' order.
    QVector<RelativeListRow> BuildRows(const QVector<qint64>& ids, bool showAll, bool* failed = nullptr);
    // The row of one relative, or none when it is left out or has no record.
    std::optional<RelativeListRow> BuildRow(qint64 relativeId, bool showAll);
    // Puts the displayed rows' ids (with their display position) into the temporary
    // table temp.RelativeListIds(Id, Pos); false on a database error.
    bool WriteListedIds();
    // The display filter frame: keeps only the rows whose id the query returns. The query
    // selects ids and may read temp.RelativeListIds (filled just before) with the bound
    // values; false, and the list unchanged, when it fails.
    bool KeepRowsWhere(const QString& idQuery, const QVariantList& binds = {});
    // Scrolls so that row ScrollIndex is the top row, when it is listed; else to the top.
    void ScrollToIndex();
    // While a command runs: the menu, popups and search are disabled.
    void SetBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // The fill's query, one for all rows: the profile's relatives (or the given ids, when
    // `ids` is not empty) with their summary for the profile, source, initials, tree
    // root and note. Exposed so that it can be timed on its own.
    static QString FillQuery(bool forIds, bool bySource, bool byStatus);
    // The values the fill's query binds: the profile (twice), the minimum total, then the
    // source code and the status code when they filter (-1: no filter). The query for ids
    // binds the profile alone and reads the ids from temp.RelativeListFill(Pos, Id).
    static QVariantList FillParams(qint64 profileId, qint64 sourceCode, qint64 statusCode);

    // Context-menu commands (defined in RelativeListMenu.cpp and the command files)
    // ---- begin of the block of the menu's commands ----
    // Adds the whole tree to `base` for a right click at (x, y) in the grid's viewport;
    // false with items added opens the menu (the toolkit's contract: true is "handled",
    // nothing shown).
    bool RelativeListBox_ConstructContextualMenu(QMenu* base, int x, int y);
    // Runs the command of the chosen item's text; true when handled.
    bool RelativeListBox_ContextualMenuAction(const QString& item);
    // The texts of the thirty-three commands, in the order of the menu.
    static QStringList MenuCommandTexts();
    // The name clean-ups and the side rule of the menu's commands, on plain values.
    static QString RemoveMarksFromName(const QString& name);
    static QString RemoveTitlesFromName(const QString& name);
    // The side that a relative's segment sides (of the current profile, in chromosome and
    // position order) give: "" when they give none.
    static QString SideFromSegmentSides(const QStringList& sides);
    // The one query of a display filter over temp.RelativeListIds: the ids of the rows
    // that stay ("" for a text that names no such filter). A "?" in it takes the current
    // profile's id.
    static QString DisplayFilterQuery(const QString& item);

private:
    // How a command ends: through the frame's common end (pointing-hand pointer, handled),
    // or at once with "not handled" or "handled" and the pointer left as it is.
    enum class MenuCommandEnd { CommonEnd, NotHandled, Handled };
    struct MenuCommand;
    class MenuCommandGuard;
    // A command is running (its loops yield): no second one starts meanwhile.
    bool m_menuCommandRunning = false;
    static const QVector<MenuCommand>& menuCommands();
    // The command of the menu item's text (letter case aside); none for another text.
    static const MenuCommand* findMenuCommand(const QString& item);
    // Runs the command on the rows chosen, in the frame of the menu: the page shut while it
    // runs, a database failure told (no end then). A listing that changed what is listed
    // becomes a step of what the list shows.
    std::optional<MenuCommandEnd> runMenuCommand(const MenuCommand& command);
    // Writes the name into the relative's row and its segment rows in one transaction.
    void menuRenameRelative(qint64 relativeId, const QString& name);
    void menuOpenMergeTab();
    MenuCommandEnd cmdOpenRelativePage(const QString& item);
    MenuCommandEnd cmdCapitalizeName(const QString& item);
    MenuCommandEnd cmdExport(const QString& item);
    MenuCommandEnd cmdShowICW(const QString& item);
    MenuCommandEnd cmdRecentAdds(const QString& item);
    MenuCommandEnd cmdSameEmail(const QString& item);
    MenuCommandEnd cmdDisplayFilter(const QString& item);
    MenuCommandEnd cmdTopRelationships(const QString& item);
    MenuCommandEnd cmdMutuallyICW(const QString& item);
    MenuCommandEnd cmdGroupAnalysis(const QString& item);
    MenuCommandEnd cmdSurnameAnalysis(const QString& item);
    MenuCommandEnd cmdSetSides(const QString& item);
    MenuCommandEnd cmdMarkGroupForSelected(const QString& item);
    MenuCommandEnd cmdMarkGroupFromSegments(const QString& item);
    MenuCommandEnd cmdMergeSelected(const QString& item);
    MenuCommandEnd cmdMergeIdentical(const QString& item);
    MenuCommandEnd cmdCleanNames(const QString& item);
    MenuCommandEnd cmdComputeSharedCMs(const QString& item);
    MenuCommandEnd cmdSetListsFromAhnentafel(const QString& item);
    MenuCommandEnd cmdRemoveProfileAssociation(const QString& item);
    MenuCommandEnd cmdRemoveAhnentafels(const QString& item);
    MenuCommandEnd cmdDeleteSelected(const QString& item);
    MenuCommandEnd cmdRemoveBelowMinimum(const QString& item);
    MenuCommandEnd cmdDeleteWithoutChromosomeData(const QString& item);

public:
    // ---- end of the block of the menu's commands ----

    // The page's controls.
    RectangleShape* Rectangle1() const { return m_Rectangle1; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }
    PagePanel* rlistPanel() const { return m_rlistPanel; }
    CustomPopupMenu* SourceList() const { return m_SourceList; }
    QFrame* Separator1() const { return m_Separator1; }
    CustomPopupMenu* btnStatusSelect() const { return m_btnStatusSelect; }
    CustomPopupMenu* btnSelectSide() const { return m_btnSelectSide; }
    CustomPopupMenu* btnSelectGroup() const { return m_btnSelectGroup; }
    QFrame* Separator2() const { return m_Separator2; }
    CustomPopupMenu* btnSearchSelection() const { return m_btnSearchSelection; }
    CustomTextField* Search() const { return m_Search; }
    QPushButton* btnSearch() const { return m_btnSearch; }
    CustomButton* btnAdvancedSearch() const { return m_btnAdvancedSearch; }
    QTableView* RelativeListBox() const { return m_RelativeListBox; }
    GroupAnalysisContainer* GroupAnalysis() const { return m_GroupAnalysis; }
    SurnameAnalysisContainer* SurnameAnalysis() const { return m_SurnameAnalysis; }
    GroupCompareContainer* GroupCompare() const { return m_GroupCompare; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The builder's writes for the ids, in batches: summaries for a missing row or a 0
    // total, then "Hint" for the relatives it will add.
    bool PrepareRows(const QVector<qint64>& ids);
    void ApplyHints(const QVector<RelativeListRow>& rows);
    void AppendBuiltRows(QVector<RelativeListRow> rows);
    void ShowContextMenu(const QPoint& at);
    void FollowRelativePage();
    QVector<qint64> FreshProfileRelatives(qint64 profileId);
    bool isStale(quint64 generation) const { return generation != m_fillGeneration; }
    // Lists what the search field's text finds by the kind, every filter reset.
    void showSearch(const QString& kind);

    // What every row of one fill shares, and what its rows repeat (dates, sources,
    // statuses), read once.
    struct RowContext
    {
        bool longest = false;
        bool delta = false;
        QDateTime now;
        QString side;               // the side filter's text; "" for none
        QHash<qint64, int> mutual;  // position in MutualrIds
        QHash<QString, QPair<QString, qint64>> dates;
        QHash<qint64, QColor> colors;
        QHash<qint64, QString> statuses;
        QHash<QString, QString> labels;
        int columns[17] = {};
    };
    RowContext rowContext() const;
    static QString profileQuery(bool bySource, bool byStatus, const QString& exempt, bool bySide = false);
    static double minimumTotal();
    // The fill by the source and status popups; false when a newer fill cancelled it.
    bool fill();
    // The fill for the source popup's row, chosen now, under the status and side popups as
    // they stand; false when a newer fill cancelled it.
    bool fillBySourceRow(int row);
    bool fillBySource(quint64 generation);
    bool putFillIds(const QVector<qint64>& ids, DbError* error);
    bool prepareFilled(quint64 generation, DbError* error, QSet<qint64>* recomputed);
    bool summarize(const QVector<qint64>& ids, quint64 generation, DbError* error);
    std::optional<RelativeListRow> rowFrom(const RowSet& row, bool showAll, RowContext& context) const;
    bool readRows(const QString& sql, const QVariantList& params, bool showAll, quint64 generation,
                  QVector<RelativeListRow>* out, DbError* error, QVector<qint64>* listedIds);
    bool writeHints(QVector<RelativeListRow>* rows, DbError* error);
    static void reportFailure(const DbError& error);
    // The main window when there is one (the page also runs without it).
    static Main* mainPage();
    static void setStatusLine(const QString& text);
    // Mouse events of the grid's viewport: clicks on cells, the right click.
    bool listViewportEvent(QEvent* event);
    void applyColumnWidths();

    bool m_inReset = false;
    bool m_settingSource = false;
    bool m_settingGroup = false;
    QVector<QWidget*> m_popups;

    ResizeMyControls* m_kit = nullptr;
    bool m_opened = false;
    bool m_busy = false;
    quint64 m_fillGeneration = 0;
    // The search last listed, and the fill that listed it: its rows are on show while no
    // other fill has followed.
    struct SearchShown
    {
        QString kind, text;
        quint64 generation = 0;
    };
    std::optional<SearchShown> m_searchShown;
    // The fill by source whose read another program's lock refused (or that gave way to the
    // user), and the command it ran in: while the list it left is on show (no other fill has followed), the list is read
    // again when shown next, or when its source is chosen again.
    struct RefusedFill
    {
        quint64 generation = 0;
        qint64 command = -1;
    };
    std::optional<RefusedFill> m_refusedFill;
    bool readAgainWhenShown() const { return m_refusedFill && !isStale(m_refusedFill->generation); }
    // What the list shows: the search it was filled by (else the source or group of the
    // popups), then the menu's listings run on it in turn, from the mutual set the first
    // found. It holds while the fill left by the last of them is on show.
    struct Listing
    {
        std::optional<SearchShown> search;
        QVector<qint64> mutualIcws, mutualIds;
        QVector<ListingStep> steps;
        quint64 generation = 0;
    };
    std::optional<Listing> m_listing;
    Listing listingShownNow() const;
    // The hint the list put on the status line (how to leave a search, whose relatives are in
    // common), and the fill it tells of: it holds while that fill, or a listing of the menu's
    // run on it, is on show.
    struct Hint
    {
        QString text;
        quint64 generation = 0;
    };
    Hint m_hint;
    // Runs the listings again on the rows listed now, each on its relative; stops at one
    // whose relative is not listed, or that lists nothing.
    void replayListing(const Listing& listing);
    // The fill runs as a command of its own and puts its progress into the status line.
    bool m_fillReports = false;
    // The search field saw the press of the Return key now released (a Return that chose a
    // menu item was pressed elsewhere and starts no search).
    bool m_searchReturnPressed = false;
    // Re-entry guards of the popups' reactions (a reaction never starts again for a
    // selection made while it, or the reset it started, runs).
    bool m_inSourceChange = false;
    bool m_inSideChange = false;
    bool m_inStatusChange = false;
    bool m_inGroupChange = false;
    bool m_inSearch = false;

    RectangleShape* m_Rectangle1 = nullptr;
    PagePanel* m_rlistPanel = nullptr;
    CustomPopupMenu* m_SourceList = nullptr;
    QFrame* m_Separator1 = nullptr;
    CustomPopupMenu* m_btnStatusSelect = nullptr;
    CustomPopupMenu* m_btnSelectSide = nullptr;
    CustomPopupMenu* m_btnSelectGroup = nullptr;
    QFrame* m_Separator2 = nullptr;
    CustomPopupMenu* m_btnSearchSelection = nullptr;
    CustomTextField* m_Search = nullptr;
    QPushButton* m_btnSearch = nullptr;
    CustomButton* m_btnAdvancedSearch = nullptr;
    QTableView* m_RelativeListBox = nullptr;
    RelativeListModel* m_model = nullptr;
    RelativeListDelegate* m_delegate = nullptr;
    GroupAnalysisContainer* m_GroupAnalysis = nullptr;
    SurnameAnalysisContainer* m_SurnameAnalysis = nullptr;
    GroupCompareContainer* m_GroupCompare = nullptr;
};
