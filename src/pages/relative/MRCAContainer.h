#pragma once

#include "shared/SelectBy.h"
#include "ui/ShownPage.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class CustomButton;
class CustomCheckBox;
class CustomRadioButton;
class CustomTextField;
class MatchListBox;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPainter;
class QRect;
class RectangleShape;
class ResizeMyControls;
class QStandardItemModel;
class QTableView;
class RowSet;

// One pedigree ancestor offered as an MRCA.
class AncestorList
{
public:
    AncestorList() = default;
    // The arguments come in the order of the pedigree query, not of the fields.
    AncestorList(qint64 id, const QString& name, qint64 generation, const QString& side, const QString& group,
                 const QString& sex)
        : Name(name), Generation(generation), Side(side), Id(id), Group(group), Sex(sex)
    {
    }

    QString Name;
    qint64 Generation = -1;
    QString Side; // "M" mother's side, "P" father's side, "B" both
    qint64 Id = -1;
    QString Group;
    QString Sex; // "M" or "F"
};

// The "DNA Comparison" tab of the Relative page: the shown relative's segments with every
// profile, the MRCA box that records a segment's side, MRCAs, group, note and hidden flag,
// and below it the list of relatives whose segments overlap the selected one.
class MRCAContainer : public QWidget
{
    Q_OBJECT

public:
    explicit MRCAContainer(QWidget* parent = nullptr);
    ~MRCAContainer() override;

    static constexpr int DesignWidth = 1020;
    static constexpr int DesignHeight = 513;

    // The columns of MatchList.
    enum MatchColumn {
        ColProfile = 0,
        ColChr,
        ColStart,
        ColEnd,
        ColCMs,
        ColSide,
        ColGroup,
        ColSource,
        ColProfileId,
        MatchColumnCount
    };

    // --- state ---
    QVector<AncestorList> Ancestors;
    QString pMRCA;
    QString mMRCA;
    qint64 MatchProfileId = -1;
    // The display mode of OverlappingSegmentList (Globals::eSelectBy).
    qint64 SelectBy = Globals::eSelectBy::HideList;
    QVector<AncestorList> mlist;
    QVector<AncestorList> plist;
    qint64 SelectedMatch = -1;
    QString SideSet = QStringLiteral("?");
    QString TheColumnWidths;
    bool MutuallyICW = false;
    QVector<qint64> MutualrIds;
    QVector<qint64> MutuallyICWs;
    bool NoteOn = true;

    // --- the controls, in the order they are built ---
    RectangleShape* BoxMRCA() const { return m_BoxMRCA; }
    ResizeMyControls* ResizeMyControls1() const { return m_ResizeMyControls1; }
    RectangleShape* xBoxMatchComparison() const { return m_xBoxMatchComparison; }
    QLabel* DNAComparison() const { return m_DNAComparison; }
    RectangleShape* SideAndGroup() const { return m_SideAndGroup; }
    CustomRadioButton* btnP() const { return m_btnP; }
    CustomRadioButton* btnM() const { return m_btnM; }
    CustomRadioButton* btnBoth() const { return m_btnBoth; }
    CustomRadioButton* btnIBS() const { return m_btnIBS; }
    CustomRadioButton* btnUnknown() const { return m_btnUnknown; }
    RectangleShape* MRCABox() const { return m_MRCABox; }
    QComboBox* PaternalMRCA() const { return m_PaternalMRCA; }
    QComboBox* MaternalMRCA() const { return m_MaternalMRCA; }
    CustomTextField* MatchNote() const { return m_MatchNote; }
    CustomButton* btnSaveMatch() const { return m_btnSaveMatch; }
    CustomCheckBox* Hidden() const { return m_Hidden; }
    RectangleShape* Rectangle32() const { return m_Rectangle32; }
    QLabel* Label27() const { return m_Label27; }
    QComboBox* GroupName() const { return m_GroupName; }
    QLabel* SegmentsLabel() const { return m_SegmentsLabel; }
    CustomCheckBox* btnCalc() const { return m_btnCalc; }
    RectangleShape* BoxDNASegments() const { return m_BoxDNASegments; }
    // The relative's segments; row tag the segment's Matches id (Globals::RowTagRole).
    MatchListBox* MatchList() const { return m_MatchList; }
    QLabel* SegmentTitle() const { return m_SegmentTitle; }

