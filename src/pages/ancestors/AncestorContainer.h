#pragma once

#include "import/trees/AhnentafelText.h"
#include "ui/ShownPage.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class AncestorListModel;
class CustomButton;
class CustomRadioButton;
class CustomTextField;
class NewGedcomImport;
class QLabel;
class QMenu;
class QModelIndex;
class QTableView;
class RectangleShape;
class ResizeMyControls;
class UpdateSurnames;

// Page 4, the Ancestors page: the current profile's pedigree, listed by side or X path,
// edited in place, extended by number and pruned by branch. It is also the target of a
// pasted pedigree list.
class AncestorContainer : public QWidget, public AhnentafelTarget, public ShownPage
{
    Q_OBJECT

public:
    explicit AncestorContainer(QWidget* parent = nullptr);
    ~AncestorContainer() override;

    // The list's columns.
    enum Column {
        ColSeq = 0, ColName, ColBorn, ColBirthPlace, ColDied, ColDeathPlace, ColSide, ColGroup, ColStdSurname,
        ColSurname, ColGeneration, ColNarrative, ColDocument, ColumnCount
    };

    RectangleShape* Rectangle1() const { return m_Rectangle1; }
    QLabel* AncestorData1() const { return m_AncestorData1; }
    QTableView* AncestorList() const { return m_AncestorList; }
    AncestorListModel* AncestorRows() const { return m_model; }
    CustomTextField* NameSearch() const { return m_NameSearch; }
    CustomRadioButton* btnMaternal() const { return m_btnMaternal; }
    CustomRadioButton* btnPaternal() const { return m_btnPaternal; }
    CustomRadioButton* btnBoth() const { return m_btnBoth; }
    CustomRadioButton* btnXList() const { return m_btnXList; }
    CustomButton* btnUpdateSurnames() const { return m_btnUpdateSurnames; }
    CustomButton* btnLoadGedcom() const { return m_btnLoadGedcom; }
    ResizeMyControls* ResizeMyControls1() const { return m_ResizeMyControls1; }

    // The number of the row selected when the list was last reloaded (0: none was).
    qint64 CurrentSeq = -1;
    // The GEDCOM import window and the surname window while they are shown from this page.
    QPointer<NewGedcomImport> GedcomWindow;
    QPointer<UpdateSurnames> SurnameWindow;

    // Both reload the list.
    void OnProfileChange();
    void OnPageChange();
    // What the page shows again after a copy of the database: the chosen rows of the
    // Ancestor List.
    std::function<void()> ShownNow() override;
    void ClearForm();
    // Refills the list for the current profile by the chosen side, then scrolls to the row
    // five above the one that was selected. A reload asked for while one runs restarts it.
    void LoadAncestors();
    // Makes the first row of that number the top row; nothing when none has it.
    void ScrollIt(qint64 seq);
    // Converts the staging rows a GEDCOM import left, one transaction per profile, then
    // empties the staging table; run after every open and by reloads that find rows.
    void UpgradeAncestors();

    void btnLoadGedcom_MouseUp();
    void btnUpdateSurnames_MouseUp();

    // --- the list ---
    // A plain click on a cell of any column but the number opens it for editing.
    void AncestorList_CellClick(const QModelIndex& index);
    // Stores a finished cell edit.
    void AncestorList_CellAction(int row, int column);
    void NameSearch_KeyUp(int key);
    void AncestorList_DoubleClick();
    // Keeps only the selected row and its ancestors on the list.
    void ShowAncestors();
    // The colours and marks the list paints a row with.
    QColor RowTextColor(int row) const;
    QColor RowBackgroundColor(int row) const;
    bool AncestorList_ConstructContextualMenu(QMenu* menu);
    bool AncestorList_ContextualMenuAction(const QString& command);

    // --- entries ---
    // Adds the entry numbered n (the child's row Id, -1 for the profile person).
    void AddSequence(qint64 n, qint64 childId);
    // Opens the paste window for the branch at n (1: the whole pedigree).
    void ImportAncestorAhnentafel(qint64 n);
    // The Id of the current profile's entry n div 2, or -1.
    qint64 GetChildId(qint64 n);

    // --- the paste road (AhnentafelTarget) ---
    DbError RemoveAncestors(Database& db, qint64 startingSeq) override;
    void ClearList() override;
    void AddRow(const AhnentafelRow& row) override;
    DbError Store(Database& db, qint64 startingSeq) override;
    void Stored() override;
    // Stores the list's pasted rows, children before parents, with their summaries, group
    // names and surname list, inside the caller's transaction.
    DbError SaveAhnentafel(Database& db);
    // Writes the list row as entry n hanging from the child entry (-1 for number 1).
    DbError AddAncestorRow(Database& db, qint64 n, int row, qint64 childId);

    // --- surnames and group names ---
    void UpdateEventSummary();
    // Each in one transaction; a failure is reported with the page's title and leaves the
    // pedigree as it was.
    void StandardizeSurnames(qint64 profileId);
    void SetGroupNames(qint64 profileId);
    void UpdateProfileSurnames(qint64 profileId, const QStringList& surnames);
    void UpdateNewProfileSurnames();
    // The couple group name of the parents of the profile's entry s, from the stored pedigree.
    QString GetGroupNames(qint64 profileId, qint64 s);
    // The standard surname of the current profile's entry numbered seq ("Not Found" when
    // there is none), falling back on the standard form of the row's standard-surname cell.
    QString GetSurname(int row, qint64 seq);
    // Gives the entry the group name; returns the name it holds afterwards.
    QString UpdateGroupName(qint64 entryId, const QString& groupName);
    // Carries a standard surname typed on the row up its father line.
    void UpdateStdName(int row, const QString& standardSurname);
    void UpdateMRCAs(const QString& groupName);
    // Marks the MRCA panel's ancestor choices stale and reloads them.
    void UpdateDropDownList();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Event_Open();
    void fitColumns();
    int selectedRow() const;
    qint64 seqOf(int row) const;
    void setCursorWait(bool wait);
    void showDirectLine();
    void removeEntry();
    void copyToClipboard();

    RectangleShape* m_Rectangle1 = nullptr;
    QLabel* m_AncestorData1 = nullptr;
    QTableView* m_AncestorList = nullptr;
    AncestorListModel* m_model = nullptr;
    CustomTextField* m_NameSearch = nullptr;
    CustomRadioButton* m_btnMaternal = nullptr;
    CustomRadioButton* m_btnPaternal = nullptr;
    CustomRadioButton* m_btnBoth = nullptr;
    CustomRadioButton* m_btnXList = nullptr;
    CustomButton* m_btnUpdateSurnames = nullptr;
    CustomButton* m_btnLoadGedcom = nullptr;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
    bool m_opened = false;
    quint64 m_loadRun = 0;     // the reload that is listing; a newer one makes it stop
    bool m_rootMale = true;    // the answer for a pasted profile person
    bool m_mapChanged = false; // the surname map gained spellings in the running store
};
