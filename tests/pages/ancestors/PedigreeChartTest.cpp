/*
 * Opens pedigree charts through AncestorWindows and drives their boxes as a user would. The
 * fixture first fills a list, either the relative's Ahnentafel tab or the rows of the Ancestors
 * page, because the chart takes its people from there. The tests then click, type or press keys on
 * a box and read the result back from the chart's fields, the accessibility interface or the
 * Ahnentafel table. A relative's chart also needs a selected row in its list, so the rows have to
 * be in place before the chart is made.
 */
#include "../relative/RelativePageSupport.h"

#include "app/App.h"
#include "app/UserOptions.h"
#include "pages/ancestors/AncestorContainer.h"
#include "pages/ancestors/AncestorListModel.h"
#include "pages/ancestors/AncestorWindows.h"
#include "pages/ancestors/PedigreeChart.h"
#include "pages/relative/AhnentafelContainer.h"
#include "platform/ElidedLabel.h"
#include "platform/ResizeMyControls.h"
#include "shared/ListGrid.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include <limits>

namespace {

TEST(PedigreeNameTest, SplitsNamesAsTheListsShowThem)
{
    struct Case
    {
        const char* name;
        const char* surname; // nullptr: the profile's list
        const char* given;
        const char* splitSurname;
    };
    // "Smith John Smith" with surname Smith gives "John Smith", so one occurrence goes and the
    // other stays. A surname inside a longer word (Smithson) or absent from the name (Brown)
    // leaves the whole name as the given name. In the profile's form the first comma ends the
    // surname and a later one is dropped: "John, Jr." becomes "John Jr.". Without a comma the
    // surname is empty.
    const Case cases[] = {
        {"John Smith", "Smith", "John", "Smith"},
        {"John SMITH", "Smith", "John", "Smith"},
        {"Smith John Smith", "Smith", "John Smith", "Smith"},
        {"Mary Smithson", "Smith", "Mary Smithson", "Smith"},
        {"Ann Lee", "Brown", "Ann Lee", "Brown"},
        {"  Ann Lee ", "", "Ann Lee", ""},
        {"Smith, John Henry", nullptr, "John Henry", "Smith"},
        {"Smith, John, Jr.", nullptr, "John Jr.", "Smith"},
        {", John", nullptr, "John", ""},
        {"  John Smith ", nullptr, "John Smith", ""},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // The choice hangs on nullptr, not on emptiness: the "Ann Lee" case with surname "" still
        // goes through SplitRelativeName.
        const PedigreeName split = c.surname ? SplitRelativeName(name, QString::fromUtf8(c.surname)) : SplitProfileName(name);
        EXPECT_EQ(split.GivenName, QString::fromUtf8(c.given)) << c.name;
        EXPECT_EQ(split.Surname, QString::fromUtf8(c.splitSurname)) << c.name;
    }
}

class PedigreeChartTest : public RelativePageFixture
{
protected:
    void TearDown() override
    {
        // The scale test ends with the ratio at 0.195, so it is put back to 1 while main can still
        // be reached, ahead of the base's own tear-down.
        mainWindowRatio(1.0f);
        RelativePageFixture::TearDown();
    }

    void mainWindowRatio(float r) { main->ResizeMyControls1()->ratio = r; }

    // Rows of the relative's Ahnentafel list as the tab shows them.
    void relativeRows(const QVector<qint64>& numbers)
    {
        AhnentafelContainer* tab = page()->AhnentafelPage();
        QAbstractItemModel* model = tab->RelativeListBox()->model();
        // Old rows go first, so a second call replaces the list instead of adding to it.
        model->removeRows(0, model->rowCount());
        // The tag is 100 plus the number, so that a box's Id can be told from its Sequence: person
        // 10 has Id 110.
        for (qint64 n : numbers)
            tab->AddARow(n, QStringLiteral("Person%1 Smith").arg(n), QStringLiteral("Smith"), 1850, QStringLiteral("Ohio"), 0,
                         QStringLiteral("Kent"), QString(), 100 + n, false);
        // A relative's chart does not open without a selected row.
        tab->RelativeListBox()->selectRow(0);
    }

