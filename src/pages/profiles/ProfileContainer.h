#pragma once

#include "ui/ShownPage.h"

#include <QPoint>
#include <QString>
#include <QWidget>

class CustomButton;
class CustomPopupMenu;
class CustomTextField;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
class QTextEdit;
class RectangleShape;
class ResizeMyControls;

// Page 1, the Profiles page: the tested people in the user's order, the form of one of
// them with its kit keys per source, and the imports recorded for it.
class ProfileContainer : public QWidget, public ShownPage
{
    Q_OBJECT

public:
    explicit ProfileContainer(QWidget* parent = nullptr);

    qint64 ProfileId = -1;
    qint64 RelativeId = -1;

    void OnProfileChange();
    // The page is shown: clears the form and reloads the profile and source lists.
    void OnPageChange();
    // What the page shows again after a copy of the database: the profile chosen in the
    // Profile List.
    std::function<void()> ShownNow() override;
    // The profiles in their order; the form's profile is selected again when listed,
    // which loads it.
    void LoadProfileList();
    // Empties the form for a new profile and disables the centre panel.
    void ClearForm();
    // Loads the profile selected in the list into the form, with its keys and history.
    void LoadProfile();
    void LoadProfileKeys();
    void LoadSources();
    // Writes the form into the profile's row (a new row when there is none) and makes
    // sure the profile person has a relative record; "Profile updated" after an update
    // when confirm is set.
    // False when nothing could be written (reported).
    bool SaveProfile(bool confirm);
    // The profile person's relative record, found through the listed keys or stored;
    // -1 when none could be found or stored.
    qint64 CreateProfileRelative();
    // Moves the selected profile to the row (clamped to the list) and renumbers them all.
    void MoveProfile(qint64 target);

    // True while the name, short name or comments differ from what the form was loaded or
    // saved with.
    bool hasUnsavedEdits() const;
    // Settles the form's unsaved edits before it is left, as the Relative page does: asks,
    // then saves them (as the Save Profile button does) or drops them, the form showing the
    // stored profile again. False when the user chose to stay, or the edits could not be
    // saved; the form is then left as it is.
    bool CheckForChange();
    // The form's text is let go without a question (another database is being opened).
    void ForgetEdits();

    // Gives a relative one more key of a source, marked new and primary. Nothing happens for
    // an empty key, a relative id of -1 or one without a Relatives row, or a key that some
    // relative already holds for that source.
    void AddMatchKeys(qint64 relativeId, qint64 sourceCode, const QString& key);

    // Commands behind the controls.
    void btnAdd_MouseUp(int x = 0, int y = 0);
    void btnSave_MouseUp(int x = 0, int y = 0);
    void btnSaveKey_MouseUp(int x = 0, int y = 0);
    void btnDelete_MouseUp(int x = 0, int y = 0);
    void SourceList_Change();
    void Profile_Listbox_Change();
    void Profile_Listbox_DoubleClick();

    // Right-click menus, built when they open for a click at `at` (viewport coordinates):
    // null when none is offered. The actions are dispatched on their data() text; each
    // returns true when the command ran.
    QMenu* Profile_Listbox_ConstructContextualMenu(const QPoint& at);
    bool Profile_Listbox_ContextualMenuAction(const QString& command);
    QMenu* ProfileKeyList_ConstructContextualMenu(const QPoint& at);
    bool ProfileKeyList_ContextualMenuAction(const QString& command);
    QMenu* ImportListbox_ConstructContextualMenu(const QPoint& at);
    bool ImportListbox_ContextualMenuAction(const QString& command);

