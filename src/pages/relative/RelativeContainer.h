#pragma once

#include "ui/ShownPage.h"

#include <QColor>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class AhnentafelContainer;
class CustomButton;
class CustomCheckBox;
class CustomPopupMenu;
class CustomTextField;
class ItemListModel;
class LinkControl;
class MRCAContainer;
class MergeContainer;
class NotesContainer;
class PagePanel;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class RectangleShape;
class ResizeMyControls;
class RowSet;
class TabContainer;

// Page 3, the Relative page: one relative at a time with its tabs, a narrow list of
// relatives filled by a list criterion or a quick search, and the history of the
// relatives viewed.
class RelativeContainer : public QWidget, public ShownPage
{
    Q_OBJECT

public:
    explicit RelativeContainer(QWidget* parent = nullptr);
    ~RelativeContainer() override;

    static constexpr int DesignWidth = 1240;
    static constexpr int DesignHeight = 570;

    qint64 RelativeId = -1;
    bool isDataChanged = false;
    // The status code of the list criterion (the popup's row minus 3).
    qint64 RelativeStatus = -1;
    // The row of RelativeList whose relative is being opened; -1 otherwise.
    qint64 SelectedRelative = -1;
    // The relatives viewed, each once, the one shown last.
    QVector<qint64> LastRelative;
    bool isLocked = false;
    // Raised after a new relative was stored, also from the import thread.
    std::atomic<bool> ResetRelativeList{false};
    qint64 LastStatus = 0;
    qint64 ScrollToKey = -1;
    // The Relatives row of the relative shown, or none.
    std::unique_ptr<RowSet> RelativeRecord;

    // --- the frame ---
    void SetTabs(qint64 page);
    void UpDown(bool goBack);
    void ScrollRelatives();
    // Replaces the relative's row on the Relatives list page by one built from the record.
    void UpdateRelativeList(const RowSet* record);
    void OnPageChange();
    // What the page shows again after a copy of the database: the relative shown, where the
    // database opened has it, the list's criterion or search, the tab and the rows chosen in
    // the lists.
    std::function<void()> ShownNow() override;
    QString HintShown() const override;
    void Event_Open();

    // --- the list of relatives: criteria and search ---
    void LoadRelativeListOptions();
    void LoadRelatives();
    void LoadRelativesList();
    bool isNewRelative(const RowSet& row) const;
    // Adds the relative of the row to the page's list while the page is shown (offering it
    // to the merge tab), else to the Relatives list.
    void AddRelativeListRow(const RowSet* row);
    void AddRelativeListRow(const RowSet& relative) { AddRelativeListRow(&relative); }
    void SearchForIt();
    void LoadSearchResults(const QString& kind);
    void AddSearchRow(const RowSet* row);
    void ResetSearchSelection();
    // Lists the relatives whose column holds any of the ";"-separated terms of the text.
    void SearchSelection(const QString& key, const QString& text);
    // Sorts RelativeList ascending on its names, ignoring case.
    void SortRelativeList();

    // --- the relative shown ---
    // Shows the relative on the page (segment id -1: none preselected); nothing without a
    // current profile or for an id below 0. Does not switch the main window's page.
    void LoadRelativeRecord(qint64 relativeId, qint64 segmentId);
    void LoadRelativeBasics();
    void LoadRelativeToProfileData();
    // Settles unsaved edits of the relative (asking first unless told to save).
    void CheckForChange(bool saveWithoutAsking);
    // Writes the shown relative back in one transaction, then the pending links. False
    // after a failure, which is reported and keeps the edits pending.
    bool SaveRelative();
    void SaveLastStatus();
    // Shows the relative's new name and writes it into its segments.
    void UpdateRelativeName(qint64 relativeId, const QString& name);
    // The relative shown was given this family group elsewhere.
    void UpdateFamilyGroup(const QString& groupName);
    // Another command may have written the shown relative's row: every field the user has
    // not edited here shows what is stored now, and raises no change.
    void RefreshStoredFields();
    void ClearRelativeForm();
    // The relative has left the database (deleted or merged away): it leaves the history,
    // and when it is the one shown the page lets go of it (see below).
    void ForgetRelative(qint64 relativeId);
    void OnProfileChange();
    void LoadGroupNames();
    void LoadRelativeKeys(qint64 relativeId);

