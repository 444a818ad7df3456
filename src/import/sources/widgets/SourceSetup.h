#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

class CustomButton;
class CustomCheckBox;
class CustomLabelAction;
class CustomPopupMenu;
class CustomTextField;
class QLabel;
class QLineEdit;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class RectangleShape;
class ResizeMyControls;

// The data-source and provider set-up panel: edits one stored source at a time (or a new
// one), keeps the providers that head the Import menu, and removes either. The stored
// work itself is in SourceStore; the panel reads its controls, asks and tells.
class SourceSetup : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 484;
    static constexpr int DesignHeight = 560;

    explicit SourceSetup(QWidget* parent = nullptr);

    // The code of the stored source the form shows; -1 for none or a new source.
    qint64 SourceCode = -1;

    RectangleShape* RoundRectangle1() const { return m_RoundRectangle1; }
    QLabel* Label11() const { return m_Label11; }
    CustomLabelAction* CustomLabelAction1() const { return m_CustomLabelAction1; }
    CustomTextField* Shortname() const { return m_Shortname; }
    CustomTextField* SourceName() const { return m_SourceName; }
    CustomPopupMenu* SourceList() const { return m_SourceList; }
    QLabel* Label9() const { return m_Label9; }
    QTableView* ProfileLocation() const { return m_ProfileLocation; }
    QTableView* DataType() const { return m_DataType; }
    QTableView* InputType() const { return m_InputType; }
    CustomCheckBox* IncludeRelativeData() const { return m_IncludeRelativeData; }
    CustomCheckBox* DivideBasePairs() const { return m_DivideBasePairs; }
    CustomButton* btnSave() const { return m_btnSave; }
    CustomLabelAction* SetColor() const { return m_SetColor; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }
    QLabel* Label10() const { return m_Label10; }
    RectangleShape* RoundRectangle2() const { return m_RoundRectangle2; }
    CustomLabelAction* CustomLabelAction2() const { return m_CustomLabelAction2; }
    CustomButton* btnAdd() const { return m_btnAdd; }
    QLineEdit* ProviderName() const { return m_ProviderName; }
    QLabel* Label12() const { return m_Label12; }
    RectangleShape* RoundRectangle3() const { return m_RoundRectangle3; }
    CustomPopupMenu* DeleteProvider() const { return m_DeleteProvider; }
    CustomPopupMenu* DeleteSource() const { return m_DeleteSource; }
    QLabel* Label13() const { return m_Label13; }

    // The colour of the source being edited: the text colour of SetColor.
    QColor SourceColor() const;
    void SetSourceColor(const QColor& color);
    // Whether the check list's row is ticked; sets a tick as the program (no handler runs).
    static bool IsTicked(const QTableView* list, int row);
    void SetTicked(QTableView* list, int row, bool ticked);
    // The ticked row texts of a check list, top to bottom, joined by ";".
    static QString TickedValue(const QTableView* list);

    // Fills the removal popup with the providers not preloaded, after writing the list
    // to the table and reading it back.
    void LoadProviders();
    // Reloads App::SourceList, refills both source popups, selects the row position that
    // was selected again (showing that row) and tells the other pages.
    void LoadSources();
    // Which form controls take input, and where the focus goes.
    void SourceEnable(bool locked, bool isNew);
    // Clears the form; SourceCode becomes -1.
    void ResetForm();

    // The handlers of the controls.
    void CustomLabelAction1_MouseUp(int x, int y);
    void CustomLabelAction2_MouseUp(int x, int y);
    void Shortname_KeyUp(int key);
    void SourceName_KeyUp(int key);
    void SourceList_Change();
    void DataType_CellAction(int row, int column);
    void ProfileLocation_CellAction(int row, int column);
    void btnSave_MouseUp(int x, int y);
    void SetColor_MouseUp(int x, int y);
    void btnAdd_MouseUp(int x, int y);
    void ProviderName_KeyUp(int key);
    void DeleteProvider_Change();
    void DeleteSource_Change();

    // Records the design size as the base of the resizing kit; runs once, when the panel
    // is first shown.
    void Open();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* checkList(QWidget* parent, const char* name, const QRect& place, const QString& heading,
                          const QStringList& rows);
    void tickFrom(QTableView* list, const QString& stored);
    void checkListChanged(QTableView* list, QStandardItem* item);
    // Adds the provider of the field: true when it was stored.
    bool addProvider(const QString& name);
    void tell(const QString& message);
    void refreshTemplates();

    RectangleShape* m_RoundRectangle1 = nullptr;
    QLabel* m_Label11 = nullptr;
    CustomLabelAction* m_CustomLabelAction1 = nullptr;
    CustomTextField* m_Shortname = nullptr;
    CustomTextField* m_SourceName = nullptr;
    CustomPopupMenu* m_SourceList = nullptr;
    QLabel* m_Label9 = nullptr;
    QTableView* m_ProfileLocation = nullptr;
    QTableView* m_DataType = nullptr;
    QTableView* m_InputType = nullptr;
    CustomCheckBox* m_IncludeRelativeData = nullptr;
    CustomCheckBox* m_DivideBasePairs = nullptr;
    CustomButton* m_btnSave = nullptr;
    CustomLabelAction* m_SetColor = nullptr;
    ResizeMyControls* m_kit = nullptr;
    QLabel* m_Label10 = nullptr;
    RectangleShape* m_RoundRectangle2 = nullptr;
    CustomLabelAction* m_CustomLabelAction2 = nullptr;
    CustomButton* m_btnAdd = nullptr;
    QLineEdit* m_ProviderName = nullptr;
    QLabel* m_Label12 = nullptr;
    RectangleShape* m_RoundRectangle3 = nullptr;
    CustomPopupMenu* m_DeleteProvider = nullptr;
    CustomPopupMenu* m_DeleteSource = nullptr;
    QLabel* m_Label13 = nullptr;

    bool m_opened = false;
    // Ticks set by the program run no handler of a user's tick.
    bool m_programTicks = false;
    // A removal asks and then works; a second choice meanwhile is ignored.
    bool m_busy = false;
};
