/*
 * Drives the ImportAhnentafel window from paste to stored pedigree without a user.
 * ClipboardDialogs supplies the clipboard, and PedigreeStandIn takes the place of the import
 * target: it logs calls and writes rows to the test database. A successful import calls
 * RemoveAncestors, ClearList, AddRow for the rows, Store and then Stored. The tests read both the
 * log and the table, so they see the order of calls as well as what a failure leaves behind.
 */
#include "ui/UiTestSupport.h"

#include "app/RowSet.h"
#include "import/trees/AhnentafelText.h"
#include "import/trees/widgets/ImportAhnentafel.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/PagePanel.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Answers like the test dialogs and holds what the clipboard would.
class ClipboardDialogs : public UiDialogs
{
public:
    QString html, text;
    QString clipboardHtml() override { return html; }
    QString clipboardText() override { return text; }
};

// A pedigree of profile 1 kept in ProfileAhnentafel: the whole tree replaced for number 1,
// the rows stored as they come; Store fails on request.
class PedigreeStandIn : public AhnentafelTarget
{
public:
    QStringList calls;
    QVector<AhnentafelRow> rows;
    bool failStore = false;

    // Deletes the whole profile whatever startingSeq is; the number only goes into the log. The
    // delete is real, so a test can tell whether a failed import brought the old rows back.
    DbError RemoveAncestors(Database& db, qint64 startingSeq) override
    {
        calls << QStringLiteral("remove %1").arg(startingSeq);
        return db.exec(QStringLiteral("DELETE FROM ProfileAhnentafel WHERE ProfileId = 1"));
    }
    void ClearList() override
    {
        calls << QStringLiteral("clear");
        rows.clear();
    }
    // Not logged itself: the count in the 'store n' entry tells how many rows came in since
    // ClearList.
    void AddRow(const AhnentafelRow& row) override { rows << row; }
    DbError Store(Database& db, qint64) override
    {
        calls << QStringLiteral("store %1").arg(rows.size());
        for (const AhnentafelRow& r : std::as_const(rows)) {
            DbError e = db.exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Name, Birth_Date, "
                                               "Birth_Location) VALUES (1, ?, ?, ?, ?)"),
                                {r.Seq, r.Name, r.BirthYear, r.BirthPlace});
            if (e.failed())
                return e;
        }
        // The rows are already inserted here, so the error from the missing table comes when there
        // is work to undo.
        if (failStore)
            return db.exec(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
        return {};
    }
    void Stored() override { calls << QStringLiteral("stored"); }
    void UpdateRelativeLists() override { calls << QStringLiteral("relative lists"); }
};

class AhnentafelWindow : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        clip.answers.clear();
        setDialogSeam(&clip);
        ASSERT_TRUE(openDatabase());
        // These two rows are the witnesses: if they can still be read after a failed import, its
        // delete was undone too.
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name) VALUES (1, 'Ana')"));
        exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Name) VALUES (1, 1, 'Old One'), "
                            "(1, 2, 'Old Two')"));
    }

    // Opens the window without a modal loop. The page is chosen and the fields are set before
    // Event_Open, because opening already acts on them: with the type One2Tree it reads the
    // clipboard at once, so a test fills that beforehand too.
    std::unique_ptr<ImportAhnentafel> window(bool ancestorsPage, const QString& kind, qint64 start)
    {
        main->myPagePanel()->SetValue(ancestorsPage ? Main::AncestorsIndex : Main::RelativeIndex);
        auto w = std::make_unique<ImportAhnentafel>();
        w->StartingSeq = start;
        w->RelativeId = ancestorsPage ? -1 : 7;
        w->ImportType = kind;
        w->PedigreeTarget = &target;
        w->RelativeTarget = &target;
        w->Event_Open();
        return w;
    }

    QString pedigree()
    {
        return scalar(QStringLiteral("SELECT group_concat(Seq || ':' || Name, ' ') FROM "
                                     "(SELECT * FROM ProfileAhnentafel ORDER BY Seq)"));
    }

    ClipboardDialogs clip;
    PedigreeStandIn target;
};

} // namespace

