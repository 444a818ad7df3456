// Page tabs, page switching, the profile selector and the current profile.
#include "ui/Main.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/ancestors/AncestorContainer.h"
#include "pages/options/OptionsContainer.h"
#include "pages/profiles/ProfileContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/SegmentContainer.h"
#include "pages/segments/SegmentMapContainer.h"
#include "shared/Globals.h"
#include "shared/TextFunctions.h"
#include "shared/WritesFor.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

// --- tab clicks ---

void Main::btnProfiles_MouseUp(int, int)
{
    m_myPagePanel->SetValue(ProfilesIndex);
}

void Main::btnChrBrowser_MouseUp(int, int)
{
    m_myPagePanel->SetValue(MatchIndex);
}

void Main::btnRelativeList_MouseUp(int, int)
{
    ShowRelativeList();
}

void Main::btnAncestors_MouseUp(int, int)
{
    // An open confirmation report is brought forward instead of switching pages.
    if (QWidget* report = app().ConfirmAncestorsWindow) {
        report->show();
        report->raise();
        report->activateWindow();
        return;
    }
    m_myPagePanel->SetValue(AncestorsIndex);
}

void Main::btnSegmentMap_MouseUp(int, int)
{
    m_myPagePanel->SetValue(SegmentsIndex);
}

void Main::btnOptions_MouseUp(int, int)
{
    m_myPagePanel->SetValue(OptionsIndex);
}

void Main::btnHelp_MouseUp(int, int)
{
    m_myPagePanel->SetValue(AboutIndex);
}

void Main::btnRelativeDetail_MouseUp(int, int)
{
    m_myPagePanel->SetValue(RelativeIndex);
}

// --- page switching ---

void Main::notifyPage(int page, bool profileChange)
{
    const QString what = profileChange ? QStringLiteral("OnProfileChange") : QStringLiteral("OnPageChange");
    // A page's reads on a disk that stalls take as long as the disk makes them: the window
    // keeps painting and answering meanwhile, and the read gives way to a close or another
    // page asked for; the page still on show afterwards is read again.
    const Yield::ReadsAside reads(m_myPagePanel->Page(page), [this, page, profileChange] {
        if (m_myPagePanel->Value() == page && !app().quitRequested())
            notifyPage(page, profileChange);
    });
    switch (page) {
    case ProfilesIndex:
        profileChange ? m_ProfilePage->OnProfileChange() : m_ProfilePage->OnPageChange();
        break;
    case MatchIndex:
        profileChange ? m_MatchPage->OnProfileChange() : m_MatchPage->OnPageChange();
        break;
    case RelativeIndex:
        profileChange ? m_RelativePage->OnProfileChange() : m_RelativePage->OnPageChange();
        break;
    case AncestorsIndex:
        profileChange ? m_AncestorPage->OnProfileChange() : m_AncestorPage->OnPageChange();
        break;
    case SegmentsIndex:
        profileChange ? m_SegmentPage->OnProfileChange() : m_SegmentPage->OnPageChange();
        break;
    case OptionsIndex:
        profileChange ? m_OptionsPage->OnProfileChange() : m_OptionsPage->OnPageChange();
        break;
    case RelativeListIndex:
        profileChange ? m_DetailedList->OnProfileChange() : m_DetailedList->OnPageChange();
        break;
    default:
        return; // the About page is never told
    }
    Q_EMIT PageNotified(page, what);
}

void Main::myPagePanel_Change()
{
    App& a = app();
    // The profile form's unsaved edits are settled first; staying keeps the Profiles page
    // on show, as it was, with nothing told.
    if (!m_ProfilePage->CheckForChange()) {
        if (m_myPagePanel->Value() != ProfilesIndex) {
            const QSignalBlocker quiet(m_myPagePanel);
            m_myPagePanel->SetValue(ProfilesIndex);
        }
        return;
    }
    a.SetPointer(App::Pointer::Wait);
    m_ChrMap->hide();
    // The Relative page's edits are settled as it is left; a switch between other pages asks
    // nothing about edits that already had their answer (kept after a save that failed).
    if (std::exchange(m_shownPage, m_myPagePanel->Value()) == RelativeIndex)
        m_RelativePage->CheckForChange(false);
    // Each step reads the selected page anew: a page told below may switch again.
    a.Options->OpeningPage = m_myPagePanel->Value();
    for (CustomTab* tab : std::as_const(TabBar))
        tab->setFillColor(a.ColorLightGrey);
    if (CustomTab* current = TabBar.value(m_myPagePanel->Value()))
        current->setFillColor(a.ColorGrid);
    QList<QWidget*> captions;
    for (CustomTab* tab : std::as_const(TabBar))
        captions << tab->findChild<CustomLabelAction*>(QString(), Qt::FindDirectChildrenOnly);
    PageTab::MarkCurrent(captions, m_myPagePanel->Value());
    notifyPage(m_myPagePanel->Value(), false);
    LastPage = m_myPagePanel->Value();
    a.Options->OpeningPage = m_myPagePanel->Value();
    a.SetPointer(App::Pointer::Finger);
}

void Main::ShowRelativeList()
{
    m_myPagePanel->SetValue(RelativeListIndex);
    if (m_RelativePage->RelativeId >= 0)
        m_DetailedList->RefreshRelativeRow(m_RelativePage->RelativeId, m_RelativePage->RelativeRecord.get());
}

// --- the profile selector and the current profile ---

