#pragma once

#include <QDialog>
#include <QSize>
#include <QVector>

class CustomButton;
class CustomRadioButton;
class QLabel;
class QLineEdit;
class ResizeMyControls;

// The advanced relative search window, made new for each opening and shown modally: up to
// fourteen fields of ";"-separated terms, any or all of them, and the relatives found
// listed in the Relatives list.
class AdvanceSearch : public QDialog
{
    Q_OBJECT

public:
    explicit AdvanceSearch(QWidget* parent = nullptr);

    // Runs the search plan and fills the Relatives list with the relatives found (listed
    // without a shared-cM limit; the list's side filter applies), sorted as the list is.
    void LoadSearchResults();
    // The ids the search plan finds for the window's fields and choice, in result order.
    QVector<qint64> FoundIds() const;
    void btnSearch_MouseUp(int x = 0, int y = 0);
    void Event_Open();
    // The window's size for a main-window scale: the design size scaled, or the design size
    // itself when a scaled side would be 100 or less.
    static QSize OpeningSize(float ratio);

    QLabel* Label1() const { return m_Label1; }
    QLabel* Label14() const { return m_Label14; }
    CustomRadioButton* btnAll() const { return m_btnAll; }
    CustomRadioButton* btnAny() const { return m_btnAny; }
    CustomButton* btnSearch() const { return m_btnSearch; }
    CustomButton* btnClose() const { return m_btnClose; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }
    QLineEdit* NameList() const { return m_fields.at(0); }
    QLineEdit* EmailList() const { return m_fields.at(1); }
    QLineEdit* SurnameList() const { return m_fields.at(2); }
    QLineEdit* AncestorList() const { return m_fields.at(3); }
    QLineEdit* MatchKeyList() const { return m_fields.at(4); }
    QLineEdit* ContactList() const { return m_fields.at(5); }
    QLineEdit* MRCANotesList() const { return m_fields.at(6); }
    QLineEdit* ResearchNotesList() const { return m_fields.at(7); }
    QLineEdit* FamilyLocationList() const { return m_fields.at(8); }
    QLineEdit* GroupNameList() const { return m_fields.at(9); }
    QLineEdit* MaternalHaploList() const { return m_fields.at(10); }
    QLineEdit* PaternalHaploList() const { return m_fields.at(11); }
    QLineEdit* AhnentafelName() const { return m_fields.at(12); }
    QLineEdit* AhnentafelLocation() const { return m_fields.at(13); }
    // The fourteen fields in their order on the window.
    const QVector<QLineEdit*>& Fields() const { return m_fields; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_Label1 = nullptr;
    QLabel* m_Label14 = nullptr;
    CustomRadioButton* m_btnAll = nullptr;
    CustomRadioButton* m_btnAny = nullptr;
    CustomButton* m_btnSearch = nullptr;
    CustomButton* m_btnClose = nullptr;
    ResizeMyControls* m_kit = nullptr;
    QVector<QLineEdit*> m_fields;
    bool m_opened = false;
};
