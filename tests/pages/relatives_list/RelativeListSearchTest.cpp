/*
 * Checks how a search replaces the filtered list: which relatives it finds by kind, which filters
 * it resets, which keys start it, what a screen reader is told, and what happens when a second
 * search overtakes the first. The set-up stores three Smiths and one Jones with different totals,
 * sources and keys, so the names in the list show which query produced them. A search can start
 * from the button, from Return in the field or from choosing a kind, and each reads the text that
 * stands in the field at that moment.
 */
#include "RelativeListPageFixture.h"

#include "shared/Search.h"
#include "gate/Yield.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

class RelativeListSearchTest : public RelativeListPageFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the helpers below write through what it
        // prepares.
        RelativeListPageFixture::SetUp();
        smith1 = relative(QStringLiteral("John Smith"), 80, 3, QStringLiteral("M"), {{"Contact_Email", "js@x.org"}});
        smith2 = relative(QStringLiteral("Mary Smith"), 200, 6, QStringLiteral("P"));
        // No DNA with the profile, another source.
        smith3 = relative(QStringLiteral("Old Smith"), -1, 0, QString(), {{"Data_Source", 1}});
        relative(QStringLiteral("Jones"), 50, 2);
        // The two keys share the start "K-", so one search for it must find both relatives.
        key(smith1, 2, QStringLiteral("K-1"));
        key(smith2, 2, QStringLiteral("K-2"));
    }

    void search(const QString& text, const QString& kind = QStringLiteral("Search Names"))
    {
        // The text has to be set before the kind is chosen; the other way round the search would
        // run with the old text.
        page()->Search()->setText(text);
        choose(page()->btnSearchSelection(), kind);
    }

    qint64 smith1 = 0, smith2 = 0, smith3 = 0;
};

TEST_F(RelativeListSearchTest, KindsAndKeysAreOneTable)
{
    const QStringList& kinds = Globals::RelativeSearchField();
    ASSERT_EQ(kinds.size(), 17);
    struct Case
    {
        const char* kind;
        const char* key;
    };
    // A kind is matched without regard to case, as "search emails" shows, and an unknown one gives
    // an empty key.
    for (const Case& c : {Case{"Search Names", "Relative_Name"}, Case{"Search Match Keys", "MatchKey"},
                          Case{"Search Research Notes", "Research_Notes"}, Case{"Search for Group Name", "Grp"},
                          Case{"Family Tree", "Family_Tree_URL"}, Case{"Search Ahnentafel Groups", "AhnentafelGroups"},
                          Case{"search emails", "Contact_Email"}, Case{"Nothing", ""}})
        EXPECT_EQ(Globals::RelativeSearchKey(QLatin1String(c.kind)), QLatin1String(c.key)) << c.kind;
    // An unknown kind finds nothing, rather than falling back to a search by name.
    EXPECT_TRUE(Globals::SearchByKind(QStringLiteral("Nothing"), QStringLiteral("Smith")).isEmpty());
}

TEST_F(RelativeListSearchTest, ASearchListsEveryMatchAndResetsTheFilters)
{
    RelativeListContainer* p = page();
    chooseSource(QStringLiteral("FTDNA"));
    choose(p->btnSelectSide(), QStringLiteral("M"));
    // Source and side together leave one name, so the longer list after the search proves that
    // both filters were dropped.
    ASSERT_EQ(names(), (QStringList{"John Smith"}));

    p->Search()->setText(QStringLiteral("smith"));
    p->btnSearch_Action();
    // Every source, also without DNA, in the list's sort order.
    EXPECT_EQ(names(), (QStringList{"Mary Smith", "John Smith", "Old Smith"}));
    // Index 0 is the unset entry of each menu.
    for (CustomPopupMenu* popup : {p->SourceList(), p->btnSelectSide(), p->btnStatusSelect(), p->btnSelectGroup()})
        EXPECT_EQ(popup->ListIndex(), 0) << popup->objectName().toStdString();
    EXPECT_EQ(status(), QStringLiteral("Press ESC to Exit Search List"));
    // The flag is off again once the search has finished, even though its result is still listed.
    EXPECT_FALSE(app().SearchOn);
    EXPECT_EQ(p->Search()->text(), QStringLiteral("smith"));

    // The chosen kind searches at once with the text in the field.
    search(QStringLiteral("K-"), QStringLiteral("Search Match Keys"));
    EXPECT_EQ(names(), (QStringList{"Mary Smith", "John Smith"}));
    search(QStringLiteral("js@"), QStringLiteral("Search Emails"));
    EXPECT_EQ(names(), (QStringList{"John Smith"}));

    // Escape lists by the filters again; the search text stays.
    main->LastPage = 3;
    // This test never calls showMain, so the page number, the last page and the active flag are
    // set by hand before Escape is sent.
    main->myPagePanel()->SetValue(7);
    app().IsAppActive = true;
    main->escapePressed();
    EXPECT_TRUE(names().isEmpty()); // the filters stand on "Select Source"
    EXPECT_EQ(p->Search()->text(), QStringLiteral("js@"));
}

