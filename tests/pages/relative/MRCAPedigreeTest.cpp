#include "RelativePageSupport.h"

#include "import/trees/widgets/NewGedcomImport.h"
#include "pages/ancestors/AncestorContainer.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/segments/MatchListBox.h"

#include <QComboBox>
#include <QItemSelectionModel>

namespace {

// Alice (1) has no pedigree yet; Carol (500) and Dave (501) each share one paternal
// segment with her. The DNA comparison shows a segment before any tree is loaded, so the
// panel has read Alice's empty pedigree when the trees come.
class MRCAPedigreeTest : public RelativePageFixture
{
protected:
    static constexpr qint64 Carol = 500;
    static constexpr qint64 Dave = 501;

    void SetUp() override
    {
        RelativePageFixture::SetUp();
        relative(Carol, QStringLiteral("Carol"));
        relative(Dave, QStringLiteral("Dave"));
        qint64 segment = 1000;
        for (qint64 r : {Carol, Dave})
            exec(QStringLiteral("INSERT INTO Matches (Id, ProfileId, RelativeId, Match_Source, Side, Grp, Chr, "
                                "Start_Point, End_Point, cMs, SNPs, Notes, Paternal_MRCA, Maternal_MRCA, isHidden) "
                                "VALUES (?, 1, ?, 1, 'P', '', 3, 10, 30, 25, 3200, '', '', '', 0)"),
                 {++segment, r});
    }

    MRCAContainer* panel() const { return page()->AssignMRCAs(); }

    // The choices offered for the segment of the relative as the user opens it.
    QStringList offered(qint64 relativeId)
    {
        main->myPagePanel()->SetValue(Main::RelativeIndex);
        page()->LoadRelativeRecord(relativeId, -1);
        QStringList out;
        for (const QComboBox* box : {panel()->PaternalMRCA(), panel()->MaternalMRCA()})
            for (int i = 0; i < box->count(); ++i)
                out << box->itemText(i);
        return out;
    }

    static void select(QTableView* list, int row)
    {
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Ancestors > Load Gedcom > the file > Load Ancestors for Alice from the file's first
    // person > Close, declining the group names.
    void loadTree(const char* file)
    {
        dialogs.files = {QStringLiteral(KINLOOM_FIXTURES "/trees/") + QLatin1String(file)};
        dialogs.modalScripts.push_back([this](QWidget* w) {
            auto* window = qobject_cast<NewGedcomImport*>(w);
            ASSERT_NE(window, nullptr);
            select(window->Profile_Listbox(), 0);
            select(window->AncestorList(), 0);
            dialogs.answers = {QStringLiteral("Yes")};
            window->btnSaveAncestors_MouseUp();
            dialogs.answers = {QStringLiteral("No")};
            window->close();
        });
        main->myPagePanel()->SetValue(Main::AncestorsIndex);
        main->AncestorPage()->btnLoadGedcom_MouseUp();
    }
};

} // namespace

TEST_F(MRCAPedigreeTest, EveryChangeOfThePedigreeIsOfferedByTheNextSegmentShown)
{
    const QStringList none{"Select Male MRCA", "Select Female MRCA"};
    ASSERT_EQ(offered(Carol), none);
    EXPECT_EQ(panel()->MatchProfileId, Alice);

    loadTree("utf8.ged");
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileAhnentafel WHERE ProfileId = 1")), 3);
    // The father's side with the root, who has neither flag: the men and the women apart.
    const QStringList first{"Select Male MRCA", "Müller, José (1)", "Select Female MRCA", "Müller, Ana (0)"};
    EXPECT_EQ(offered(Dave), first);
    EXPECT_EQ(offered(Carol), first);

    // A second tree replaces the first in the choices.
    loadTree("looped.ged");
    const QStringList second{"Select Male MRCA", "Lima, Abel (0)", "Lima, Bruno (1)", "Select Female MRCA",
                             "Reis, Dora (2)"};
    EXPECT_EQ(offered(Carol), second);

    // The father's branch removed on the Ancestors page.
    main->myPagePanel()->SetValue(Main::AncestorsIndex);
    AncestorContainer* ancestors = main->AncestorPage();
    const QAbstractItemModel* list = ancestors->AncestorList()->model();
    int father = -1;
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->index(r, 0).data().toString() == QLatin1String("2"))
            father = r;
    ASSERT_GE(father, 0);
    ancestors->AncestorList()->selectRow(father);
    dialogs.answers = {QStringLiteral("Yes")};
    ancestors->AncestorList_ContextualMenuAction(QStringLiteral("Remove Entry"));
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileAhnentafel WHERE ProfileId = 1")), 2);
    EXPECT_EQ(offered(Dave), (QStringList{"Select Male MRCA", "Lima, Abel (0)", "Select Female MRCA"}));
}

