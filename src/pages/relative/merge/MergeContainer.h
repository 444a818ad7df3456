#pragma once

#include "pages/relative/merge/CandidateModel.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class CustomButton;
class CustomCheckBox;
class CustomPopupMenu;
class CustomRadioButton;
class Database;
class QLabel;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
class RectangleShape;
class RelativeContainer;
class ResizeMyControls;
class RowSet;
struct DbError;

// One mergeable column of Relatives and its caption; a caption holding "merge" marks a row
// whose two values are combined rather than replaced.
struct FieldData
{
    FieldData(QString fieldName, QString displayName)
        : FieldName(std::move(fieldName)), DisplayName(std::move(displayName))
    {
    }
    QString FieldName;
    QString DisplayName;
};

// The "Merge" tab of the Relative page: the relative shown (kept) beside a duplicate picked
// from the candidates, field by field, with the duplicate's keys and both segment lists.
// A merge folds the duplicate into the kept relative and deletes it, all or nothing.
class MergeContainer : public QWidget
{
    Q_OBJECT

public:
    explicit MergeContainer(QWidget* parent = nullptr);
    ~MergeContainer() override;

    static constexpr int DesignWidth = 1020;
    static constexpr int DesignHeight = 513;
    // The operation name a failed merge is reported under.
    static QString MergeTag() { return QStringLiteral("MergeContainer/MergeTheseTwo"); }

    QVector<FieldData> Fields;
    qint64 MergeTo = -1;
    qint64 MergeFrom = -1;
    std::unique_ptr<RowSet> FromRelative;
    std::unique_ptr<RowSet> ToRelative;

    // --- loading the two relatives ---
    void Event_Open();
    // Shows the relative as the one to keep and picks the candidate source for the Relative
    // page's list criterion; rowIndex above 0 preselects candidate rowIndex - 1 (none when
    // that lies past the candidates).
    void LoadToRelative(qint64 relativeId, const QString& listName, qint64 rowIndex);
    // Shows the relative as the duplicate; with Auto Check it ticks the fields to take over.
    void LoadFromRelative(qint64 relativeId);
    // Forgets both relatives and empties the lists and the segment summaries.
    void ResetMergeForm();
    // The panel as it is now, as the call that shows it again for the same kept relative
    // (made while the Relative page shows it): the candidates it lists, the duplicate chosen
    // among them, the fields ticked and the rows chosen.
    std::function<void()> ShownNow();
    void LoadMergeKeys(qint64 relativeId);
    // The relative's segments as fixed-width lines under "Profile  -Segment- cMs * Group";
    // empty without segments.
    QString FormatMatchString(qint64 relativeId);

    // --- field rows and candidates ---
    // The relative's field as the merge compares it; "Research_Notes" is its newest note page.
    QString GetRelativeValue(qint64 relativeId, const QString& field);
    // The newest note page of the relative, after its old notes column was moved.
    QString GetRelativeNote(qint64 relativeId);
    // Moves the relative's old notes column into a first note page when it has none yet:
    // the text as stored, also an empty one, in one transaction with the emptying of the
    // column. False after a reported failure.
    bool ConvertNotes(qint64 relativeId);
    // Unticks every field row and shows the kept relative's own values again.
    void ClearCheckMarks();
    // Offers the relative as a candidate, unless it is the kept one or has no record.
    void AddMergeListRow(qint64 relativeId, qint64 keptRelativeId);
    // The same from a Relatives row already read, for lists filled in one query.
    void AddMergeListRow(const RowSet& relative, qint64 keptRelativeId);
    // Many candidates made by the caller, appended in one change (none is the kept one).
    void AddMergeListRows(QVector<CandidateModel::Row> rows);
    // Sorts the candidates by name, ignoring case.
    void SortCandidates();

    // --- the merge ---
    // Folds the loaded duplicate into the loaded kept relative and deletes it, in one
    // transaction (a savepoint inside a caller's); asks nothing and yields nowhere. True
    // when it committed; a failure is rolled back and reported once under MergeTag().
    bool MergeTheseTwo();
    // Merges the relative of `from` into the relative of `to` (each positioned on one
    // Relatives row; only Id is read) as the panel's merge command does, without asking or
    // telling anything. True when the merge committed; a failure is reported by the panel.
    bool AutoMerge(const RowSet& from, const RowSet& to);
    // The steps of the merge, each on its own all or nothing (the merge runs them inside its
    // transaction): duplicate first, kept relative second. False after a reported failure.
    bool MergeRTP(qint64 fromId, qint64 toId);
    bool MergeMatches(qint64 fromId, qint64 toId);
    bool MergeAhnentafel(qint64 fromId, qint64 toId);
    bool MergeLinks(qint64 fromId, qint64 toId);
    // Whether the merge mode is "Same Person".
    bool SamePerson() const;