TEST_F(RelativeListSearchTest, KeysInTheFieldCleanItAndStartTheSearch)
{
    RelativeListContainer* p = page();
    chooseSource(QStringLiteral("All Sources"));
    const int listed = names().size();
    // An empty text, or one of line breaks only, does nothing.
    p->Search()->setText(QStringLiteral("\n\r"));
    p->SearchForIt();
    EXPECT_EQ(names().size(), listed);
    // A search that ran would have put the source menu back to its first entry.
    EXPECT_EQ(p->SourceList()->currentText(), QStringLiteral("All Sources"));

    p->Search()->setText(QStringLiteral("Ma\"ry\" Smi"));
    // The quote key removes every double quote in the field: those already there as well as the
    // one just typed.
    QTest::keyClick(p->Search(), Qt::Key_QuoteDbl);
    EXPECT_EQ(p->Search()->text(), QStringLiteral("Mary Smi"));
    // Part of a name is enough: "Mary Smi" finds Mary Smith.
    QTest::keyClick(p->Search(), Qt::Key_Return);
    EXPECT_EQ(names(), (QStringList{"Mary Smith"}));

    // The Return that chose a menu item was pressed in the menu: its release alone reaches
    // the field and starts no search.
    p->Search()->setText(QStringLiteral("Jones"));
    QTest::keyRelease(p->Search(), Qt::Key_Return);
    // Had the release started a search, Jones would be listed now.
    EXPECT_EQ(names(), (QStringList{"Mary Smith"}));
}

TEST_F(RelativeListSearchTest, ReturnInTheSearchTellsReadersHowManyRowsAreLeft)
{
    // Keyboard focus needs a shown and active window, so the page is opened in the real main
    // window here.
    showMain();
    openPage(main->myPagePanel(), Main::RelativeListIndex);
    activate(main.get());
    QLineEdit* field = page()->Search();
    field->setFocus(Qt::TabFocusReason);
    // Kept to check at the end that the count replaces the field's own description only for a
    // time.
    const QString own = descriptionOf(field);
    const ReaderEar ear;
    // The three counts cover the plural, the singular for 1, and 0, which takes the plural again.
    for (const auto& [text, told] : {std::pair{"smith", "3 relatives listed"}, std::pair{"Jones", "1 relative listed"},
                                     std::pair{"nobody", "0 relatives listed"}}) {
        field->setText(QLatin1String(text));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(descriptionOf(field), QLatin1String(told)) << text;
    }
    // One announcement for each search, with no repeats.
    EXPECT_EQ(descriptionsTold(field), 3);
    EXPECT_TRUE(field->hasFocus());
    // Moving the focus away from the field is what ends the count and restores the hint.
    page()->RelativeListBox()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(descriptionOf(field), own) << "the field's hint is its description again";
}

TEST_F(RelativeListSearchTest, ASearchOvertakenByANewerOneLeavesTheNewerList)
{
    // The first search's own reads yield; the second runs there, to its end.
    const Yield::EveryTime yields;
    bool overtaken = false;
    // A zero timer fires only when events are processed, so it waits until the search below yields
    // in the middle of its reads.
    QTimer::singleShot(0, page(), [&] {
        overtaken = true;
        search(QStringLiteral("Jones"));
    });
    search(QStringLiteral("smith"));
    // Without this check the test could pass with the second search never having run inside the
    // first.
    ASSERT_TRUE(overtaken);
    // The first search resumes after the second has filled the list, and must then neither add its
    // Smiths nor replace the rows.
    EXPECT_EQ(names(), (QStringList{"Jones"}));
    EXPECT_EQ(page()->Search()->text(), QStringLiteral("Jones"));
}

TEST_F(RelativeListSearchTest, NothingFoundLeavesTheListEmpty)
{
    search(QStringLiteral("Nobody at all"));
    EXPECT_TRUE(names().isEmpty());
    // The search list is still active when empty, so the way out stays in the status line.
    EXPECT_EQ(status(), QStringLiteral("Press ESC to Exit Search List"));
    // An empty result brings up no message to be dismissed.
    EXPECT_TRUE(ui.texts().isEmpty());
}

} // namespace
