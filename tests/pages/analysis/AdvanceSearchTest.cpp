/*
 * Fills fields of the AdvanceSearch window and checks which relatives it finds, with either the
 * any choice (terms and fields add up) or the all choice (they narrow each other). A case stores
 * relatives through the fixture, types into the window's line edits and reads ids back through
 * find(), which sets the radio button before asking. The window lives for one whole case, so text
 * typed early still takes part in later searches until it is cleared or overwritten. The later
 * cases cover passing the result on to the relatives list and closing a window from a button.
 */
#include "AnalysisFixture.h"

#include "app/App.h"
#include "pages/analysis/AdvanceSearch.h"
#include "shared/Search.h"
#include "ui/WindowRules.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <memory>

namespace {

class AdvanceSearchTest : public AnalysisFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the window is built, and TearDown() goes the other way
        // round, so the window never outlives what the base provides.
        AnalysisFixture::SetUp();
        window = std::make_unique<AdvanceSearch>();
    }

    void TearDown() override
    {
        window.reset();
        AnalysisFixture::TearDown();
    }

    // The window's finds for its fields, with the all choice or the any choice.
    QVector<qint64> find(bool all)
    {
        (all ? static_cast<QRadioButton*>(window->btnAll()) : window->btnAny())->setChecked(true);
        return window->FoundIds();
    }

    // Several ids from an any search are compared through here because their order is not part of
    // the check; results of the all search are compared as returned. Expected lists are written in
    // creation order, so they rely on ids rising with each insert.
    static QVector<qint64> sorted(QVector<qint64> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }

    std::unique_ptr<AdvanceSearch> window;
};

TEST_F(AdvanceSearchTest, OpensEmptyWithAnyChosenAndScalesByTheMainWindow)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Advanced Search"));
    ASSERT_EQ(window->Fields().size(), 14);
    for (QLineEdit* f : window->Fields())
        EXPECT_TRUE(f->text().isEmpty()) << f->objectName().toStdString();
    EXPECT_TRUE(window->btnAny()->isChecked());
    EXPECT_FALSE(window->btnAll()->isChecked());
    EXPECT_EQ(window->AhnentafelLocation()->placeholderText(), window->AhnentafelName()->placeholderText());
    EXPECT_EQ(window->SurnameList()->placeholderText(),
              QStringLiteral("Enter Surnames to search separated by a semicolon"));

    // The base size 700 x 508 times the ratio, in whole pixels: 0.6875 gives 481.25 x 349.25,
    // hence 481 x 349. For 0.1875 the unscaled size is expected, not about 131 x 95, so a very
    // small ratio is not applied.
    const struct
    {
        float ratio;
        QSize size;
    } cases[] = {{1.0f, {700, 508}}, {1.5f, {1050, 762}}, {0.6875f, {481, 349}}, {0.1875f, {700, 508}}};
    for (const auto& c : cases)
        EXPECT_EQ(AdvanceSearch::OpeningSize(c.ratio), c.size) << c.ratio;
}

