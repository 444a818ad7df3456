#pragma once

#include <QDialog>

class CustomButton;
class CustomTextField;
class QLabel;
class QMenu;
class QStandardItemModel;
class QTableView;
class RectangleShape;
class ResizeMyControls;

// "Update Alternate Surname Spellings": the surname map by standard surname, with the
// spellings that stand for each; every change goes to table Surnames at once.
class UpdateSurnames : public QDialog
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 700;
    static constexpr int DesignHeight = 462;

    explicit UpdateSurnames(QWidget* parent = nullptr);

    RectangleShape* Rectangle2() const { return m_Rectangle2; }
    QLabel* Label2() const { return m_Label2; }
    QTableView* SurnameList() const { return m_SurnameList; }
    QStandardItemModel* SurnameRows() const { return m_rows; }
    CustomTextField* NewSurname() const { return m_NewSurname; }
    CustomButton* btnAdd() const { return m_btnAdd; }
    CustomButton* btnClose() const { return m_btnClose; }

    // Sizes the window at the main window's scale and fills the list.
    void Event_Open();
    // Refills the list from the surname map.
    void LoadMySurnames();
    void btnAdd_MouseUp();
    void btnClose_MouseUp();
    void NewSurname_KeyUp(const QString& key);
    // Stores a finished cell edit.
    void SurnameList_CellAction(int row, int column);
    bool SurnameList_ConstructContextualMenu(QMenu* menu);
    bool SurnameList_ContextualMenuAction(const QString& command);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int selectedRow() const;
    void scrollToRow(int row);
    int rowOf(const QString& standard, bool last) const;

    RectangleShape* m_Rectangle2 = nullptr;
    QLabel* m_Label2 = nullptr;
    QTableView* m_SurnameList = nullptr;
    QStandardItemModel* m_rows = nullptr;
    CustomTextField* m_NewSurname = nullptr;
    CustomButton* m_btnAdd = nullptr;
    CustomButton* m_btnClose = nullptr;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
    bool m_filling = false;
    bool m_fromEditor = false;
};
