#include "RelativePageSupport.h"

#include "pages/relative/merge/MergeContainer.h"
#include "platform/ElidingStyle.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QTest>

namespace {

// --- research notes ---

class RelativeNotesTest : public RelativePageFixture
{
protected:
    NotesContainer* notes() const { return page()->RelativeResearch(); }
    qint64 pages(qint64 id = 1) { return count(QStringLiteral("SELECT count(*) FROM RelativeNotes WHERE RelativeId = ?"), {id}); }
    // Both dates get the same value, so a later DateUpdated > DateCreated proves that the row was
    // updated after it was inserted.
    void page_(qint64 id, const char* created, const char* text)
    {
        exec(QStringLiteral("INSERT INTO RelativeNotes (RelativeId, DateCreated, DateUpdated, Research_Notes) VALUES "
                            "(?, ?, ?, ?)"),
             {id, QLatin1String(created), QLatin1String(created), QLatin1String(text)});
    }
};

// Loading a relative without note pages creates one page from the trimmed text of the old column.
// The old column is emptied only if trimming left some text.
TEST_F(RelativeNotesTest, TheOldNotesColumnMovesIntoAFirstPage)
{
    struct Case
    {
        // Content of Relatives.Research_Notes before the load.
        const char* old;
        // Text expected both in the editor and in the new RelativeNotes row.
        const char* page;
        // What the old column must still hold after the load.
        const char* left;
        // Only the start of the title is compared, since a page with text has its date after the
        // bracket.
        const char* title;
    };
    // The first case trims to "old text" and clears the old column. Three blanks trim to nothing,
    // so the page is empty and the blanks stay where they were.
    const Case cases[] = {{"  old text \n", "old text", "", "Research Notes ("},
                          {"   ", "", "   ", "New Research Note"},
                          {"", "", "", "New Research Note"}};
    qint64 id = 1;
    for (const Case& c : cases) {
        // Each case uses a new relative, ids 1 to 3, so the single page counted below can only
        // come from this load.
        relative(id, QStringLiteral("R%1").arg(id), {{"Research_Notes", QLatin1String(c.old)}});
        page()->LoadRelativeRecord(id, -1);
        EXPECT_EQ(pages(id), 1) << c.old;
        EXPECT_EQ(notes()->MyNotes()->toPlainText(), QLatin1String(c.page));
        EXPECT_EQ(scalar(QStringLiteral("SELECT Research_Notes FROM RelativeNotes WHERE RelativeId = ?"), {id}),
                  QLatin1String(c.page));
        EXPECT_EQ(scalar(QStringLiteral("SELECT Research_Notes FROM Relatives WHERE Id = ?"), {id}), QLatin1String(c.left));
        EXPECT_TRUE(notes()->NotesTitle()->text().startsWith(QLatin1String(c.title)));
        // Moving the text is not an edit by the user, so nothing may be left pending.
        EXPECT_FALSE(notes()->hasDataChanged);
        ++id;
    }
    // A relative with pages: the old column is left alone.
    relative(9, QStringLiteral("Paged"), {{"Research_Notes", "stays"}});
    page_(9, "2024-01-01 10:00:00", "page");
    page()->LoadRelativeRecord(9, -1);
    EXPECT_EQ(pages(9), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Research_Notes FROM Relatives WHERE Id = 9")), QStringLiteral("stays"));

    // The merge panel's move keeps the text as stored, also an empty one.
    relative(10, QStringLiteral("Merged"), {{"Research_Notes", "  raw  "}});
    relative(11, QStringLiteral("Empty"));
    MergeContainer* merge = page()->MergeRelatives();
    // Unlike the load, this path does not trim: the blanks around "raw" survive, and the old
    // column is emptied as part of the call.
    EXPECT_EQ(merge->GetRelativeNote(10), QStringLiteral("  raw  "));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Research_Notes FROM Relatives WHERE Id = 10")), QString());
    EXPECT_TRUE(merge->ConvertNotes(11));
    EXPECT_EQ(pages(11), 1);
    // A second conversion finds the page made by the first. It still reports success but adds no
    // row.
    EXPECT_TRUE(merge->ConvertNotes(11));
    EXPECT_EQ(pages(11), 1);
}

TEST_F(RelativeNotesTest, StepsWrapAndEditsAreStoredOnTheWay)
{
    relative(1, QStringLiteral("Noted"));
    page_(1, "2024-01-01 10:00:00", "oldest");
    page_(1, "2024-02-01 10:00:00", "middle");
    page_(1, "2024-03-01 10:00:00", "newest");
    page()->LoadRelativeRecord(1, -1);
    NotesContainer* n = notes();
    // After a load the page with the latest date is shown, not the first one inserted.
    EXPECT_EQ(n->MyNotes()->toPlainText(), QStringLiteral("newest"));
    EXPECT_EQ(n->NotesTitle()->text(), QStringLiteral("Research Notes (2024-03-01 10:00:00)"));
    EXPECT_EQ(n->LastUpdate()->text(), QStringLiteral("Last updated on 2024-03-01 10:00:00"));
    struct Step
    {
        // A pointer to the handler lets the table mix the four buttons in one run.
        void (NotesContainer::*click)();
        const char* shown;
    };
    // Each step starts from the page the previous one left, so the order matters. From newest,
    // forward wraps to oldest and back wraps to newest again, then back reaches middle. btnGoBack1
    // goes on to oldest, and btnGoForward1 passes over middle straight to newest.
    const Step steps[] = {{&NotesContainer::btnGoForward_MouseUp, "oldest"},
                          {&NotesContainer::btnGoBack_MouseUp, "newest"},
                          {&NotesContainer::btnGoBack_MouseUp, "middle"},
                          {&NotesContainer::btnGoBack1_MouseUp, "oldest"},
                          {&NotesContainer::btnGoForward1_MouseUp, "newest"}};
    for (const Step& s : steps) {
        (n->*s.click)();
        EXPECT_EQ(n->MyNotes()->toPlainText(), QLatin1String(s.shown));
    }
    // The text is set without calling the key handler, so the step back has to notice the
    // difference by itself.
    n->MyNotes()->setPlainText(QStringLiteral("newest, edited"));
    n->btnGoBack_MouseUp();
    EXPECT_EQ(n->MyNotes()->toPlainText(), QStringLiteral("middle"));
    // The edit must land in the row of the page being left: DateCreated still identifies it, and
    // only DateUpdated has moved on.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeNotes WHERE Research_Notes = 'newest, edited' AND "
                                   "DateCreated = '2024-03-01 10:00:00' AND DateUpdated > DateCreated")),
              1);

    // The separator is appended to the text already there, and this alone counts as a pending
    // change.
    n->addNotes_MouseUp();
    EXPECT_TRUE(n->MyNotes()->toPlainText().endsWith(QStringLiteral("\n-----\n")));
    EXPECT_TRUE(n->hasDataChanged);

    n->MyNotes()->setPlainText(QStringLiteral("say \"hi\" and \"bye\""));
    // Typing a double quote converts the whole text, not just the last character, so all four
    // quotes become single ones.
    n->MyNotes_KeyUp(QStringLiteral("\""));
    EXPECT_EQ(n->MyNotes()->toPlainText(), QStringLiteral("say 'hi' and 'bye'"));
}