    // --- pedigree, ancestors and groups ---
    // Reads the profile's pedigree, by name, into mlist and plist.
    void LoadAncestorList(qint64 profileId);
    // A stored pedigree changed (a tree load, a paste, an entry edited, added or removed):
    // the choices are read again at once, for the profile of the segment shown or else the
    // given one, and again for the next segment shown; the next side chosen refills the boxes.
    void PedigreeChanged(qint64 profileId);
    // Puts both MRCA boxes back to their prompt rows.
    void ClearAncestors();
    // Refills both MRCA boxes from the lists: the men into PaternalMRCA, the women into
    // MaternalMRCA, neighbouring repeats merged.
    void AddAncestorsToList(const QVector<AncestorList>& first, const QVector<AncestorList>* second = nullptr);
    // The generation in parentheses of an MRCA entry; 30 without parentheses.
    static qint64 GetGenNum(const QString& entry);
    void LoadGroupNames();

    // --- the segment list and the MRCA box ---
    // Reloads the list for the relative, selects the segment (the first row for -1) and
    // shows it in the MRCA box.
    void LoadMatches(qint64 relativeId, qint64 matchId);
    // Fills the MRCA box from the segment of row SelectedMatch.
    void LoadMRCABox();
    // Empties the MRCA box and both lists.
    void ClearMatchForm();
    // Empties MatchList; its change handler then disables the MRCA box.
    void ClearMatchList();
    // After a delete elsewhere (a profile, a relative, a source, a clean-up) the tab drops
    // what is no longer stored: when a listed segment or overlapping row is gone, the
    // list is read again, keeping the segment shown while it is stored.
    void StoredRowsDeleted();
    // Writes the group's surnames, colour and MRCA names to its register row.
    void SaveGroupSurnames(const QString& paternalMRCA, const QString& maternalMRCA);
    // Copies the MRCA box onto the relative's segments (of every profile, or of the
    // selected segment's) or, for a matchId other than -1, onto that one segment.
    void MarkSideGroup(bool allProfiles, qint64 matchId);
    // Sets the group of every segment of the relative.
    void MarkGroupNames();

    // The group text under which a segment's Grp and its register row are stored: no
    // quotes or apostrophes, no commas, trimmed.
    static QString GroupKey(const QString& typed);
    // The double-quote rule of a group combo box, shared with the map segment editor.
    static void GroupName_KeyUp(QComboBox* box, const QString& key);

    // --- handlers (public so that tests and the Relative page can drive them) ---
    void btnP_Action();
    void btnM_Action();
    void btnBoth_Action();
    void btnIBS_Action();
    void btnUnknown_Action();
    void btnSaveMatch_MouseUp(int x, int y);
    void btnCalc_Action();
    void DNAComparison_ConstructContextualMenu(QMenu* base);
    bool DNAComparison_ContextualMenuAction(QAction* item);
    void MatchList_Change();
    bool MatchList_CellClick(int row, int column);
    void MatchList_CellAction(int row, int column, const QString& text);
    bool MatchList_CompareRows(int row1, int row2, int column, int& result) const;
    void MatchList_CellTextPaint(int row, int column, QColor& color, QFont& font) const;
    QString MatchList_ToolTip(int row, int column) const;
    bool MatchList_ConstructContextualMenu(QMenu* base, int x, int y);
    bool MatchList_ContextualMenuAction(QAction* item);
    // The menu command of that text (letter case ignored); false for none.
    bool RunMatchListCommand(const QString& text);
    void MatchList_DoubleClick();

    // Selects the side button of the code ("P", "M", "B", "I", "?") and runs its action,
    // also when it is already selected; any other code clears every side button.
    void SelectSide(const QString& side);
    // The side code of the button that is on; "" when none is.
    QString CheckedSide() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Event_Open();
    void Event_Resized();
    // The segment's note takes the focus, where it shows.
    void focusNote();
    void CreateControls();
    void CreateMatchList(QWidget* parent);
    void MatchList_Open();
    // Fills the combo box with its prompt only and selects it.
    static void ResetMRCABox(QComboBox* box, const QString& prompt);
    // Finds the segment's group and MRCA names in the three boxes.
    void FindGroup(const RowSet& segment);
    QString GetGroupSurname(const QString& surname) const;
    // The MRCA entry an MRCA box stands for in a save or a bulk mark: the chosen entry, or
    // the stored one while the box's selection has not changed since the segment was shown.
    QString ChosenMRCA(QComboBox* box, bool untouched, const QString& stored) const;
    // The selected row's tag as a segment id; -1 without one.
    qint64 SelectedSegmentId() const;
    qint64 RelativeIdShown() const;
    QString RelativeNameShown() const;
    void CopyMatchesToClipboard();
    void CopySurnamesToNote();
    void CopyGroupSurnames();
    void DeleteSegment();
    void DeleteSelectedSegments();
    void SummarizeShared();
    void MarkForProfiles(bool allProfiles);
    void MarkSelected();