// The segment still shown when the pedigree changes offers it at once on its side, which
// a click cannot choose again, and on the side chosen next; a pick the user made stays.
TEST_F(MRCAPedigreeTest, TheSegmentStillShownOffersTheNewPedigreeAtOnce)
{
    offered(Carol);
    ASSERT_TRUE(panel()->btnP()->isChecked());
    loadTree("utf8.ged");
    main->myPagePanel()->SetValue(Main::RelativeIndex);
    EXPECT_EQ(panel()->PaternalMRCA()->itemText(1), QStringLiteral("Müller, José (1)"));
    panel()->btnM()->click();
    EXPECT_EQ(panel()->MaternalMRCA()->itemText(1), QStringLiteral("Ñúñez, Zoë (1)"));
    panel()->btnP()->click();
    EXPECT_EQ(panel()->PaternalMRCA()->itemText(1), QStringLiteral("Müller, José (1)"));

    panel()->PaternalMRCA()->setCurrentIndex(1);
    Q_EMIT panel()->PaternalMRCA()->activated(1);
    loadTree("utf8.ged");
    main->myPagePanel()->SetValue(Main::RelativeIndex);
    EXPECT_EQ(panel()->PaternalMRCA()->currentText(), QStringLiteral("Müller, José (1)"));
}

// Another database numbers its profiles from 1 again: its own pedigree is offered, not
// the one read from the database before.
TEST_F(MRCAPedigreeTest, AnotherDatabaseOffersItsOwnPedigree)
{
    const QString relatives = dataFile(QStringLiteral("Relatives.sqlite"));
    ASSERT_TRUE(openDatabase(QStringLiteral("Other.sqlite")));
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order) VALUES (1, 'Ann', 'A', 1)"));
    relative(Carol, QStringLiteral("Carol"));
    exec(QStringLiteral("INSERT INTO Matches (Id, ProfileId, RelativeId, Match_Source, Side, Grp, Chr, Start_Point, "
                        "End_Point, cMs, SNPs, Notes, Paternal_MRCA, Maternal_MRCA, isHidden) "
                        "VALUES (1, 1, ?, 1, 'P', '', 3, 10, 30, 25, 3200, '', '', '', 0)"),
         {Carol});
    const auto father = [this](const char* name) {
        exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Generation, Name, Sex, isMaternal, "
                            "isPaternal) VALUES (1, 2, 1, ?, 'M', 0, 1)"),
             {QLatin1String(name)});
    };
    father("Other, Father");
    const QString other = dataFile(QStringLiteral("Other.sqlite"));

    main->SwitchDatabases(relatives);
    father("Old, Father");
    ASSERT_EQ(offered(Carol), (QStringList{"Select Male MRCA", "Old, Father (1)", "Select Female MRCA"}));
    main->SwitchDatabases(other);
    EXPECT_EQ(offered(Carol), (QStringList{"Select Male MRCA", "Other, Father (1)", "Select Female MRCA"}));
}