    // The page's controls.
    RectangleShape* Rectangle1() const { return m_Rectangle1; }
    QLabel* Label13() const { return m_Label13; }
    QTableView* Profile_Listbox() const { return m_Profile_Listbox; }
    CustomButton* btnDelete() const { return m_btnDelete; }
    CustomButton* btnAdd() const { return m_btnAdd; }
    RectangleShape* ProfileGroupBox() const { return m_ProfileGroupBox; }
    RectangleShape* Rectangle3() const { return m_Rectangle3; }
    QLabel* lblProfile() const { return m_lblProfile; }
    QLabel* Label16() const { return m_Label16; }
    CustomTextField* ProfileName() const { return m_ProfileName; }
    QLabel* Label17() const { return m_Label17; }
    CustomTextField* Initials() const { return m_Initials; }
    QLabel* Label14() const { return m_Label14; }
    QPlainTextEdit* pComments() const { return m_pComments; }
    CustomButton* btnSave() const { return m_btnSave; }
    RectangleShape* Rectangle19() const { return m_Rectangle19; }
    QLabel* Label15() const { return m_Label15; }
    QTextEdit* Desc() const { return m_Desc; }
    QTableView* ProfileKeyList() const { return m_ProfileKeyList; }
    CustomPopupMenu* SourceList() const { return m_SourceList; }
    CustomTextField* ProfileKey() const { return m_ProfileKey; }
    CustomButton* btnSaveKey() const { return m_btnSaveKey; }
    RectangleShape* Rectangle2() const { return m_Rectangle2; }
    QLabel* lblProfile9() const { return m_lblProfile9; }
    QTableView* ImportListbox() const { return m_ImportListbox; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Event_Open();
    void ProfileName_TextChange();
    void ProfileKey_TextChange();
    void ImportListbox_Open();
    void showMenu(QTableView* list, QMenu* menu, const QPoint& at, bool (ProfileContainer::*action)(const QString&));
    // The research-profile builder for the profile; the window comes with its own work,
    // so this does nothing yet.
    void OpenResearchProfileWindow(qint64 profileId);
    // Deletes the profile's rows in every per-profile table, all or nothing.
    bool DeleteProfileData(qint64 profileId);
    void fillImportList(qint64 profileId);
    void setStatus(const QString& text);
    // Whether the form holds what a stored profile needs; else tells the field that lacks it.
    bool formComplete();
    enum class Leave { Clean, Saved, Dropped, Stay };
    Leave settleEdits();
    // The form now shows what is stored: later edits are measured from here.
    void rememberForm();
    // The form's profile as stored (empty for one not stored yet), its edits dropped.
    void showStoredProfile();
    // Selects the form's profile in the list again without loading anything.
    void reselectShownProfile();

    ResizeMyControls* m_kit = nullptr;
    bool m_opened = false;
    bool m_busy = false;
    // The list's row chosen again after a copy reopened the database: the keyboard stays where
    // the user had it.
    bool m_reshowing = false;
    QString m_shownName;
    QString m_shownInitials;
    QString m_shownComments;

    RectangleShape* m_Rectangle1 = nullptr;
    QLabel* m_Label13 = nullptr;
    QTableView* m_Profile_Listbox = nullptr;
    QStandardItemModel* m_profiles = nullptr;
    CustomButton* m_btnDelete = nullptr;
    CustomButton* m_btnAdd = nullptr;
    RectangleShape* m_ProfileGroupBox = nullptr;
    RectangleShape* m_Rectangle3 = nullptr;
    QLabel* m_lblProfile = nullptr;
    QLabel* m_Label16 = nullptr;
    CustomTextField* m_ProfileName = nullptr;
    QLabel* m_Label17 = nullptr;
    CustomTextField* m_Initials = nullptr;
    QLabel* m_Label14 = nullptr;
    QPlainTextEdit* m_pComments = nullptr;
    CustomButton* m_btnSave = nullptr;
    RectangleShape* m_Rectangle19 = nullptr;
    QLabel* m_Label15 = nullptr;
    QTextEdit* m_Desc = nullptr;
    QTableView* m_ProfileKeyList = nullptr;
    QStandardItemModel* m_keys = nullptr;
    CustomPopupMenu* m_SourceList = nullptr;
    CustomTextField* m_ProfileKey = nullptr;
    CustomButton* m_btnSaveKey = nullptr;
    RectangleShape* m_Rectangle2 = nullptr;
    QLabel* m_lblProfile9 = nullptr;
    QTableView* m_ImportListbox = nullptr;
    QStandardItemModel* m_imports = nullptr;
};