    // Reads the numbers in box order. The 31 boxes are five generations: 1 + 2 + 4 + 8 + 16.
    static QVector<qint64> numbers(const Pedigree* chart)
    {
        QVector<qint64> out;
        for (int k = 1; k <= 31; ++k)
            out << chart->p(k)->Sequence;
        return out;
    }

    // The caller owns the chart. A null from the factory passes through the cast and gives an
    // empty pointer, which the test of the cleared selection relies on.
    std::unique_ptr<PedigreeChart> relativeChart(qint64 root)
    {
        return std::unique_ptr<PedigreeChart>(qobject_cast<PedigreeChart*>(
            AncestorWindows::current().PedigreeChart(root, AncestorWindows::PedigreeKind::Relative)));
    }

    // The profile's pedigree: Jane Doe (1) and her father John (2), as the Ancestors page lists them.
    void profileRows()
    {
        QVector<AncestorListModel::Row> rows;
        for (const auto& [seq, name] : {std::pair{1, "Doe, Jane"}, std::pair{2, "Doe, John, Jr."}}) {
            AncestorListModel::Row r;
            r.cells = QStringList{QString::number(seq), QString::fromUtf8(name), QStringLiteral("1900"),
                                  QStringLiteral("Ohio"), QStringLiteral("1980"), QStringLiteral("Kent")};
            // The six cells given are padded with empty ones to 13 columns.
            while (r.cells.size() < 13)
                r.cells << QString();
            // Tag and number differ by 40, so box 2 must show Id 42 and not its own number.
            r.tag = QString::number(seq + 40);
            r.seq = seq;
            rows << r;
        }
        main->AncestorPage()->AncestorRows()->setRows(rows);
    }
};

TEST_F(PedigreeChartTest, BoxNumbersReRootingAndEmptyBoxes)
{
    // Number 5 is left out while its parents 10 and 11 are there, which gives an empty box below
    // filled ones. 6, 12 and 13 serve the re-rooting.
    relativeRows({1, 2, 3, 4, 6, 10, 11, 12, 13, 20});
    auto chart = relativeChart(1);
    ASSERT_TRUE(chart);
    Pedigree* p = chart->ThePedigree();
    QVector<qint64> expected;
    for (int k = 1; k <= 31; ++k)
        expected << k;
    EXPECT_EQ(numbers(p), expected);
    // Box 5 has no person; its parents 10 and 11 still show theirs.
    EXPECT_TRUE(p->p(5)->pname()->text().isEmpty());
    EXPECT_TRUE(p->p(5)->MenuItems().isEmpty());
    EXPECT_EQ(p->p(10)->pname()->text(), QStringLiteral("Person10 Smith"));
    EXPECT_EQ(p->p(10)->GivenName, QStringLiteral("Person10"));
    EXPECT_EQ(p->p(10)->Born, QStringLiteral("1850"));
    EXPECT_EQ(p->p(10)->DeathPlace, QStringLiteral("Kent"));
    EXPECT_EQ(p->p(10)->Id, 110);

    // A click shows the person for editing; a re-root drops the selection.
    p->p(6)->Event_MouseUp();
    EXPECT_EQ(p->BoxTitle()->text(), QStringLiteral("Update Ancestor Details"));
    EXPECT_TRUE(p->UpdateBox()->isEnabled());
    EXPECT_EQ(p->SeqSelected()->text(), QStringLiteral("6"));
    EXPECT_EQ(p->Name()->text(), QStringLiteral("Person6"));
    // With root 6, a box keeps its place in the tree and gets a new number: box 2 becomes 6 * 2 =
    // 12 and box 3 becomes 13.
    p->p(6)->ContextualMenuAction(QStringLiteral("Show Pedigree Chart"));
    EXPECT_EQ(p->p(1)->Sequence, 6);
    EXPECT_EQ(p->p(2)->Sequence, 12);
    EXPECT_EQ(p->p(3)->Sequence, 13);
    // Box 31 is 16 + 15, the last place four generations up, so it shows 6 * 16 + 15 = 111.
    EXPECT_EQ(p->p(31)->Sequence, 6 * 16 + 15);
    // The selected box would now stand for another person, so the selection, the number field and
    // the edit fields are all cleared.
    EXPECT_EQ(p->TheContainer, nullptr);
    EXPECT_EQ(p->SeqSelected()->text(), QStringLiteral("#"));
    EXPECT_FALSE(p->UpdateBox()->isEnabled());
    EXPECT_TRUE(p->Name()->text().isEmpty());
    p->p(1)->ContextualMenuAction(QStringLiteral("Reset Pedigree Chart"));
    EXPECT_EQ(numbers(p), expected);

    // Root 5 spreads to 10 and 11, then 20 to 23, 40 to 47 and 80 to 95.
    p->AddSeqNums(5);
    QVector<qint64> five{5, 10, 11, 20, 21, 22, 23, 40, 41, 42, 43, 44, 45, 46, 47};
    for (qint64 n = 80; n <= 95; ++n)
        five << n;
    EXPECT_EQ(numbers(p), five);

    p->AddSeqNums(kLargestPedigreeRoot + 1); // would leave 64-bit numbers: nothing changes
    EXPECT_EQ(numbers(p), five);
    // The largest root is the one whose box 31 lands exactly on the limit: (2^59 - 1) * 16 + 15 =
    // 2^63 - 1.
    p->AddSeqNums(kLargestPedigreeRoot);
    EXPECT_EQ(p->p(31)->Sequence, std::numeric_limits<qint64>::max());

    // No selected row in the relative's list: no chart.
    page()->AhnentafelPage()->RelativeListBox()->clearSelection();
    EXPECT_FALSE(relativeChart(1));
}

TEST_F(PedigreeChartTest, OpensAtTheMainWindowsScale)
{
    // Sizes are cut to whole pixels, not rounded: 513 * 1.5 = 769.5 gives 769 and 513 * 0.2 =
    // 102.6 gives 102. At 0.195 the chart opens unscaled, while 0.2 is still applied.
    const struct
    {
        float ratio;
        int width, height;
    } cases[] = {{1.0f, 1020, 513}, {1.5f, 1530, 769}, {0.2f, 204, 102}, {0.195f, 1020, 513}};
    for (const auto& c : cases) {
        // The ratio has to be set before the chart is constructed, since the size is read right
        // afterwards.
        mainWindowRatio(c.ratio);
        PedigreeChart chart;
        EXPECT_EQ(chart.size(), QSize(c.width, c.height)) << c.ratio;
    }
}

TEST_F(PedigreeChartTest, TheProfilesChartIsViewedOnly)
{
    profileRows();
    // The pointer to QWidget owns the window; chart below is a second view of the same object and
    // must not be deleted.
    std::unique_ptr<QWidget> window(AncestorWindows::current().PedigreeChart(1));
    auto* chart = qobject_cast<PedigreeChart*>(window.get());
    ASSERT_TRUE(chart);
    Pedigree* p = chart->ThePedigree();
    EXPECT_EQ(p->p(2)->GivenName, QStringLiteral("John Jr."));
    EXPECT_EQ(p->p(2)->Surname, QStringLiteral("Doe"));
    EXPECT_EQ(p->p(2)->Id, 42);
    p->p(2)->Event_MouseUp();
    EXPECT_EQ(p->BoxTitle()->text(), QStringLiteral("View Ancestor Details"));
    EXPECT_FALSE(p->UpdateBox()->isEnabled());
    // The window was not shown, so isVisible would be false for every child. isVisibleTo asks
    // whether the button would appear together with its pedigree.
    EXPECT_FALSE(p->btnSave()->isVisibleTo(p));
    EXPECT_EQ(p->Instruction()->text(), QStringLiteral("Click on Ancestor to view details"));
}

TEST_F(PedigreeChartTest, SpaceOnABoxOfAViewedChartTellsReadersItsDetails)
{
    profileRows();
    showMain();
    std::unique_ptr<QWidget> window(AncestorWindows::current().PedigreeChart(1));
    auto* chart = qobject_cast<PedigreeChart*>(window.get());
    ASSERT_TRUE(chart);
    chart->show();
    // Key presses and focus need an active window.
    activate(chart);
    PedigreeContainer* box = chart->ThePedigree()->p(2);
    box->setFocus(Qt::TabFocusReason);
    // The plain description is kept from before the key press, to compare with once the focus has
    // moved on.
    const QString own = descriptionOf(box);
    const ReaderEar ear;
    QTest::keyClick(box, Qt::Key_Space);
    ASSERT_TRUE(box->hasFocus()) << "nothing to edit: the keyboard stays on the box";
    EXPECT_EQ(descriptionsTold(box), 1);
    EXPECT_EQ(descriptionOf(box), QStringLiteral("View Ancestor Details, John Jr. Doe, born 1900 Ohio, died 1980 Kent"));
    // The next box tells its own; the one left reads as before.
    PedigreeContainer* mother = chart->ThePedigree()->p(3);
    mother->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(descriptionOf(box), own);
    QTest::keyClick(mother, Qt::Key_Space);
    // No row has number 3, so the box has no person and its description is the title alone,
    // without name, dates or places.
    EXPECT_EQ(descriptionOf(mother), QStringLiteral("View Ancestor Details"));
}

TEST_F(PedigreeChartTest, SaveWritesOneRowAndAFailureWritesNothing)
{
    relative(1, QStringLiteral("Mary Jones"));
    page()->LoadRelativeRecord(1, -1);
    // Replaces the rows in the tab after the record is loaded, so that box 5 starts without a
    // person.
    relativeRows({1});
    auto chart = relativeChart(1);
    Pedigree* p = chart->ThePedigree();
    const auto rows = [&] { return count(QStringLiteral("SELECT count(*) FROM Ahnentafel WHERE RelativeId = 1 AND Sequence = 5")); };

    p->p(5)->Event_MouseUp();
    p->Name()->setText(QStringLiteral("  Mary "));
    p->Surname()->setText(QStringLiteral(" Smith"));
    p->Birth()->setText(QStringLiteral("1850"));
    // The first save adds the row for the empty box 5; the second one below must find that row and
    // update it, which is why the count stays 1.
    p->btnSave_MouseUp();
    EXPECT_EQ(rows(), 1);
    p->Death()->setText(QStringLiteral("1901"));
    p->btnSave_MouseUp();
    EXPECT_EQ(rows(), 1);
    // Name is joined from the trimmed parts, while Surname keeps its leading space as typed. In
    // SQL a NULL operand makes the whole || result NULL, so the full text also shows that none of
    // the four columns is NULL.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name || '|' || Surname || '|' || BirthYear || '|' || DeathYear FROM Ahnentafel "
                                    "WHERE RelativeId = 1 AND Sequence = 5")),
              QStringLiteral("Mary Smith| Smith|1850|1901"));

    // A failed write: reported with the chart's tag, the row unchanged, the chart open.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Ahnentafel BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    p->Death()->setText(QStringLiteral("1999"));
    // The trigger refuses updates alone, so this save gets past the look-up and fails at the
    // write.
    p->btnSave_MouseUp();
    EXPECT_TRUE(dialogs.texts().last().startsWith(QStringLiteral("PedigreeChart/Save Database Error: ")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DeathYear FROM Ahnentafel WHERE RelativeId = 1 AND Sequence = 5")),
              QStringLiteral("1901"));
    exec(QStringLiteral("DROP TRIGGER refuse"));

    // A failed look-up is not "no row": nothing is added.
    exec(QStringLiteral("ALTER TABLE Ahnentafel RENAME TO AhnentafelAway"));
    // With the table renamed, the look-up itself fails. Taking that for "no row" would lead to an
    // insert.
    p->p(6)->Event_MouseUp();
    p->Name()->setText(QStringLiteral("Lost"));
    p->btnSave_MouseUp();
    EXPECT_TRUE(dialogs.texts().last().startsWith(QStringLiteral("PedigreeChart/Save Database Error: ")));
    // The name has to be restored before the count can read the table.
    exec(QStringLiteral("ALTER TABLE AhnentafelAway RENAME TO Ahnentafel"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel WHERE Name LIKE 'Lost%'")), 0);

    // With privacy on a relative's chart shows filtered names: it is only viewed.
    app().Options->Privatize = true;
    // The chart was opened before the option was set, so the click itself must take notice of it.
    p->p(5)->Event_MouseUp();
    EXPECT_FALSE(p->UpdateBox()->isEnabled());
    EXPECT_EQ(p->BoxTitle()->text(), QStringLiteral("View Ancestor Details"));
    app().Options->Privatize = false;
}

// The boxes are operated without the mouse: push buttons named by the name they show (an
// empty box by its number) that Tab reaches, Space and Return select and the Menu key opens
// the menu of.
TEST_F(PedigreeChartTest, ABoxIsANamedButtonForTheKeyboardAndReaders)
{
    // Number 4 is left out to have an empty box, which is named "#4".
    relativeRows({1, 2, 3});
    showMain();
    auto chart = relativeChart(1);
    ASSERT_TRUE(chart);
    chart->show();
    chart->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chart.get()));
    Pedigree* p = chart->ThePedigree();

    const std::pair<int, const char*> names[] = {{2, "Person2 Smith"}, {4, "#4"}};
    for (const auto& [k, name] : names) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(p->p(k));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::Button) << k;
        EXPECT_EQ(face->text(QAccessible::Name), QLatin1String(name)) << k;
        ASSERT_NE(face->actionInterface(), nullptr);
        EXPECT_TRUE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction())) << k;
        EXPECT_TRUE(p->p(k)->focusPolicy() & Qt::TabFocus) << k;
    }

    // Each key is tried on a different box, so the Return case cannot pass on the selection that
    // Space left behind.
    for (const auto& [key, k] : {std::pair{Qt::Key_Space, 2}, std::pair{Qt::Key_Return, 3}}) {
        QTest::keyClick(p->p(k), key);
        EXPECT_EQ(p->TheContainer, p->p(k)) << "key " << key;
        EXPECT_EQ(p->SeqSelected()->text(), QString::number(k));
    }

    p->p(2)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(p->p(2)->hasFocus());
    EXPECT_EQ(menuKeyItems(p->p(2)), (QStringList{"Show Pedigree Chart", "Reset Pedigree Chart"}));
}

} // namespace