TEST_F(RelativeNotesTest, PagesAreAddedDeletedAndNeverLost)
{
    relative(1, QStringLiteral("Noted"));
    page()->LoadRelativeRecord(1, -1);
    NotesContainer* n = notes();
    // The load itself has already made the one empty page that the later counts build on.
    ASSERT_EQ(pages(), 1);
    // A new page is added even while the shown one is still empty: 1 + 2 gives 3.
    n->btnNewPage_MouseUp();
    n->btnNewPage_MouseUp();
    EXPECT_EQ(pages(), 3);
    EXPECT_EQ(n->NotesTitle()->text(), QStringLiteral("New Research Note"));
    EXPECT_EQ(n->NotesId, count(QStringLiteral("SELECT max(Id) FROM RelativeNotes"))) << "the newer page is shown";

    // The guard keeps the page it stored: a second save updates it, no copy appears.
    n->MyNotes()->setPlainText(QStringLiteral("first"));
    page()->btnSave_MouseUp();
    n->MyNotes()->setPlainText(QStringLiteral("second"));
    page()->btnSave_MouseUp();
    EXPECT_EQ(pages(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeNotes WHERE Research_Notes = 'second'")), 1);

    // The shown page went meanwhile: its text becomes a new page.
    exec(QStringLiteral("DELETE FROM RelativeNotes WHERE Id = ?"), {n->NotesId});
    n->MyNotes()->setPlainText(QStringLiteral("rescued"));
    EXPECT_TRUE(n->SaveNotes());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeNotes WHERE Research_Notes = 'rescued'")), 1);

    // Deleting every page leaves one new empty page.
    exec(QStringLiteral("DELETE FROM RelativeNotes WHERE Id <> ?"), {n->NotesId});
    // The answer has to be waiting before the click, because the delete goes through only after a
    // confirmation.
    dialogs.answers = {QStringLiteral("Yes")};
    n->btnDelete_MouseUp();
    EXPECT_EQ(pages(), 1);
    EXPECT_TRUE(n->MyNotes()->toPlainText().isEmpty());

    // A failed write is reported and keeps the text pending.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON RelativeNotes BEGIN SELECT RAISE(ABORT, 'no'); END"));
    n->MyNotes()->setPlainText(QStringLiteral("kept"));
    // A marker text: if the save announced success in the status line, it would be overwritten and
    // the last check would fail.
    main->Status()->setText(QStringLiteral("before"));
    page()->btnSave_MouseUp();
    EXPECT_TRUE(n->hasDataChanged);
    EXPECT_EQ(n->MyNotes()->toPlainText(), QStringLiteral("kept"));
    EXPECT_EQ(status(), QStringLiteral("before"));
}

// A copy of the database leaves the research-notes page shown, read from the database opened;
// a restored file without that page shows the newest.
TEST_F(RelativeNotesTest, ACopyKeepsThePageShown)
{
    relative(1, QStringLiteral("Noted"));
    page_(1, "2024-01-01 10:00:00", "oldest");
    page_(1, "2024-02-01 10:00:00", "middle");
    page_(1, "2024-03-01 10:00:00", "newest");
    showMain();
    page()->LoadRelativeRecord(1, -1);
    NotesContainer* n = notes();
    // Moves off the newest page, which a plain reload would show, so that keeping "middle" proves
    // the page was remembered.
    n->btnGoBack_MouseUp();
    ASSERT_EQ(n->MyNotes()->toPlainText(), QStringLiteral("middle"));
    const QString backup = dataFile(QStringLiteral("Notes_Backup.sqlite"));
    // The backup has to come first, as it writes the file that the restore then reads.
    for (void (Main::*command)() : {&Main::_BackupDatabase_Action, &Main::_RestoreDatabase_Action}) {
        ui.files = {backup};
        dialogs.files = {backup};
        (main.get()->*command)();
        // Lets work queued by the command finish before the page is checked.
        QApplication::processEvents();
        EXPECT_EQ(page()->RelativeId, 1);
        EXPECT_EQ(n->MyNotes()->toPlainText(), QStringLiteral("middle"));
    }
    // This fourth page is added after the backup, so the restored file has only three and no row
    // for the page shown.
    n->btnNewPage_MouseUp();
    ASSERT_EQ(pages(), 4);
    ui.files = {backup};
    dialogs.files = {backup};
    main->_RestoreDatabase_Action();
    QApplication::processEvents();
    EXPECT_EQ(pages(), 3);
    EXPECT_EQ(n->MyNotes()->toPlainText(), QStringLiteral("newest"));
}

// --- links ---

class RelativeLinksTest : public RelativePageFixture
{
protected:
    LinkControl* links() const { return page()->Links(); }
    // Links are filed under relative 1. The tests pass -1 as the profile for "Tree" links and a
    // real profile for "Profile" links.
    void link(qint64 profile, qint64 source, const char* url, const char* type)
    {
        exec(QStringLiteral("INSERT INTO RelativeLinks (ProfileId, RelativeId, Data_Source, The_URL, Type_URL) VALUES "
                            "(?, 1, ?, ?, ?)"),
             {profile, source, QLatin1String(url), QLatin1String(type)});
    }
    // Finds the row by the source code in its tag, because the position in the list need not equal
    // the code. Returns -1 if no row carries it.
    static int rowOf(CustomPopupMenu* popup, qint64 code)
    {
        for (int i = 0; i < popup->count(); ++i)
            if (popup->RowTag(i).isValid() && popup->RowTag(i).toLongLong() == code)
                return i;
        return -1;
    }
};

TEST_F(RelativeLinksTest, SourcesAndTheLinkShownPerSource)
{
    relative(1, QStringLiteral("Linked"), {{"Contact_Email", "a@x.org"}});
    // Two tree links compete: source 2 holds a plain id, source 3 a web address. Source 3 must
    // win, and its upper-case scheme shows that the test for a web address ignores case.
    link(-1, 2, "tree-id", "Tree");
    link(-1, 3, "HTTPS://tree.example.org/1", "Tree");
    link(Alice, 6, "profile-a", "Profile");
    // Belongs to another profile, so it must not be shown although its source code is lower than
    // that of Alice's link.
    link(Bob, 1, "profile-b", "Profile");
    page()->LoadRelativeRecord(1, -1);
    LinkControl* l = links();
    QStringList ft, profile;
    // One index reads both popups, so the comparison below covers the order of the sources as well
    // as their names.
    for (int i = 0; i < l->FTSourceList()->count(); ++i) {
        ft << l->FTSourceList()->itemText(i);
        profile << l->ProfileSourceList()->itemText(i);
        EXPECT_NE(l->FTSourceList()->RowTag(i).toLongLong(), 4);
    }
    EXPECT_EQ(ft, profile);
    EXPECT_TRUE(ft.contains(QStringLiteral("Other")));
    EXPECT_FALSE(ft.contains(QStringLiteral("Combined")));
    EXPECT_EQ(l->FamilyTree()->text(), QStringLiteral("HTTPS://tree.example.org/1")) << "a web address is preferred";
    EXPECT_EQ(l->LastFTCode, 3);
    EXPECT_EQ(l->TestingProfile()->text(), QStringLiteral("profile-a")) << "the current profile's link";
    EXPECT_EQ(l->LastProfileCode, 6);
    EXPECT_FALSE(l->FTChanged);
    EXPECT_FALSE(l->ProfileLinkChanged) << "shown links are no edits";
    EXPECT_EQ(l->Email()->text(), QStringLiteral("a@x.org"));
}

// A loaded relative's links choose the sources the two popups show: each is drawn whole, as
// the rows the page was fitted to at set-up are.
TEST_F(RelativeLinksTest, TheSourcesALoadedRelativeShowsAreDrawnWhole)
{
    relative(1, QStringLiteral("Linked"));
    link(-1, 1, "https://tree.example.org/23", "Tree");
    link(Alice, 1, "profile-23", "Profile");
    // The window is laid out before the relative is loaded, so the popups already have their size
    // when the source changes.
    showMain();
    page()->LoadRelativeRecord(1, -1);
    LinkControl* l = links();
    for (CustomPopupMenu* popup : {l->FTSourceList(), l->ProfileSourceList()}) {
        SCOPED_TRACE(popup->objectName().toStdString());
        ASSERT_EQ(popup->currentText(), QStringLiteral("23andMe"));
        QStyleOptionComboBox option;
        // initFrom copies general widget state such as rectangle and font metrics, but not the
        // text of a combo box, which is therefore set separately.
        option.initFrom(popup);
        option.currentText = popup->currentText();
        // ShownText gives the text as it would be drawn; a popup that is too narrow would yield a
        // shortened name.
        EXPECT_EQ(ElidingStyle::ShownText(option, popup->style(), popup), QStringLiteral("23andMe"));
    }
}

TEST_F(RelativeLinksTest, APendingEditIsStoredUnderTheSourceItWasTypedFor)
{
    relative(1, QStringLiteral("Linked"));
    link(-1, 2, "ft-tree", "Tree");
    page()->LoadRelativeRecord(1, -1);
    LinkControl* l = links();
    ASSERT_EQ(l->LastFTCode, 2);
    // Typed, not only set: a key that changes the text marks the link changed.
    l->FamilyTree()->end(false);
    QTest::keyClicks(l->FamilyTree(), QStringLiteral("-2"));
    ASSERT_EQ(l->FamilyTree()->text(), QStringLiteral("ft-tree-2"));
    EXPECT_TRUE(l->FTChanged);
    app().Options->ReplaceData = true;
    // The change of source must store the pending text under the old code, 2, before LastFTCode
    // becomes 3. In the other order "ft-tree-2" would be filed under the new source. Source 3 has
    // no link yet, so the field ends up empty.
    l->FTSourceList()->SetListIndex(rowOf(l->FTSourceList(), 3));
    EXPECT_EQ(scalar(QStringLiteral("SELECT The_URL FROM RelativeLinks WHERE Data_Source = 2")), QStringLiteral("ft-tree-2"));
    EXPECT_TRUE(l->FamilyTree()->text().isEmpty());
    EXPECT_EQ(l->LastFTCode, 3);

    // A pasted link counts as an edit; under "23andMe" an ancestry link files under 5.
    l->FTSourceList()->SetListIndex(rowOf(l->FTSourceList(), 1));
    QGuiApplication::clipboard()->setText(QStringLiteral("https://www.ancestry.com/tree/9"));
    l->FamilyTree_ContextualMenuAction(QStringLiteral("Paste"));
    EXPECT_TRUE(l->FTChanged);
    l->FamilyTree_KeyUp(App::CR());
    // The message names the source chosen in the popup, although the row is filed under another
    // code.
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("FamilyTree for 23andMe saved"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Data_Source FROM RelativeLinks WHERE The_URL LIKE '%ancestry%'")),
              QStringLiteral("5"));

    // Profile links: typed, stored on Return, an empty field deletes the link.
    l->TestingProfile()->setText(QStringLiteral("pid"));
    l->TestingProfile_KeyUp(App::CR());
    // The source is read from the popup instead of being assumed, so the test does not depend on
    // which one is preselected.
    const qint64 source = l->ProfileSourceList()->RowTag(l->ProfileSourceList()->ListIndex()).toLongLong();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeLinks WHERE Type_URL = 'Profile' AND ProfileId = 1 AND "
                                   "Data_Source = ?"),
                    {source}),
              1);
    l->TestingProfile()->clear();
    l->SaveProfileLink(false);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeLinks WHERE Type_URL = 'Profile'")), 0);

    // No relative shown: a source change stores nothing.
    page()->ClearRelativeForm();
    l->FamilyTree()->setText(QStringLiteral("lost"));
    // The key handler is called so that the text counts as typed; the only thing preventing a save
    // is that no relative is shown.
    l->FamilyTree_KeyUp(QStringLiteral("t"));
    l->FTSourceList()->SetListIndex(0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeLinks WHERE The_URL = 'lost'")), 0);
}