    // --- controls ---
    RectangleShape* m_BoxMRCA = nullptr;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
    RectangleShape* m_xBoxMatchComparison = nullptr;
    QLabel* m_DNAComparison = nullptr;
    RectangleShape* m_SideAndGroup = nullptr;
    CustomRadioButton* m_btnP = nullptr;
    CustomRadioButton* m_btnM = nullptr;
    CustomRadioButton* m_btnBoth = nullptr;
    CustomRadioButton* m_btnIBS = nullptr;
    CustomRadioButton* m_btnUnknown = nullptr;
    RectangleShape* m_MRCABox = nullptr;
    QComboBox* m_PaternalMRCA = nullptr;
    QComboBox* m_MaternalMRCA = nullptr;
    CustomTextField* m_MatchNote = nullptr;
    CustomButton* m_btnSaveMatch = nullptr;
    CustomCheckBox* m_Hidden = nullptr;
    RectangleShape* m_Rectangle32 = nullptr;
    QLabel* m_Label27 = nullptr;
    QComboBox* m_GroupName = nullptr;
    QLabel* m_SegmentsLabel = nullptr;
    CustomCheckBox* m_btnCalc = nullptr;
    RectangleShape* m_BoxDNASegments = nullptr;
    MatchListBox* m_MatchList = nullptr;
    QLabel* m_SegmentTitle = nullptr;

    // --- what the shown segment stores, for the boxes whose selection is unchanged ---
    QString m_storedPaternal;
    QString m_storedMaternal;
    bool m_paternalUntouched = false;
    bool m_maternalUntouched = false;
    // The profile names of the listed segments, for the Profile column's tooltip.
    QHash<qint64, QString> m_profileNames;
    // Set while code (not the user) selects rows or side buttons.
    bool m_filling = false;
    bool m_settingSide = false;
    bool m_opened = false;

    // The overlapping list
public:
    // The list under the MRCA box (row tag a relative's id, -1 for a profile).
    MatchListBox* OverlappingSegmentList() const { return m_OverlappingSegmentList; }
    // Switches the list to the display mode and fills it.
    void ShowRelatives(qint64 mode);
    // The list of relatives as it is listed now, as the call that lists it again once the
    // segment list has its row chosen again: a list of the relative's (not of a segment) read
    // again with the mutual steps taken on it, and its chosen rows.
    std::function<void()> OverlapShownNow();
    // Fills the list for the segment displays (overlapping, triangulations, ICW).
    void LoadOverlappingSegments(qint64 profileId, qint64 chr, double start, double end, qint64 mode);
    // True: the MRCA-note layout; False: the relationship, group and status columns.
    void SetColumnWidths(bool flag);
    // The relatives in common with the shown relative, or a mutual step on the selected one.
    void ShowAllICWs();
    // Carries the side and group of the MatchList row to the listed segments.
    void SetSideGroup(int matchRow, bool undeterminedOnly);

    void OverlappingSegmentList_Open();
    bool OverlappingSegmentList_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell);
    void OverlappingSegmentList_CellTextPaint(int row, int column, QColor& color, QFont& font);
    bool OverlappingSegmentList_CellClick(int row, int column);
    // Stores the edited cell (its text already in the list).
    void OverlappingSegmentList_CellAction(int row, int column);
    void OverlappingSegmentList_Change();
    bool OverlappingSegmentList_CompareRows(int row1, int row2, int column, int& result) const;
    void OverlappingSegmentList_DoubleClick();
    bool OverlappingSegmentList_ConstructContextualMenu(QMenu* base, int x, int y);
    bool OverlappingSegmentList_ContextualMenuAction(QAction* item);

private:
    void CreateOverlappingList(QWidget* parent);
    // The selected row of MatchList (-1 for none) and its segment's id.
    int OverlapMatchListIndex() const;
    qint64 OverlapMatchListSegment(int row) const;
    QString OverlapMatchListCell(int row, int column) const;
    void OverlapSelectMatchRow(int row);
    bool OverlapRunCommand(const QString& text);
    bool OverlapMarkRelatives();
    bool OverlapMarkSegments(const QString& text);
    bool OverlapDeleteTriangulations();
    bool OverlapImportTier1();
    bool OverlapAnalysis(const QString& text);
    QVector<qint64> OverlapListedTags() const;

    MatchListBox* m_OverlappingSegmentList = nullptr;
    // The segment the segment displays were last filled for; -1 for another display.
    qint64 m_overlapSegment = -1;
    bool m_overlapCommandRunning = false;
    // The mutual steps taken on the relatives in common with the shown one, each on the
    // relative chosen then, and the relatives the last of them left listed: they hold while
    // those are listed.
    QVector<ListingStep> m_mutualSteps;
    QVector<qint64> m_mutualListed;
};