namespace {

TEST_F(PedigreeChartTest, ALongNameIsCutWithAMarkAndShownWholeInTheBoxsTooltip)
{
    // Shown as the text it is, though it looks like markup.
    const QString longName = QStringLiteral("Vasquez-Hartmann, Elin <br><b>Margareta Sofia Lindqvist");
    AhnentafelContainer* tab = page()->AhnentafelPage();
    tab->RelativeListBox()->model()->removeRows(0, tab->RelativeListBox()->model()->rowCount());
    tab->AddARow(1, longName, QStringLiteral("Vasquez-Hartmann"), 1850, QString(), 0, QString(), QString(), 101, false);
    tab->AddARow(2, QStringLiteral("Ole Berg"), QStringLiteral("Berg"), 1820, QString(), 0, QString(), QString(), 102,
                 false);
    tab->RelativeListBox()->selectRow(0);
    auto chart = relativeChart(1);
    ASSERT_TRUE(chart);
    chart->show();
    // The label needs its laid-out width before it can tell how much of the name fits.
    QApplication::processEvents();

    const auto tipOver = [](QWidget* box) { return toolTipAt(box, QPoint(4, 4)); };
    PedigreeContainer* first = chart->ThePedigree()->p(1);
    auto* name = qobject_cast<ElidedLabel*>(first->pname());
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), longName) << "the box keeps the whole value";
    // 0x2026 is the ellipsis character that marks the cut.
    EXPECT_TRUE(name->shownText().endsWith(QChar(0x2026))) << name->shownText().toStdString();
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->shownText()), name->contentsRect().width());
    // The tip is asked of the box, not of the label, and must be the stored text with its tags as
    // plain characters.
    EXPECT_EQ(tipOver(first), longName);

    auto* fits = qobject_cast<ElidedLabel*>(chart->ThePedigree()->p(2)->pname());
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->shownText(), QStringLiteral("Ole Berg"));
    // A name that fits needs no tip of its own.
    EXPECT_NE(tipOver(chart->ThePedigree()->p(2)), QStringLiteral("Ole Berg")) << "no tooltip of the name";
    QToolTip::hideText();
}

} // namespace