    // --- the tabs of other subsystems ---
    void LoadCommonSurnames(const QString& surnames, bool paternal, bool maternal);
    void LoadRelativeAncestors();
    // The form letter (or, with isReply, the reply letter) of the relative shown; "~"
    // marks a line break.
    QString CreateFormLetter(bool isReply);
    // Writes the segments of the relative for the source and key of the key-list row.
    void ExportSegments(int keyRow);

    // --- the Family Comparison tab ---
    // The four items of the surnames' right-click menu; always shown.
    bool CommonSurnameList_ConstructContextualMenu(QStringList* items) const;
    // False for an empty item, True for any other.
    bool CommonSurnameList_ContextualMenuAction(const QString& item);
    // Lists the profile's ancestors bearing a spelling of the chosen surname.
    void CommonSurnameList_Change();
    // Shows the chosen ancestor's events, residences left out, in Summary.
    void ConnectionList_Change();
    void ConnectionList_DoubleClick();
    // False (no menu) with no row selected; no item when the pointer is over no row.
    bool ConnectionList_ConstructContextualMenu(int rowUnderPointer, QStringList* items) const;
    bool ConnectionList_ContextualMenuAction(const QString& item);

    // --- event handlers ---
    void btnAbout_MouseUp();
    void btnCompare_MouseUp();
    void btnDNACompare_MouseUp();
    void btnMergePage_MouseUp();
    void btnAhnentafel_MouseUp();
    void btnGoBack_MouseUp();
    void btnGoForward_MouseUp();
    void RelativeList_Change();
    // The background of a row by the list's rule; invalid outside the list.
    QColor RelativeListRowColor(int row) const;
    // The menu items of a right-click ("-" a separator). False: no menu at all.
    bool RelativeList_ConstructContextualMenu(int rowUnderPointer, QStringList* items) const;
    bool RelativeList_ContextualMenuAction(const QString& item);
    void ShowRelativeList_Change();
    // `key` is the released key as text ("\r" for Return, "\"" for a double quote).
    void Search_KeyUp(const QString& key);
    void btnSearch_Action();
    void btnSearchSelection_Open();
    void btnStatusSelect_Open();
    void btnStatusSelect_Change();
    void btnSave_MouseUp();
    void btnAdd_MouseUp();
    void btnDeleteRelative_MouseUp();
    bool SourceList_ConstructContextualMenu(int rowUnderPointer, QStringList* items) const;
    bool SourceList_ContextualMenuAction(const QString& item);
    void Paternal_Haplogroup_TextChange();
    void Contact_TextChange();
    void FamilyGroup_KeyUp(const QString& key);
    // The right-click menu of an About-tab field; empty for a field without one.
    QStringList FieldMenu(const QWidget* field) const;
    // Runs a field menu's item; False only when "Add MRCA to MRCA Note" finds no pedigree row.
    bool FieldMenuAction(QWidget* field, const QString& item);
    void ProfileMRCA_MouseUp();
    bool SurnameList_KeyDown(const QString& key);
    void SurnameList_KeyUp(const QString& key);

    // --- the controls ---
    RectangleShape* DetailedRecord() const { return m_DetailedRecord; }
    ResizeMyControls* ResizeMyControls1() const { return m_ResizeMyControls1; }
    CustomTextField* Search() const { return m_Search; }
    RectangleShape* Rectangle24() const { return m_Rectangle24; }
    QTableView* RelativeList() const { return m_RelativeList; }
    CustomPopupMenu* ShowRelativeList() const { return m_ShowRelativeList; }
    QLabel* StatusDate() const { return m_StatusDate; }
    CustomButton* btnDeleteRelative() const { return m_btnDeleteRelative; }
    QPushButton* btnSearch() const { return m_btnSearch; }
    QLabel* RelativeName() const { return m_RelativeName; }
    RectangleShape* Rectangle25() const { return m_Rectangle25; }
    QTableView* SourceList() const { return m_SourceList; }
    PagePanel* aPagePanel() const { return m_aPagePanel; }
    AhnentafelContainer* AhnentafelPage() const { return m_ahnentafel; }
    MergeContainer* MergeRelatives() const { return m_merge; }
    MRCAContainer* AssignMRCAs() const { return m_mrca; }
    CustomButton* btnGoBack() const { return m_btnGoBack; }
    CustomButton* btnGoForward() const { return m_btnGoForward; }
    CustomPopupMenu* btnSearchSelection() const { return m_btnSearchSelection; }
    TabContainer* btnAbout() const { return m_btnAbout; }
    TabContainer* btnAhnentafel() const { return m_btnAhnentafel; }
    TabContainer* btnCompare() const { return m_btnCompare; }
    TabContainer* btnDNACompare() const { return m_btnDNACompare; }
    TabContainer* btnMergePage() const { return m_btnMergePage; }
    CustomPopupMenu* btnStatusSelect() const { return m_btnStatusSelect; }
    CustomButton* btnAdd() const { return m_btnAdd; }
    QLabel* RelativeKey() const { return m_RelativeKey; }
    CustomButton* btnSave() const { return m_btnSave; }

