#pragma once

#include "import/trees/GedcomImport.h"
#include "gate/Yield.h"

#include <QDialog>

class CustomButton;
class CustomTextField;
class QLabel;
class QStandardItemModel;
class QTableView;
class RectangleShape;
class ResizeMyControls;
class PersonListModel;

// "Import Gedcom Ancestors": a GEDCOM file becomes the pedigree of one profile. The window
// asks for the file as it opens, lists every person of it, and "Load Ancestors" replaces
// the chosen profile's pedigree with the chosen person's ancestors.
class NewGedcomImport : public QDialog
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 600;
    static constexpr int DesignHeight = 446;

    explicit NewGedcomImport(QWidget* parent = nullptr);
    ~NewGedcomImport() override;

    ResizeMyControls* ResizeMyControls1() const { return m_ResizeMyControls1; }
    RectangleShape* ContentsBlock() const { return m_ContentsBlock; }
    QLabel* Label1() const { return m_Label1; }
    QTableView* AncestorList() const { return m_AncestorList; }
    QTableView* Profile_Listbox() const { return m_Profile_Listbox; }
    CustomButton* btnSaveAncestors() const { return m_btnSaveAncestors; }
    CustomTextField* NameSearch() const { return m_NameSearch; }
    CustomButton* btnLoadGedcom() const { return m_btnLoadGedcom; }
    CustomButton* btnOkay() const { return m_btnOkay; }

    void Event_Open();
    void Profile_Listbox_Open();
    // Asks for a file and reads it into a new working database; a refused file keeps the
    // earlier one.
    void LoadGedcom();
    void LoadAncestors();
    void NameSearch_KeyUp(int key);
    void EnableButton();
    void btnLoadGedcom_MouseUp();
    void btnSaveAncestors_MouseUp();
    void btnOkay_MouseUp();
    void DisableWindow();
    void EnableWindow();

    // The widget-free work: the working database, the reader and the save road.
    GedcomImport& Work() { return m_work; }
    qint64 pId = -1;
    qint64 aId = -1;
    bool MadeAChange = false;

    // Escape and the close box take the close road too.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Event_Close();
    void fitColumns();

    GedcomImport m_work;
    bool m_busy = false;
    // Where the user was in the main window as a save disabled it: back before this window
    // closes over it, so its close lands the keyboard there once (this window's own place is
    // the save's, given back as every command's is).
    Yield::Place m_mainPlace;
    bool m_closed = false;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
    RectangleShape* m_ContentsBlock = nullptr;
    QLabel* m_Label1 = nullptr;
    QTableView* m_AncestorList = nullptr;
    PersonListModel* m_people = nullptr;
    QTableView* m_Profile_Listbox = nullptr;
    QStandardItemModel* m_profiles = nullptr;
    CustomButton* m_btnSaveAncestors = nullptr;
    CustomTextField* m_NameSearch = nullptr;
    CustomButton* m_btnLoadGedcom = nullptr;
    CustomButton* m_btnOkay = nullptr;
};
