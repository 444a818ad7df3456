#pragma once

#include <QStringList>
#include <QWidget>

class CustomButton;
class CustomPopupMenu;
class CustomTextField;
class QLabel;
class QPushButton;
class RectangleShape;
class ResizeMyControls;

// The e-mail addresses of the relative shown on the Relative page, with one family-tree
// link and one DNA-profile link (of the current profile), each for a data source chosen
// beside it.
class LinkControl : public QWidget
{
    Q_OBJECT

public:
    explicit LinkControl(QWidget* parent = nullptr);

    // Set only by the user's edits of the fields.
    bool ProfileLinkChanged = false;
    bool FTChanged = false;
    qint64 RelativeId = -1;
    // True only while SetFTLink or SetProfileLink selects a popup row itself.
    bool IgnoreSelection = false;
    // The source of the link each field shows (the popup's selected row tag); -1 for none.
    qint64 LastFTCode = -1;
    qint64 LastProfileCode = -1;
    // The addresses as stored: while privacy is on, the field shows a disguised form, and
    // this is what is saved and searched unless the user edited the field.
    QString StoredEmail;
    bool EmailEdited = false;

    RectangleShape* Rectangle13() const { return m_Rectangle13; }
    QLabel* RelativeName7() const { return m_RelativeName7; }
    CustomTextField* Email() const { return m_Email; }
    QPushButton* btnSearch2() const { return m_btnSearch2; }
    CustomButton* btnEmail() const { return m_btnEmail; }
    QLabel* RelativeName6() const { return m_RelativeName6; }
    QLabel* RelativeName8() const { return m_RelativeName8; }
    CustomTextField* FamilyTree() const { return m_FamilyTree; }
    CustomPopupMenu* FTSourceList() const { return m_FTSourceList; }
    CustomButton* btnFamilyTree() const { return m_btnFamilyTree; }
    QLabel* RelativeName5() const { return m_RelativeName5; }
    QLabel* RelativeName9() const { return m_RelativeName9; }
    CustomTextField* TestingProfile() const { return m_TestingProfile; }
    CustomPopupMenu* ProfileSourceList() const { return m_ProfileSourceList; }
    CustomButton* btnProfile() const { return m_btnProfile; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }

    // Stores the tree link under the selected source; with showMessage says so. False
    // when nothing was stored (no source, no relative, or a reported failure).
    bool SaveTreeLink(bool showMessage);
    bool SaveProfileLink(bool showMessage);
    void SetFTLink(qint64 sourceCode, qint64 relativeId);
    void SetProfileLink(qint64 sourceCode, qint64 relativeId, qint64 profileId);
    void LoadRelativeLinks(qint64 relativeId, bool convertedLinks);
    void LoadSources();
    void ClearLinkControl();
    // Shows the relative's addresses (the stored text; the field shows it filtered).
    void ShowEmail(const QString& stored);
    // The addresses to save or search: the field's text once the user edited it, else
    // the stored text.
    QString EmailValue() const;

    // The right-click menus, item texts in order ("-" a separator), and their commands.
    static QStringList TestingProfile_ConstructContextualMenu();
    static QStringList FamilyTree_ConstructContextualMenu();
    static QStringList Email_ConstructContextualMenu();
    bool TestingProfile_ContextualMenuAction(const QString& item);
    bool FamilyTree_ContextualMenuAction(const QString& item);
    bool Email_ContextualMenuAction(const QString& item);
    // `key` is the released key as text ("\r" for Return, "\"" for a double quote).
    void TestingProfile_KeyUp(const QString& key);
    void FamilyTree_KeyUp(const QString& key);
    void Email_KeyUp(const QString& key);
    void ProfileSourceList_Change();
    void FTSourceList_Change();
    void btnEmail_MouseUp();
    void btnProfile_MouseUp();
    void btnFamilyTree_MouseUp();
    void btnSearch2_Action();

    // The pages of the testing companies opened for an id instead of a web address; every
    // inserted part is percent-encoded.
    enum class CompanyPage { M23Match, M23Profile, ArchivedMatch };
    static QString CompanyPageAddress(CompanyPage page, const QString& id, const QString& testId = QString());
    // The "mailto:" address of "Send Email": the addresses, the subject "DNA Match with "
    // and the name, and the letter ("~" a line break) as body, each part percent-encoded.
    static QString MatchEmailLink(const QString& addresses, const QString& relativeName, const QString& letter);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMenu(CustomTextField* field, const QStringList& items);
    bool storePendingTreeLink();
    bool storePendingProfileLink();
    qint64 selectedTag(const CustomPopupMenu* popup) const;

    RectangleShape* m_Rectangle13 = nullptr;
    QLabel* m_RelativeName7 = nullptr;
    CustomTextField* m_Email = nullptr;
    QPushButton* m_btnSearch2 = nullptr;
    CustomButton* m_btnEmail = nullptr;
    QLabel* m_RelativeName6 = nullptr;
    QLabel* m_RelativeName8 = nullptr;
    CustomTextField* m_FamilyTree = nullptr;
    CustomPopupMenu* m_FTSourceList = nullptr;
    CustomButton* m_btnFamilyTree = nullptr;
    QLabel* m_RelativeName5 = nullptr;
    QLabel* m_RelativeName9 = nullptr;
    CustomTextField* m_TestingProfile = nullptr;
    CustomPopupMenu* m_ProfileSourceList = nullptr;
    CustomButton* m_btnProfile = nullptr;
    ResizeMyControls* m_kit = nullptr;
};