    RectangleShape* BoxAbout() const { return m_BoxAbout; }
    RectangleShape* Rectangle11() const { return m_Rectangle11; }
    CustomTextField* Paternal_Haplogroup() const { return m_Paternal_Haplogroup; }
    CustomTextField* Sex() const { return m_Sex; }
    CustomTextField* Phone() const { return m_Phone; }
    CustomTextField* Contact() const { return m_Contact; }
    CustomTextField* Relative_Name() const { return m_Relative_Name; }
    CustomTextField* Maternal_Haplogroup() const { return m_Maternal_Haplogroup; }
    QLabel* RelativeName3() const { return m_RelativeName3; }
    CustomTextField* UserDefined() const { return m_UserDefined; }
    QComboBox* FamilyGroup() const { return m_FamilyGroup; }
    RectangleShape* Rectangle14() const { return m_Rectangle14; }
    QLabel* RelativeName1() const { return m_RelativeName1; }
    CustomCheckBox* ProfileMRCA() const { return m_ProfileMRCA; }
    QPlainTextEdit* Note() const { return m_Note; }
    RectangleShape* Rectangle16() const { return m_Rectangle16; }
    QLabel* AncestryDetails() const { return m_AncestryDetails; }
    QLabel* RelativeName5() const { return m_RelativeName5; }
    RectangleShape* Rectangle15() const { return m_Rectangle15; }
    QPlainTextEdit* Ethnicity() const { return m_Ethnicity; }
    LinkControl* Links() const { return m_Links; }
    NotesContainer* RelativeResearch() const { return m_RelativeResearch; }

