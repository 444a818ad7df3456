#include "UiTestSupport.h"

#include "app/Database.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/relatives_list/RelativeListModel.h"
#include "shared/Globals.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>

#include <iostream>

namespace {

class DamagedFileTest : public FamilyWindowTest
{
protected:
    void SetUp() override
    {
        FamilyWindowTest::SetUp();
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                            "INSERT INTO Relatives (Id, Relative_Name, Status, Data_Source) SELECT 1000 + i, 'Relative number ' || i, 1, 2 FROM n"));
        exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared, Segments, Relationship, "
                            "Largest_Segment) SELECT 1, Id, 40, 2, 'Cousin', 20 FROM Relatives WHERE Id > 1000"));
        exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Chr, Start_Point, End_Point, cMs) "
                            "SELECT 1, Id, 1 + Id % 22, 1000000, 9000000, 20 FROM Relatives WHERE Id > 1000"));
        showMain();
        ui.messages.clear();
    }

    QString family() const { return app().db->path(); }

    // A click on the caption of the page's tab, as the user's.
    void click(int page)
    {
        auto* caption = main->TabBar.value(page)->findChild<CustomLabelAction*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(caption, nullptr);
        QTest::mouseClick(caption, Qt::LeftButton);
        QApplication::processEvents();
    }

    // Another program writes random bytes over page 1 and every 7th page; the connection is
    // opened anew first, so it holds no page of the file.
    void damage()
    {
        const QString file = family();
        ASSERT_EQ(app().db->open(file, App::DatabaseKey(), false), Database::OpenStatus::Ok);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 pages = f.size() / 4096;
        QRandomGenerator random(11);
        for (qint64 p = 0; p < pages; p += 7) {
            QByteArray bytes(4096, '\0');
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            f.seek(p * 4096);
            f.write(bytes);
        }
    }

    void dump(const char* what)
    {
        std::cerr << "== " << what << ":\n";
        for (const auto& m : ui.messages)
            std::cerr << "   [" << m.text.toStdString() << "] / " << m.informative.toStdString() << "\n";
        ui.messages.clear();
    }
};

TEST_F(DamagedFileTest, Probe)
{
    const int pages[] = {Main::ProfilesIndex, Main::MatchIndex, Main::RelativeListIndex, Main::RelativeIndex,
                         Main::AncestorsIndex, Main::SegmentsIndex, Main::OptionsIndex, Main::AboutIndex};
    for (int p : pages)
        click(p);
    dump("before");
    damage();
    click(Main::MatchIndex);
    dump("damage box");
    for (int round = 0; round < 2; ++round)
        for (int p : pages) {
            click(p);
            dump(("page " + std::to_string(p)).c_str());
        }
}

TEST_F(DamagedFileTest, ProbeRelative)
{
    click(Main::RelativeListIndex);
    RelativeListContainer* list = main->DetailedList();
    QTableView* view = list->RelativeListBox();
    CustomPopupMenu* sources = list->SourceList();
    sources->SetListIndex(sources->findText(QStringLiteral("All Sources")));
    QApplication::processEvents();
    std::cerr << "rows " << list->Model()->RowCount() << "\n";
    view->setFocus(Qt::MouseFocusReason);
    view->setCurrentIndex(list->Model()->index(0, 5));
    QTest::keyClick(view, Qt::Key_Return);
    QApplication::processEvents();
    std::cerr << "relative page " << main->myPagePanel()->Value() << " id " << main->RelativePage()->RelativeId << "\n";
    dump("opened");
    damage();
    click(Main::MatchIndex);
    dump("damage box");
    click(Main::RelativeListIndex);
    dump("relative list");
    click(Main::RelativeIndex);
    dump("relative");
    click(Main::MatchIndex);
    dump("match");
    click(Main::RelativeListIndex);
    dump("relative list");
}

} // namespace
