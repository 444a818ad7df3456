#pragma once

#include "pages/analysis/AnalysisList.h"
#include "pages/ancestors/NarrativeWindow.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <optional>

class CustomButton;
class CustomCheckBox;
class CustomRadioButton;
class QLabel;
class QMenu;
class QTableView;
class RowSet;

// "Ancestors Confirmation Information": the DNA confirmation report of one ancestral
// couple of the current profile's pedigree, with the relatives of the couple's group, the
// segments they share with the associated groups (or, in family-group mode, the relatives
// mutually in common with them) and the report sections made from those lists.
class ConfirmAncestors : public NarrativeWindow
{
    Q_OBJECT

public:
    explicit ConfirmAncestors(QWidget* parent = nullptr);
    ~ConfirmAncestors() override;

    // The associated group names (lower case): the couple's line of descent, then the
    // couple's ancestors, father's side first.
    QStringList GrpNames;
    // The couple's group name (lower case), the key of the report.
    QString GrpName;
    // True in family-group mode.
    bool isfromArchived = false;

    QTableView* RelativeListBox() const { return m_RelativeListBox; }
    QLabel* PaternalAncestorName() const { return m_PaternalAncestorName; }
    QLabel* MaternalAncestorName() const { return m_MaternalAncestorName; }
    QLabel* GrpTitle() const { return m_GrpTitle; }
    QTableView* SegmentListBox() const { return m_SegmentListBox; }
    QLabel* SegTitle() const { return m_SegTitle; }
    QLabel* Msg() const { return m_Msg; }
    CustomRadioButton* btnDNASegment() const { return m_btnDNASegment; }
    CustomRadioButton* btnFamilyGroup() const { return m_btnFamilyGroup; }
    CustomCheckBox* MRCAOnly() const { return m_MRCAOnly; }
    QLabel* GrpTitle1() const { return m_GrpTitle1; }
    AnalysisListModel* RelativeRows() const { return m_relatives; }
    AnalysisListModel* SegmentRows() const { return m_segments; }

    // --- groups, relatives, segments ---
    // Fills the window for the couple whose child is entry n of the current profile.
    void AddGroups(qint64 n);
    QString ReturnGrpName(qint64 seq);
    void AddRelatives();
    void ShowRelativeRecord(qint64 relativeId);
    void RelativeListBox_Change();
    // Both lists' double-click: the selected row's relative on the Relative page.
    void ListBox_DoubleClick(QTableView* list);
    void btnDNASegment_Action();
    // The "Chr" ordering: chromosome, then start, then end; none for other columns.
    static std::optional<int> SegmentListBox_CompareRows(const AnalysisListModel::Row& row1,
                                                         const AnalysisListModel::Row& row2, int column);

    // --- family-group mode ---
    void btnFamilyGroup_Action();
    QVector<qint64> CommonICWRelatives();
    void DisplayICWRelatives();
    void MRCAOnly_Action();

    // --- report sections ---
    // y is the viewport height of the click.
    bool SegmentListBox_ConstructContextualMenu(QMenu* menu, int x, int y);
    bool SegmentListBox_ContextualMenuAction(const QString& item);
    void AddProfileAncestors();
    void FormatLine(const RowSet& row);
    void FormatLine1(const RowSet& row);

    // --- the stored report ---
    void LoadNarrative();
    void btnSave_MouseUp();
    void btnDelete_MouseUp();
    void AddNarrativeTitle();
    void Boldit();
    void ReformatNarrative(const QString& text);
    void btnCancel_MouseUp();

    void PaternalAncestorName_KeyUp(const QString& key) { NameLabel_KeyUp(m_PaternalAncestorName, key); }
    void MaternalAncestorName_KeyUp(const QString& key) { NameLabel_KeyUp(m_MaternalAncestorName, key); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NarrativeRow storedRow() const;
    void sortSegments(int column);
    QString noteCell(qint64 relativeId) const;
    // A relative of the segment list, as it was listed when the command began.
    struct ListedRelative
    {
        qint64 id = -1;
        QString name;
        QString group;
    };
    void appendRelativeBlock(const ListedRelative& relative);
    QVector<int> selectedSegmentRows() const;
    void setSegmentWidths(const QString& widths);

    QTableView* m_RelativeListBox = nullptr;
    QLabel* m_PaternalAncestorName = nullptr;
    QLabel* m_MaternalAncestorName = nullptr;
    QLabel* m_GrpTitle = nullptr;
    QTableView* m_SegmentListBox = nullptr;
    QLabel* m_SegTitle = nullptr;
    QLabel* m_Msg = nullptr;
    CustomRadioButton* m_btnDNASegment = nullptr;
    CustomRadioButton* m_btnFamilyGroup = nullptr;
    CustomCheckBox* m_MRCAOnly = nullptr;
    QLabel* m_GrpTitle1 = nullptr;
    AnalysisListModel* m_relatives = nullptr;
    AnalysisListModel* m_segments = nullptr;
    bool m_filling = false;
    // The current profile's relatives, read once when family-group mode is entered (the
    // window is modal: they cannot change while it is open).
    QSet<qint64> m_profileRelatives;
    void readProfileRelatives();
};

// The associated groups of the couple whose child is n, from the pedigree's entries
// (number to lower-cased group name): the line of descent from n down to 2 or 3, then the
// couple's ancestors in pre-order, father's side first, up to the largest number; empty
// names left out.
QStringList ConfirmGroupNames(qint64 n, const QHash<qint64, QString>& groups);