void Main::LoadProfileNames()
{
    // The loop yields; a second fill while one runs is left to the first.
    if (m_loadingProfiles)
        return;
    m_loadingProfiles = true;
    struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_loadingProfiles};

    App& a = app();
    m_myProfile->RemoveAllRows();
    m_myProfile->setEnabled(false);
    ProfileIds.clear();
    if (!a.isConnected)
        return;
    QueryResult listed = a.Query(QStringLiteral("SELECT * FROM Profiles Order By Profile_Order, Id"));
    if (listed.failed())
        return;
    if (!listed.hasRows()) {
        // Every profile is gone: none can stay current.
        CurrentProfile.reset();
        return;
    }
    RowSet& rows = *listed.rows;
    // The upkeep of each profile writes into the file its row was read from: another one
    // opened while the loop yields ends the listing (the opening lists its own profiles).
    const WritesFor listedFrom;
    try {
        for (; !rows.eof(); rows.next()) {
            const qint64 id = rows.integer(QStringLiteral("Id"));
            m_myProfile->AddRow(Globals::ToPrivitizedName(rows.text(QStringLiteral("Name"))), id);
            ProfileIds << id;
            m_myProfile->setEnabled(true);
            UpgradeProfileKeys(rows);
            FixProfileRelatives(id);
            Yield::maybe();
            if (!listedFrom.connectionHolds()) {
                // The listing of the file opened meanwhile was left to this one: it starts
                // over there.
                m_loadingProfiles = false;
                return LoadProfileNames();
            }
        }
    } catch (const DbException& e) {
        if (!Globals::ToldAsDamage(e.error))
            Globals::ShowMsg(this, QStringLiteral("Error: ") + e.error.message, QString());
        return;
    }
    // A current profile that is not listed (deleted meanwhile) gives way to the first one.
    if (!CurrentProfile || CurrentProfile->Id < 1 || !ProfileIds.contains(CurrentProfile->Id)) {
        CurrentProfile.reset();
        SetCurrentProfile(ProfileIds.first());
    }
    if (CurrentProfile)
        SetProfile(CurrentProfile->Id);
}

void Main::SetProfile(qint64 profileId)
{
    for (int i = 0; i < ProfileIds.size(); ++i) {
        if (ProfileIds.at(i) == profileId) {
            m_myProfile->SetListIndex(i);
            return;
        }
    }
}

void Main::SetCurrentProfile(qint64 profileId)
{
    if (profileId < 1)
        return;
    App& a = app();
    auto row = a.GetData(QStringLiteral("SELECT * FROM Profiles WHERE Id = ?"), {profileId});
    if (!row)
        return;
    Profile p;
    p.Id = row->integer(QStringLiteral("Id"));
    p.ProfileName = row->text(QStringLiteral("Name"));
    p.RelativeId = row->isNull(QStringLiteral("RelativeId")) ? -1 : row->integer(QStringLiteral("RelativeId"));
    row.reset();
    auto keys = a.GetData(QStringLiteral("Select * from ProfileKeys where ProfileId = ? Order By Id"), {p.Id});
    for (; keys && !keys->eof(); keys->next()) {
        p.ProfileKeys << ProfileKey{keys->integer(QStringLiteral("Id")), keys->integer(QStringLiteral("ProfileId")),
                                    keys->text(QStringLiteral("ProfileKey")), keys->text(QStringLiteral("SourceName"))};
    }
    CurrentProfile = std::move(p);
    m_SegmentPage->CurrentGroup.clear();
}

void Main::OnProfileChange()
{
    const int row = m_myProfile->ListIndex();
    const QVariant tag = row >= 0 ? m_myProfile->RowTag(row) : QVariant();
    const qint64 wanted = tag.isValid() ? tag.toLongLong() : -1;
    if (CurrentProfile && CurrentProfile->Id == wanted)
        return;
    // The Relative page's pending edits belong to the profile they were made under.
    m_RelativePage->CheckForChange(false);
    // The selected row already names the wanted profile; selecting it again would only
    // raise the change once more.
    SetCurrentProfile(wanted);
    LastPage = -1;
}

void Main::myProfile_Change()
{
    // Another profile chosen while the profile form holds unsaved edits: they are settled
    // as every other way off the form settles them; staying keeps the profile and the text.
    const auto chosen = [this] {
        const int row = m_myProfile->ListIndex();
        const QVariant tag = row >= 0 ? m_myProfile->RowTag(row) : QVariant();
        return tag.isValid() ? tag.toLongLong() : qint64(-1);
    };
    const qint64 wanted = chosen();
    if (CurrentProfile && wanted >= 0 && wanted != CurrentProfile->Id && m_ProfilePage->hasUnsavedEdits()) {
        if (!m_ProfilePage->CheckForChange()) {
            const QSignalBlocker quiet(m_myProfile);
            m_myProfile->setCurrentIndex(static_cast<int>(ProfileIds.indexOf(CurrentProfile->Id)));
            return;
        }
        // A save lists the profiles again, the selector back on the current one: the profile
        // chosen is chosen again, which brings this change anew.
        if (chosen() != wanted) {
            SetProfile(wanted);
            return;
        }
    }
    OnProfileChange();
    notifyPage(MatchIndex, true);
    notifyPage(RelativeListIndex, true);
    notifyPage(OptionsIndex, true);
    notifyPage(RelativeIndex, true);
    notifyPage(AncestorsIndex, true);
    // A Segments page off screen is redrawn when it is next shown.
    if (m_myPagePanel->Value() == SegmentsIndex)
        notifyPage(SegmentsIndex, true);
}
