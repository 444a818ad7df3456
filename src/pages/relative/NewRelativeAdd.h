#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class CustomButton;
class CustomCheckBox;
class CustomPopupMenu;
class CustomTextField;
class QLabel;
class QLineEdit;
class QMenu;
class QStandardItemModel;
class QTableView;
class RectangleShape;
class ResizeMyControls;
struct DbError;

// The window "Add/Update Relative ICWs": one relative (the one the Relative page shows, or
// a new one typed in), its key under one data source, its shared cM and segments with the
// current profile, and the relatives in common with it, typed row by row or read from a
// copied shared-matches page. Save stores them as keys, a summary, new relatives and
// chromosome-0 links, all in one transaction.
class NewRelativeAdd : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 600;
    static constexpr int DesignHeight = 400;
    // The ICW list's columns; the last one, not shown, marks a common-ancestor hint.
    enum Column { ColName = 0, ColKey, ColCMs, ColSegments, ColHint, ColumnCount };

    explicit NewRelativeAdd(QWidget* parent = nullptr);

    qint64 Id = -1;
    bool isOpen = false;

    QLabel* RelativeId() const { return m_RelativeId; }
    CustomTextField* RelativeName() const { return m_RelativeName; }
    CustomPopupMenu* SourceList() const { return m_SourceList; }
    CustomButton* btnNew() const { return m_btnNew; }
    QLineEdit* RelativeKey() const { return m_RelativeKey; }
    QLineEdit* TotalCMS() const { return m_TotalCMS; }
    QLineEdit* NumSegments() const { return m_NumSegments; }
    CustomCheckBox* btnCaps() const { return m_btnCaps; }
    QTableView* ICWListbox() const { return m_ICWListbox; }
    QStandardItemModel* ICWRows() const { return m_rows; }
    CustomButton* btnSave() const { return m_btnSave; }
    CustomButton* btnClose() const { return m_btnClose; }

    void LoadSources();
    void SaveRelativeData();
    // Settles which relative is saved and how its key is to be stored: asks and refuses
    // here, before anything is written. True lets the save go on; may change Id.
    bool SaveMatchKey(qint64 sourceCode);
    // The relative's summary for the current profile; the failure goes back.
    DbError SaveRTP(qint64 relativeId, double sharedCM, qint64 segments);
    // Reads the copied shared-matches page into the key, the name and the ICW list.
    bool CopyPaste();

    void SourceList_Change();
    void RelativeKey_TextChange();
    void btnCaps_Action();
    void btnNew_MouseUp();
    void btnClose_MouseUp();
    void btnSave_MouseUp() { SaveRelativeData(); }
    // The list's right-click menu, built anew each time; its items carry their text as data.
    void ICWListbox_ConstructContextualMenu(QMenu* menu);
    bool ICWListbox_ContextualMenuAction(const QString& item);
    bool ICWListbox_CellClick(int row, int column);
    void ICWListbox_CellAction(int row, int column);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Event_Open();
    // Empty, editable fields and an empty list: the state of a relative not yet stored.
    void clearForNewRelative();
    void addRow(const QStringList& cells);
    void setSaving(bool saving);
    // The settled write of the relative and its key, run inside the save's transaction.
    std::function<DbError()> m_storeKey;

    RectangleShape* m_Rectangle13 = nullptr;
    RectangleShape* m_Rectangle1 = nullptr;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
    CustomTextField* m_RelativeName = nullptr;
    CustomPopupMenu* m_SourceList = nullptr;
    CustomButton* m_btnNew = nullptr;
    QLineEdit* m_RelativeKey = nullptr;
    QLineEdit* m_TotalCMS = nullptr;
    QLineEdit* m_NumSegments = nullptr;
    CustomCheckBox* m_btnCaps = nullptr;
    QStandardItemModel* m_rows = nullptr;
    QTableView* m_ICWListbox = nullptr;
    QLabel* m_RelativeId = nullptr;
    CustomButton* m_btnSave = nullptr;
    CustomButton* m_btnClose = nullptr;
    // Set while a save runs: nothing may close the window or start a second save.
    bool m_saving = false;
    // Set when the page reader wrote the name field: its name then goes into the key row.
    bool m_nameFromPage = false;
};