    RectangleShape* BoxFamilyCompare() const { return m_BoxFamilyCompare; }
    RectangleShape* Rectangle6() const { return m_Rectangle6; }
    QTableView* RelativeAncestorList() const { return m_RelativeAncestorList; }
    RectangleShape* Rectangle8() const { return m_Rectangle8; }
    QLabel* Label22() const { return m_Label22; }
    QPlainTextEdit* SurnameList() const { return m_SurnameList; }
    RectangleShape* Rectangle9() const { return m_Rectangle9; }
    QTableView* CommonSurnameList() const { return m_CommonSurnameList; }
    QLabel* lblCommon() const { return m_lblCommon; }
    RectangleShape* Rectangle10() const { return m_Rectangle10; }
    QTableView* ConnectionList() const { return m_ConnectionList; }
    QLabel* Label24() const { return m_Label24; }
    RectangleShape* Rectangle7() const { return m_Rectangle7; }
    QPlainTextEdit* FamilyLocations() const { return m_FamilyLocations; }
    QLabel* Label21() const { return m_Label21; }
    RectangleShape* Rectangle5() const { return m_Rectangle5; }
    QLabel* AncestorName() const { return m_AncestorName; }
    QPlainTextEdit* Summary() const { return m_Summary; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFrame();
    void buildTabs();
    void buildFrameEnd();
    void connectHandlers();
    void SetUpFamilyComparison();
    QRect inside(const QWidget* parent, int left, int top, int width, int height) const;
    RectangleShape* box(QWidget* parent, const char* name, const QRect& page, const QColor& fill,
                        const QColor& bottomRight = QColor(170, 213, 213));
    CustomTextField* field(QWidget* parent, const char* name, const QRect& page, const QString& hint,
                           const QString& help);
    QPlainTextEdit* area(QWidget* parent, const char* name, const QRect& page);
    QLabel* label(QWidget* parent, const char* name, const QRect& page, const QString& text, bool bold);
    QTableView* grid(QWidget* parent, const char* name, const QRect& page, QStandardItemModel* model,
                     const QStringList& headings);
    void showContextMenu(QWidget* control, const QPoint& at);
    // Fills the list from a query walked row by row; false when a later fill took over.
    // One relative of a criterion's query, as the list and the merge candidates show it.
    struct ListedRelative
    {
        qint64 id = -1;
        QString name;
        QString email;
        QString source;
    };
    bool fillFromQuery(const QString& sql, const QVariantList& params, const QString& criterion, quint64 generation);
    // Lists the relatives (sorted as the list sorts) and offers them to the merge panel, as
    // AddRelativeListRow does one by one.
    void addRelativeListRows(const QVector<ListedRelative>& rows);
    void fillFromIds(const QVector<qint64>& ids, quint64 generation);
    void clearRelativeList();
    int selectedListRow() const;
    QString listCriterion() const;
    void setFieldQuietly(CustomTextField* field, const QString& text);
    // The value each record column would receive from the fields as they stand, in the form
    // the save writes it.
    QVariantMap formColumns() const;
    // Puts the stored value of one record column into its field.
    void showStoredColumn(const QString& column, const RowSet& row);
    // The fields now show the stored record: what each column holds and what its field then
    // gives are kept, so a save can tell the user's edits from the rest.
    void rememberShownRecord();
    // One field of the relative's record on the About tab: the column it holds, how the
    // stored value is shown, how the field is read back (in the form a save writes; invalid
    // when the column is not the form's to write), and the control whose edits mark the
    // record changed (none where a command of the page sets the value and marks it). Showing,
    // change marking, refreshing and saving all go by this one table.
    struct RecordField
    {
        const char* column;
        void (*show)(RelativeContainer& page, const RowSet& row, const QString& column);
        QVariant (*read)(const RelativeContainer& page);
        QWidget* (*control)(const RelativeContainer& page);
    };
    static const std::vector<RecordField>& recordFields();
    void markChangesOfFields();
    // Declined edits leave the form: every field shows the stored record again (read anew,
    // or as last read when that fails), as do the MRCA note, the links and the research
    // notes, and nothing is marked changed.
    void showStoredRecord();
    // The Ancestry administrator stands in for a contact the row does not hold.
    void showAdminAsContact();
    QString nameValue() const;
    QString contactValue() const;
    void addMRCAToNote(bool* found);
    void clearFlags();
    // Empties the record's fields and tabs; with the list, the search and list criterion too.
    void clearRecord(bool withList);
    void dropFromHistory(qint64 relativeId);
    // The relative's row is gone: the form is emptied and says so, nothing of it can be
    // saved, and the id leaves the history.
    void showMissingRelative(qint64 relativeId);
    // False when the shown relative's row is gone (the page then lets go of it, saying that
    // nothing was saved) or cannot be read (reported).
    bool shownRelativeStillStored();

    // The privacy filter changes only what the fields show: the stored texts are kept here
    // and saved unless the user edited the field.
    QString m_storedName;
    QString m_storedContact;
    bool m_nameEdited = false;
    bool m_contactEdited = false;
    // A save writes only the columns whose fields the user changed since the record was
    // shown: a field left alone never puts an older value over one another command stored.
    // The stored values when shown, the fields' values then, and the same for the MRCA note.
    QVariantMap m_storedColumns;
    QVariantMap m_shownColumns;
    QString m_shownNote;
    bool m_shownSpecific = false;
    // The profile the shown values were loaded under, so edits go to that profile's rows.
    qint64 m_editProfile = -1;
    // A load cut short by a database error leaves a mixed form, which is never saved.
    bool m_loadBroken = false;
    // A read of the load failed part way (reported); the load ends as broken.
    bool m_loadFailed = false;
    // Every fill of the list takes a new number; an older fill still yielding stops.
    quint64 m_fillGeneration = 0;
    bool m_opened = false;
    // The text a search runs on when it is not the search field's (the stored name).
    QString m_searchText;
    // The search last listed (the text it ran on, the field's text) and the fill that
    // listed it: its rows are on show while no other fill has followed.
    struct SearchShown
    {
        QString kind, text, shown;
        quint64 generation = 0;
    };
    std::optional<SearchShown> m_searchShown;
    // The status line's hint of the search listed (how to leave it), and the fill it tells
    // of: it holds while that fill is on show.
    struct Hint
    {
        QString text;
        quint64 generation = 0;
    };
    Hint m_hint;
    // Keeps the hint for the search just listed; nothing where none was listed.
    void keepHint(const QString& hint);
    // The list's rows are being chosen again after a copy: the relative shown stays.
    bool m_choosingAgain = false;
    // The search field saw the press of the Return key now released: a Return that chose
    // an item of a menu or popup was pressed there, and starts no search here.
    bool m_searchReturnPressed = false;

    RectangleShape* m_DetailedRecord = nullptr;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
    CustomTextField* m_Search = nullptr;
    RectangleShape* m_Rectangle24 = nullptr;
    QTableView* m_RelativeList = nullptr;
    ItemListModel* m_relatives = nullptr;
    CustomPopupMenu* m_ShowRelativeList = nullptr;
    QLabel* m_StatusDate = nullptr;
    CustomButton* m_btnDeleteRelative = nullptr;
    QPushButton* m_btnSearch = nullptr;
    QLabel* m_RelativeName = nullptr;
    RectangleShape* m_Rectangle25 = nullptr;
    QTableView* m_SourceList = nullptr;
    QStandardItemModel* m_keys = nullptr;
    PagePanel* m_aPagePanel = nullptr;
    AhnentafelContainer* m_ahnentafel = nullptr;
    MergeContainer* m_merge = nullptr;
    MRCAContainer* m_mrca = nullptr;
    CustomButton* m_btnGoBack = nullptr;
    CustomButton* m_btnGoForward = nullptr;
    CustomPopupMenu* m_btnSearchSelection = nullptr;
    TabContainer* m_btnAbout = nullptr;
    TabContainer* m_btnAhnentafel = nullptr;
    TabContainer* m_btnCompare = nullptr;
    TabContainer* m_btnDNACompare = nullptr;
    TabContainer* m_btnMergePage = nullptr;
    CustomPopupMenu* m_btnStatusSelect = nullptr;
    CustomButton* m_btnAdd = nullptr;
    QLabel* m_RelativeKey = nullptr;
    CustomButton* m_btnSave = nullptr;

    RectangleShape* m_BoxAbout = nullptr;
    RectangleShape* m_Rectangle11 = nullptr;
    CustomTextField* m_Paternal_Haplogroup = nullptr;
    CustomTextField* m_Sex = nullptr;
    CustomTextField* m_Phone = nullptr;
    CustomTextField* m_Contact = nullptr;
    CustomTextField* m_Relative_Name = nullptr;
    CustomTextField* m_Maternal_Haplogroup = nullptr;
    QLabel* m_RelativeName3 = nullptr;
    CustomTextField* m_UserDefined = nullptr;
    QComboBox* m_FamilyGroup = nullptr;
    RectangleShape* m_Rectangle14 = nullptr;
    QLabel* m_RelativeName1 = nullptr;
    CustomCheckBox* m_ProfileMRCA = nullptr;
    QPlainTextEdit* m_Note = nullptr;
    RectangleShape* m_Rectangle16 = nullptr;
    QLabel* m_AncestryDetails = nullptr;
    QLabel* m_RelativeName5 = nullptr;
    RectangleShape* m_Rectangle15 = nullptr;
    QPlainTextEdit* m_Ethnicity = nullptr;
    LinkControl* m_Links = nullptr;
    NotesContainer* m_RelativeResearch = nullptr;

    RectangleShape* m_BoxFamilyCompare = nullptr;
    RectangleShape* m_Rectangle6 = nullptr;
    QTableView* m_RelativeAncestorList = nullptr;
    QStandardItemModel* m_ancestors = nullptr;
    RectangleShape* m_Rectangle8 = nullptr;
    QLabel* m_Label22 = nullptr;
    QPlainTextEdit* m_SurnameList = nullptr;
    RectangleShape* m_Rectangle9 = nullptr;
    QTableView* m_CommonSurnameList = nullptr;
    QStandardItemModel* m_common = nullptr;
    QLabel* m_lblCommon = nullptr;
    RectangleShape* m_Rectangle10 = nullptr;
    QTableView* m_ConnectionList = nullptr;
    QStandardItemModel* m_connections = nullptr;
    QLabel* m_Label24 = nullptr;
    RectangleShape* m_Rectangle7 = nullptr;
    QPlainTextEdit* m_FamilyLocations = nullptr;
    QLabel* m_Label21 = nullptr;
    RectangleShape* m_Rectangle5 = nullptr;
    QLabel* m_AncestorName = nullptr;
    QPlainTextEdit* m_Summary = nullptr;
};