    // --- handlers ---
    // The tick rule: acts on column 1 only.
    void FieldListBox_CellAction(int row, int column);
    void MergeFromList_Change();
    void DisplayChoice_Open();
    void DisplayChoice_Change();
    // The right-click menu of the key list: no items (no menu) without a selected key or
    // without a row under the pointer.
    QStringList MergeKeys_ConstructContextualMenu(int rowUnderPointer) const;
    bool MergeKeys_ContextualMenuAction(const QString& item);
    void btnMergeRelatives_MouseUp();
    void btnClearChecks_MouseUp();
    void btnOther_Action();

    // --- the controls ---
    CustomPopupMenu* DisplayChoice() const { return m_DisplayChoice; }
    // Row tag the relative's id under Globals::RowTagRole; column 0 the name as shown,
    // column 1 the source code.
    QTableView* MergeFromList() const { return m_MergeFromList; }
    CandidateModel* Candidates() const { return m_candidates; }
    QTableView* MergeKeys() const { return m_MergeKeys; }
    QTableView* FieldListBox() const { return m_FieldListBox; }
    QPlainTextEdit* r1Matches() const { return m_r1Matches; }
    QPlainTextEdit* r2Matches() const { return m_r2Matches; }
    CustomCheckBox* AutoCheck() const { return m_AutoCheck; }
    CustomButton* btnClearChecks() const { return m_btnClearChecks; }
    CustomButton* btnMergeRelatives() const { return m_btnMergeRelatives; }
    QLabel* Label2() const { return m_Label2; }
    CustomRadioButton* btnSame() const { return m_btnSame; }
    CustomRadioButton* btnOther() const { return m_btnOther; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    bool isMergeRow(int row) const;
    QString fieldOfRow(int row) const;
    bool ticked(int row) const;
    void setTicked(int row, bool on);
    void setPreview(int row, const QString& text, bool bold);
    QString cell(int row, int column) const;
    // The Relative page this panel is a tab of; none for a panel on its own.
    RelativeContainer* relativePage() const;
    // A relative's value of a field from its row already read; the notes come from the pages.
    QString valueOf(const RowSet& relative, qint64 relativeId, const QString& field);
    void fillCandidates(int choice);
    // The Relative page's list as candidate rows in name order, read again only after the
    // list changed.
    const QVector<CandidateModel::Row>& pageListCopy();
    // The rows of the relatives taken out of the page's list, out of the copy too, when it
    // was current before they left.
    void dropFromPageListCopy(const QVector<qint64>& ids, bool wasValid);
    void showKeyMenu(const QPoint& at);
    void refreshAfterMerge(qint64 fromId, qint64 toId);
    // Both relatives loaded, different, with the field grid built.
    bool readyToMerge() const;
    // Writes the Relative page's pending edits; false when they stay pending.
    bool settlePageEdits();
    // The merge of the loaded pair on the open transaction, by the grid's ticks and the mode.
    DbError mergeLoaded(Database& db);
    // Reports a failure once, or refreshes the lists and panels after the commit.
    bool finishMerge(const DbError& failure, qint64 fromId, qint64 toId);

    // The work of the merge and its steps on the open transaction: the first failure.
    DbError mergeRows(Database& db, qint64 fromId, qint64 toId, const QStringList& tickedFields, bool same);
    DbError mergeRTP(Database& db, qint64 fromId, qint64 toId, bool same);
    DbError mergeMatches(Database& db, qint64 fromId, qint64 toId, bool same);
    DbError mergeAhnentafel(Database& db, qint64 fromId, qint64 toId);
    DbError mergeLinks(Database& db, qint64 fromId, qint64 toId, bool same);
    bool runStep(const QString& tag, const std::function<DbError(Database&)>& work);

    bool m_quiet = false;
    QVector<CandidateModel::Row> m_listCopy;
    QPointer<QAbstractItemModel> m_listModel;
    bool m_listCopyValid = false;
    ResizeMyControls* m_kit = nullptr;
    RectangleShape* m_BoxMerge = nullptr;
    RectangleShape* m_Rectangle26 = nullptr;
    CustomPopupMenu* m_DisplayChoice = nullptr;
    QTableView* m_MergeFromList = nullptr;
    CandidateModel* m_candidates = nullptr;
    QTableView* m_MergeKeys = nullptr;
    QStandardItemModel* m_keys = nullptr;
    QTableView* m_FieldListBox = nullptr;
    QStandardItemModel* m_fields = nullptr;
    QPlainTextEdit* m_r1Matches = nullptr;
    QPlainTextEdit* m_r2Matches = nullptr;
    CustomCheckBox* m_AutoCheck = nullptr;
    CustomButton* m_btnClearChecks = nullptr;
    QLabel* m_Label2 = nullptr;
    CustomRadioButton* m_btnSame = nullptr;
    CustomRadioButton* m_btnOther = nullptr;
    CustomButton* m_btnMergeRelatives = nullptr;
};