TEST_F(AhnentafelWindow, ImportFromTheAncestorsPageRenumbersOntoTheStartingEntry)
{
    auto w = window(true, QString(), 6);
    EXPECT_TRUE(w->AncestorTab);
    EXPECT_FALSE(w->SetRelativeLists()->isChecked());
    EXPECT_TRUE(w->SetRelativeLists()->isHidden());
    // The heading has no number and is passed over. The other lines mix in small letters, quotes,
    // a tab and a no-break space, none of which may reach the stored names.
    clip.text = QStringLiteral("Ancestors of Ana\r\n1. ana \"lima\" born: 1980 Porto\r\n2. Bruno Lima born: 1950 "
                               "United States died: 2015\r\n3.\tClara\u00a0Sousa\r\n");
    w->btnPaste_MouseUp();
    w->btnImport_MouseUp();
    EXPECT_EQ(target.calls, (QStringList{"remove 6", "clear", "store 3", "stored"}));
    // Pasted number 1 lands on 6, so its parents 2 and 3 become 2 * 6 = 12 and 2 * 6 + 1 = 13.
    EXPECT_EQ(pedigree(), QStringLiteral("6:Ana Lima 12:Bruno Lima 13:Clara Sousa"));
    ASSERT_EQ(target.rows.size(), 3);
    EXPECT_EQ(target.rows[1].BirthPlace, QStringLiteral("USA"));
    EXPECT_EQ(target.rows[1].DeathYear, 2015);
    EXPECT_EQ(target.rows[0].Surname, QStringLiteral("Lima"));
    EXPECT_EQ(w->PasteData()->toPlainText().contains(QLatin1Char('"')), false);
}

TEST_F(AhnentafelWindow, NothingUsableOrAFailedStoreLosesNothing)
{
    auto w = window(true, QString(), 1);
    // A number in brackets or after a word does not count, so nothing is parsed. The target must
    // then not be called at all, since its first call deletes.
    w->PasteData()->setPlainText(QStringLiteral("Generation 1\n(1) Ana Lima\n"));
    w->btnImport_MouseUp();
    EXPECT_EQ(clip.texts().last(), QStringLiteral("No numbered lines found in the pasted data."));
    EXPECT_TRUE(target.calls.isEmpty());
    EXPECT_EQ(pedigree(), QStringLiteral("1:Old One 2:Old Two"));

    target.failStore = true;
    w->PasteData()->setPlainText(QStringLiteral("1. Ana Lima\n2. Bruno Lima"));
    w->btnImport_MouseUp();
    // The log stops before 'stored', and the old rows are back although RemoveAncestors had
    // deleted them: delete and inserts are undone together.
    EXPECT_EQ(target.calls, (QStringList{"remove 1", "clear", "store 2"}));
    EXPECT_EQ(pedigree(), QStringLiteral("1:Old One 2:Old Two"));
    EXPECT_TRUE(clip.texts().last().contains(QStringLiteral("NoSuchTable"))) << clip.texts().last().toStdString();
    EXPECT_FALSE(app().db->inTransaction());
}

// A disk that fills up while the paste is stored: nothing of it stays, the old pedigree
// is kept, and the message says why in plain words.
TEST_F(AhnentafelWindow, AFullDiskSaysSoAndStoresNothing)
{
    auto w = window(true, QString(), 1);
    QStringList lines;
    for (int i = 1; i <= 400; ++i)
        lines << QStringLiteral("%1. Person %1 with a name long enough to need new pages born: 1900 Somewhere far").arg(i);
    w->PasteData()->setPlainText(lines.join(QLatin1Char('\n')));
    // With the page limit set to the present page count, SQLite reports a full database as soon as
    // the 400 rows need one more page, and no real disk has to be filled.
    exec(QStringLiteral("PRAGMA max_page_count = %1").arg(count(QStringLiteral("PRAGMA page_count"))));
    w->btnImport_MouseUp();
    EXPECT_EQ(clip.texts().last(), QStringLiteral("The disk is full: no ancestors were stored"));
    EXPECT_EQ(pedigree(), QStringLiteral("1:Old One 2:Old Two"));
    EXPECT_FALSE(app().db->inTransaction());
}