TEST_F(AdvanceSearchTest, ReleasingADoubleQuoteRemovesEveryDoubleQuote)
{
    QLineEdit* f = window->NameList();
    f->setText(QStringLiteral("\"Jo\"hn\""));
    // Both events go straight to the field as releases without a press, so no character is typed
    // and any change of the text comes from the release handling. The first one shows that another
    // key leaves the quotes alone.
    QKeyEvent other(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(f, &other);
    EXPECT_EQ(f->text(), QStringLiteral("\"Jo\"hn\""));
    QKeyEvent quote(QEvent::KeyRelease, Qt::Key_QuoteDbl, Qt::ShiftModifier, QStringLiteral("\""));
    QApplication::sendEvent(f, &quote);
    EXPECT_EQ(f->text(), QStringLiteral("John"));
}

TEST_F(AdvanceSearchTest, AnyAndAllOverNamesAndTermRules)
{
    const qint64 john = relative("John Smith", 10);
    const qint64 mary = relative("Mary Jones", 10);
    const qint64 both = relative("Smith Jones", 10);
    const qint64 jonesy = relative("Jonesy Brown", 10);

    window->NameList()->setText(QStringLiteral("smith;jones"));
    // Terms match inside a name and ignore case, so "jones" also finds "Jonesy Brown". "Smith
    // Jones" fits both terms yet is listed once.
    EXPECT_EQ(sorted(find(false)), (QVector<qint64>{john, mary, both, jonesy}));
    EXPECT_EQ(find(true), (QVector<qint64>{both}));

    // "; " counts as ";", a further blank belongs to the term.
    EXPECT_EQ(Globals::SearchTerms(QStringLiteral("a;  b")), (QStringList{QStringLiteral("a"), QStringLiteral(" b")}));
    // The second term is " jones" with its blank, which needs a blank before the name: "Jonesy
    // Brown" starts with it and drops out.
    window->NameList()->setText(QStringLiteral("zzz;  jones"));
    EXPECT_EQ(sorted(find(false)), (QVector<qint64>{mary, both}));

    // A typed "%" makes the term a pattern for the whole name: "Smith Jones" begins with "smi",
    // while "John Smith" merely contains it.
    window->NameList()->setText(QStringLiteral("smi%"));
    EXPECT_EQ(find(false), (QVector<qint64>{both}));
}

TEST_F(AdvanceSearchTest, SurnamesMatchWholeTrimmedNamesOnly)
{
    const qint64 upper = relative("A", 10, 0, {}, {{QStringLiteral("Surname_List"), QStringLiteral("SMITH;Jones")}});
    relative("B", 10, 0, {}, {{QStringLiteral("Surname_List"), QStringLiteral("Smithson;Jones")}});
    const qint64 blank = relative("C", 10, 0, {}, {{QStringLiteral("Surname_List"), QStringLiteral("Brown; Smith")}});

    // The stored list is split at semicolons and each surname trimmed, so "Brown; Smith" matches
    // and "Smithson" does not.
    window->SurnameList()->setText(QStringLiteral("smith"));
    EXPECT_EQ(sorted(find(false)), (QVector<qint64>{upper, blank}));
    // Unlike in the name field, "%" is no wildcard here; no whole surname equals "smi%".
    window->SurnameList()->setText(QStringLiteral("smi%"));
    EXPECT_TRUE(find(false).isEmpty());
}

TEST_F(AdvanceSearchTest, AllSearchNarrowsByEveryFilledFieldResearchNotesIncluded)
{
    const qint64 smithOhio = relative("Ann Smith", 10, 0, {}, {{QStringLiteral("Contact_Name"), QStringLiteral("Jones")},
                                                               {QStringLiteral("Family_Locations"), QStringLiteral("Ohio")}});
    const qint64 smithOnly = relative("Bob Smith", 10, 0, {}, {{QStringLiteral("Research_Notes"), QStringLiteral("Mill")}});
    const qint64 pageOnly = relative("Carl Brown", 10, 0, {}, {{QStringLiteral("Family_Locations"), QStringLiteral("Ohio")}});
    // Ids bind in order: 'the mill' goes to pageOnly and 'old mill' to smithOhio. With the
    // Research_Notes column of smithOnly, all three match "mill", each through one source.
    exec("INSERT INTO RelativeNotes (RelativeId, Research_Notes) VALUES (?, 'the mill'), (?, 'old mill')",
         {pageOnly, smithOhio});

    window->NameList()->setText(QStringLiteral("smith"));
    window->ContactList()->setText(QStringLiteral("jones"));
    EXPECT_EQ(find(true), (QVector<qint64>{smithOhio}));

    // A filled field that finds nobody leaves nobody, whatever the fields after it find.
    window->NameList()->setText(QStringLiteral("nobody"));
    EXPECT_TRUE(find(true).isEmpty());
    window->ContactList()->clear();

    // Research notes narrow like the others, through the old column or the pages.
    window->NameList()->setText(QStringLiteral("smith"));
    window->ResearchNotesList()->setText(QStringLiteral("mill"));
    EXPECT_EQ(find(true), (QVector<qint64>{smithOhio, smithOnly}));
    window->NameList()->clear();
    // The notes field still holds "mill", so this asks for both: smithOnly has the note but no
    // Ohio.
    window->FamilyLocationList()->setText(QStringLiteral("ohio"));
    EXPECT_EQ(find(true), (QVector<qint64>{smithOhio, pageOnly}));

    // The any search keeps its plan: the dated pages always add.
    window->FamilyLocationList()->clear();
    window->NameList()->setText(QStringLiteral("bob"));
    // "bob" fits smithOnly alone; the other two come in through "mill", still in the notes field.
    EXPECT_EQ(sorted(find(false)), (QVector<qint64>{smithOhio, smithOnly, pageOnly}));
}

TEST_F(AdvanceSearchTest, ProfileOptionKeepsTheCurrentProfilesRelatives)
{
    const qint64 mine = relative("Dan Smith", 10);
    relative("Eve Smith", 10, 0, {}, {}, 2);
    window->NameList()->setText(QStringLiteral("smith"));
    EXPECT_EQ(find(false).size(), 2);
    app().Options->ProfileSpecificSearchResults = true;
    // The option is read at each search, so the same window with the same text now leaves out Eve,
    // who was stored for profile 2.
    EXPECT_EQ(find(false), (QVector<qint64>{mine}));
    EXPECT_EQ(find(true), (QVector<qint64>{mine}));
    // EXPECT goes on after a failure, so the option is switched back even when a check above did
    // not hold.
    app().Options->ProfileSpecificSearchResults = false;
}

TEST_F(AdvanceSearchTest, SearchListsTheFoundRelativesWithoutSharedCmAndCloses)
{
    relative("Fay Smith", 0);
    relative("Gus Smith", 25);
    relative("Hal Brown", 25);
    // Empties the list first, so the names read below can only come from the search.
    model()->Clear();
    window->NameList()->setText(QStringLiteral("smith"));
    window->show();
    window->btnSearch_MouseUp();
    EXPECT_FALSE(window->isVisible());
    QStringList shown = names();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Fay Smith"), QStringLiteral("Gus Smith")}));

    // Nothing loaded: the list stays as it is.
    app().AppLoaded = false;
    AdvanceSearch second;
    second.NameList()->setText(QStringLiteral("brown"));
    second.LoadSearchResults();
    // "Hal Brown" would match, so refilling the list or adding to it would change the count from
    // 2.
    EXPECT_EQ(model()->RowCount(), 2);
    app().AppLoaded = true;
}

TEST(WindowRulesTest, CloseActionClosesTheOwningWindow)
{
    QWidget window;
    auto* button = new QPushButton(&window);
    WindowRules::CloseOnRelease(button);
    window.show();
    // click() emits pressed and released before clicked, so a handler tied to the release runs
    // without a real mouse event.
    button->click();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