TEST_F(RelativeLinksTest, CompanyPagesAndTheMailAddressAreEncoded)
{
    using P = LinkControl::CompanyPage;
    app().Options->ArchivedDomain = QStringLiteral("https://archive.example.org");
    EXPECT_EQ(LinkControl::CompanyPageAddress(P::M23Match, QStringLiteral("ab c")),
              QStringLiteral("https://you.23andme.com/tools/compare/match/?remote_id=ab%20c"));
    EXPECT_EQ(LinkControl::CompanyPageAddress(P::M23Profile, QStringLiteral("p1")),
              QStringLiteral("https://you.23andme.com/profile/p1/"));
    // The second argument becomes the segment after "tests", the first the one after "match".
    // Encoding "/" as %2F and "&" as %26 keeps each value within its own segment.
    EXPECT_EQ(LinkControl::CompanyPageAddress(P::ArchivedMatch, QStringLiteral("T&1"), QStringLiteral("K/9")),
              QStringLiteral("https://archive.example.org/tests/K%2F9/match/T%261"));
    // Each "~" in a letter stands for a line break and becomes %0D%0A, so "~~" leaves a blank
    // line. The semicolon between addresses is encoded too, while "@" stays readable.
    EXPECT_EQ(LinkControl::MatchEmailLink(QStringLiteral("a@x.org; b@y.org"), QStringLiteral("Ann & Co"),
                                          QStringLiteral("Hi~~Bye #1")),
              QStringLiteral("mailto:a@x.org%3B%20b@y.org?subject=DNA%20Match%20with%20Ann%20%26%20Co"
                             "&body=Hi%0D%0A%0D%0ABye%20%231"));

    relative(1, QStringLiteral("Ann"), {{"Contact_Email", "a@x.org"}, {"Status", 0}});
    page()->LoadRelativeRecord(1, -1);
    LinkControl* l = links();
    const auto choose = [](CustomPopupMenu* popup, const QString& name) {
        popup->SetListIndex(popup->findText(name));
    };
    choose(l->ProfileSourceList(), QStringLiteral("23andMe"));
    l->TestingProfile()->setText(QStringLiteral("id7"));
    l->btnProfile_MouseUp();
    EXPECT_EQ(dialogs.opened.last(), QStringLiteral("https://you.23andme.com/tools/compare/match/?remote_id=id7"));

    choose(l->ProfileSourceList(), QStringLiteral("Archived"));
    l->TestingProfile()->setText(QStringLiteral("T1"));
    // The current profile has no key for this source yet, so the click yields a message instead of
    // an address.
    l->btnProfile_MouseUp();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Set Archived test id value in Profiles"));
    // With the key added, the same click builds the address from K1 and the T1 still in the field.
    main->CurrentProfile->ProfileKeys << ProfileKey{1, 1, QStringLiteral("K1"), QStringLiteral("archived")};
    l->btnProfile_MouseUp();
    EXPECT_EQ(dialogs.opened.last(), QStringLiteral("https://archive.example.org/tests/K1/match/T1"));

    // Only web addresses reach the browser from the family-tree button.
    const qsizetype opened = dialogs.opened.size();
    choose(l->FTSourceList(), QStringLiteral("FTDNA"));
    l->FamilyTree()->setText(QStringLiteral("javascript:alert(1)"));
    l->btnFamilyTree_MouseUp();
    EXPECT_EQ(dialogs.opened.size(), opened);

    // "Send Email": the letter copied, the mail started, the relative marked Emailed.
    app().Options->FormLetter = QStringLiteral("Dear~cousin");
    app().Options->ReplyLetter = QStringLiteral("Thanks~~Bye");
    // Uses ReplyLetter and only fills the clipboard. The mail button below uses FormLetter and
    // replaces that text.
    l->Email_ContextualMenuAction(QStringLiteral("Copy Reply Letter"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Thanks\r\n\r\nBye"));
    l->btnEmail_MouseUp();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Dear\r\ncousin"));
    ASSERT_EQ(dialogs.mails.size(), 1);
    EXPECT_EQ(dialogs.mails.last(), QStringLiteral("mailto:a@x.org?subject=DNA%20Match%20with%20Ann&body=Dear%0D%0Acousin"));
    EXPECT_EQ(page()->btnStatusSelect()->ListIndex(), 1);
    EXPECT_EQ(page()->StatusDate()->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The new status and date are only set on the form; they still wait for a save.
    EXPECT_TRUE(page()->isDataChanged);
}

// A letter that no mail message could take stays on the clipboard, and the user is told so
// and why; the status still moves to "Emailed" for the letter pasted elsewhere.
TEST_F(RelativeLinksTest, ALetterThatCannotBeSentSaysWhereItIsAndWhy)
{
    struct Case
    {
        const char* email;
        // Passed to dialogs.mailResult, the outcome reported when a mail is started.
        bool mailProgram;
        const char* why; // nullptr: a mail message opened, nothing is said
    };
    // The first case fails for want of an address even though a mail program is available, the
    // second has an address but no program, and the third has both.
    const Case cases[] = {
        {"", true, "this relative has no e-mail address"},
        {"a@x.org", false, "no mail program could be started"},
        {"a@x.org", true, nullptr},
    };
    relative(1, QStringLiteral("Ann"), {{"Status", 0}});
    app().Options->FormLetter = QStringLiteral("Dear~cousin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        page()->LoadRelativeRecord(1, -1);
        // Puts the address into the field directly, so that one relative can serve the three
        // cases.
        links()->ShowEmail(QLatin1String(c.email));
        dialogs.mailResult = c.mailProgram;
        // Drops messages from the previous round, so the size checked below counts only this one.
        dialogs.messages.clear();
        links()->btnEmail_MouseUp();
        // The copy must succeed in all three cases, whether or not a mail can be started.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Dear\r\ncousin"));
        EXPECT_EQ(page()->btnStatusSelect()->ListIndex(), 1);
        if (!c.why) {
            EXPECT_TRUE(dialogs.messages.isEmpty());
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("The letter is on the clipboard"));
            EXPECT_TRUE(dialogs.messages.last().informative.contains(QLatin1String(c.why)))
                << dialogs.messages.last().informative.toStdString();
        }
        // Declines to save the status change left pending by the click, so the next round loads
        // the relative with its stored status 0 again.
        dialogs.answers = {QStringLiteral("No")};
        page()->CheckForChange(false);
    }
}

TEST_F(RelativeLinksTest, TheEmailSearchListsRelativesSharingAnAddress)
{
    relative(1, QStringLiteral("Ann"), {{"Contact_Email", "a@x.org; b@y.org"}});
    relative(2, QStringLiteral("Ben"), {{"Contact_Email", "old.b@y.org"}});
    relative(3, QStringLiteral("Cal"), {{"Contact_Email", "c@z.org"}});
    page()->LoadRelativeRecord(1, -1);
    links()->btnSearch2_Action();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Ann"), QStringLiteral("Ben")}));
}

} // namespace