TEST_F(AhnentafelWindow, OpenedFromTheRelativesTab)
{
    auto plain = window(false, QStringLiteral("Pedigree Thief"), 1);
    EXPECT_FALSE(plain->AncestorTab);
    EXPECT_TRUE(plain->SetRelativeLists()->isChecked());
    EXPECT_TRUE(plain->PasteData()->toPlainText().isEmpty());
    EXPECT_TRUE(clip.messages.isEmpty());
    plain->PasteData()->setPlainText(QStringLiteral("1. Ana Lima"));
    plain->btnImport_MouseUp();
    // The box is ticked by default here, so the import ends with UpdateRelativeLists, a call that
    // is absent from the log of the Ancestors page.
    EXPECT_EQ(target.calls.last(), QStringLiteral("relative lists"));

    // The titles come as first name, surname, birth year and birth place, then two empty ones for
    // the death. The resulting line puts the place before the year and turns JOHN SMITH into John
    // Smith.
    clip.html = QStringLiteral("<ul><li title=\"JOHN\" style=\"a\">><li title=\"SMITH\" style=\"a\">"
                               "><li title=\"1850\" style=\"a\">><li title=\"Ohio\" style=\"a\">"
                               "><li title=\"\" style=\"a\">><li title=\"\" style=\"a\">"
                               "><li title=\"n\" style=\"a\">12</li><li title=\"e\" style=\"a\">");
    auto one2tree = window(false, QStringLiteral("one2tree"), 1);
    EXPECT_EQ(clip.texts().last(), QStringLiteral("Copy One2Tree page then click Okay"));
    EXPECT_EQ(one2tree->PasteData()->toPlainText(), QStringLiteral("12.  John Smith born:  Ohio,  1850 died:  ,  "));

    // The cut takes the 2 of 12, its closing tag and the last list item: 1 + 5 + 24 characters.
    clip.html.chop(30); // a leftover fragment
    auto broken = window(false, QStringLiteral("One2Tree"), 1);
    EXPECT_EQ(clip.texts().last(), QStringLiteral("KLN cannot process pasted data"));
    EXPECT_TRUE(broken->PasteData()->toPlainText().isEmpty());

    // A typed double quote takes every double quote out of the text.
    broken->PasteData()->setPlainText(QStringLiteral("1. \"Ana\" Lima \""));
    // Only the key release is sent, as the text already holds the typed quote; the clean-up hangs
    // on that event.
    QKeyEvent quote(QEvent::KeyRelease, Qt::Key_QuoteDbl, Qt::ShiftModifier, QStringLiteral("\""));
    QApplication::sendEvent(broken->PasteData(), &quote);
    EXPECT_EQ(broken->PasteData()->toPlainText(), QStringLiteral("1. Ana Lima "));
}

TEST_F(AhnentafelWindow, TheOpenersContract)
{
    main->myPagePanel()->SetValue(Main::AncestorsIndex);
    // Open runs the window before it returns, so the user's part is queued beforehand. A failed
    // ASSERT leaves just this lambda, and the checks after Open still run.
    clip.modalScripts.push_back([&](QWidget* w) {
        auto* window = qobject_cast<ImportAhnentafel*>(w);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(app().AhnentafelWindow, window);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Add Ahnentafel"));
        EXPECT_EQ(window->StartingSeq, 3);
        EXPECT_TRUE(window->AncestorTab);
        window->PasteData()->setPlainText(QStringLiteral("1. Clara Sousa\n2. Filipe Sousa"));
        window->btnImport_MouseUp();
    });
    // The relative target can be null here: on the Ancestors page the calls go to the pedigree
    // target.
    ImportAhnentafel::Open({3, QStringLiteral("Add Ahnentafel"), -1, QString(), &target, nullptr});
    EXPECT_EQ(app().AhnentafelWindow, nullptr);
    EXPECT_EQ(target.calls, (QStringList{"remove 3", "clear", "store 2", "stored"}));
    EXPECT_EQ(pedigree(), QStringLiteral("3:Clara Sousa 6:Filipe Sousa"));
}

// The window closes under the pointer, its button's help still in the status line: the
// idle text comes back, as after the other paste window.
TEST_F(AhnentafelWindow, ClosingUnderThePointerPutsTheIdleTextBack)
{
    main->myPagePanel()->SetValue(Main::AncestorsIndex);
    for (const bool import : {true, false}) {
        SCOPED_TRACE(import ? "Import" : "Cancel");
        clip.modalScripts.push_back([&](QWidget* w) {
            auto* window = qobject_cast<ImportAhnentafel*>(w);
            ASSERT_NE(window, nullptr);
            CustomButton* button = import ? window->btnImport() : window->btnCancel();
            // The button's help has to be in the status line first, or finding the idle text after
            // the close would prove nothing.
            enter(button);
            EXPECT_EQ(status(), button->toolTip());
            window->PasteData()->setPlainText(QStringLiteral("1. Clara Sousa"));
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        });
        ImportAhnentafel::Open({1, QStringLiteral("Add Ahnentafel"), -1, QString(), &target, nullptr});
        EXPECT_EQ(app().AhnentafelWindow, nullptr);
        EXPECT_EQ(status(), HoverHelp::idleText());
    }
}
