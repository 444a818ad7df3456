/*
 * Checks the window that reports what an import did: the rows built from the tally in
 * app().ErrorMessages, the log button, the size and what closing resets. All tests but the one for
 * the size go through main->showImportSummary, which runs a script queued in ui.modalScripts while
 * the window is open. The script must therefore be queued before the call, and what the test
 * compares afterwards is copied out through captured variables.
 */
#include "ui/UiTestSupport.h"

#include "import/pipeline/widgets/ImportSummary.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "platform/ResizeMyControls.h"
#include "ui/CustomControls.h"

#include <QFile>
#include <QTableView>
#include <QTest>

namespace {

class ImportSummaryTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase());
    }

    // Replaces the shared tally, so nothing from an earlier fill is listed, and keeps the entries
    // in the order given; the sorting is left to the window.
    static void tally(std::initializer_list<std::pair<const char*, qint64>> entries)
    {
        App& a = app();
        a.ErrorMessages.clear();
        for (const auto& [desc, qty] : entries) {
            ErrorMessage e{QString::fromLatin1(desc)};
            e.Qty = qty;
            a.ErrorMessages << e;
        }
    }

    // Flattens each row to text such as "Added=120", which outlives the window. Call it before the
    // close, which empties the model.
    static QStringList rowsOf(ImportSummary* w)
    {
        QStringList out;
        const QAbstractItemModel* m = w->ErrorList()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString() + QLatin1Char('=') + m->index(r, 1).data().toString();
        return out;
    }

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
};

TEST_F(ImportSummaryTest, ListsTheTallySortedAndConsumesIt)
{
    // The mixed case decides the order: ignoring case, "duplicate" precedes "Too few columns",
    // while a plain character comparison would put the capital T first.
    tally({{"Too few columns", 3}, {"Added", 120}, {"duplicate", 1234}});
    QStringList rows;
    ImportSummary* shown = nullptr;
    ui.modalScripts.push_back([&](QWidget* w) {
        shown = qobject_cast<ImportSummary*>(w);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(app().Summary.data(), w);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("FTDNA: Segments"));
        rows = rowsOf(shown);
        EXPECT_TRUE(app().ErrorMessages.isEmpty());
        const QAbstractItemModel* m = shown->ErrorList()->model();
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Message"));
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Quantity"));
        EXPECT_EQ(shown->Label1()->text(), QStringLiteral("Note that log file is reused.  Save to retain."));
        EXPECT_EQ(shown->btnShowLog()->accessibleName(), QStringLiteral("Show Log File"));
        click(shown->btnClose());
        EXPECT_FALSE(shown->isVisible());
        EXPECT_EQ(m->rowCount(), 0) << "the close empties the list";
    });
    main->showImportSummary(QStringLiteral("FTDNA: Segments"), true);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Added=120"), QStringLiteral("duplicate=1234"),
                                 QStringLiteral("Too few columns=3")}));
    EXPECT_TRUE(app().Summary.isNull());
    EXPECT_TRUE(app().ErrorMessages.isEmpty());

    // An empty tally gives an empty list.
    ui.modalScripts.push_back([&](QWidget* w) { rows = rowsOf(qobject_cast<ImportSummary*>(w)); });
    // The first window consumed the tally, so it needs no clearing here. rows still holds three
    // entries from before and becomes empty only if this script runs.
    main->showImportSummary(QStringLiteral("Empty"), true);
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(ImportSummaryTest, ShowLogFileOpensTheLogOrSaysWhyNot)
{
    const QString log = App::LogFilePath();
    app().AddToLog(QString(), QStringLiteral("FTDNA: Segments"), App::eLogFile::Header);
    ASSERT_TRUE(QFile::exists(log));

    ui.modalScripts.push_back([&](QWidget* w) {
        auto* summary = qobject_cast<ImportSummary*>(w);
        click(summary->btnShowLog());
        EXPECT_EQ(ui.openedFiles, QStringList{log});
        EXPECT_TRUE(ui.messages.isEmpty());

        // A failed opening is still recorded in openedFiles, so the first two clicks give two
        // entries; the third finds no file and adds none.
        ui.openFileResult = false;
        click(summary->btnShowLog());
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Cannot open log file")});

        QFile::remove(log);
        click(summary->btnShowLog());
        EXPECT_EQ(ui.texts().last(), QStringLiteral("Logfile not found"));
        EXPECT_EQ(ui.openedFiles.size(), 2);
    });
    main->showImportSummary(QStringLiteral("FTDNA: Segments"), true);
    // An empty queue shows that the script ran; otherwise its expectations would be skipped
    // unnoticed.
    EXPECT_TRUE(ui.modalScripts.empty());

    // Without a log file for the import the button is off.
    bool enabled = true;
    ui.modalScripts.push_back(
        [&](QWidget* w) { enabled = qobject_cast<ImportSummary*>(w)->btnShowLog()->isEnabled(); });
    main->showImportSummary(QStringLiteral("FTDNA: Segments"), false);
    EXPECT_FALSE(enabled);
}

TEST_F(ImportSummaryTest, SizeFollowsTheMainWindowScaleAboveAHundredPixels)
{
    // The base size is 320 x 316. A ratio of 0.31 would give 99.2 x 97.96, not above 100, so the
    // base stays; 0.33 gives 105.6 x 104.28, cut to 105 x 104 rather than rounded.
    const struct
    {
        float ratio;
        QSize size;
    } cases[] = {{1.0f, {320, 316}}, {1.5f, {480, 474}}, {0.3f, {320, 316}}, {0.31f, {320, 316}}, {0.33f, {105, 104}}};
    for (const auto& c : cases) {
        main->ResizeMyControls1()->ratio = c.ratio;
        ImportSummary w;
        w.Open();
        EXPECT_EQ(w.size(), c.size) << c.ratio;
    }
}

TEST_F(ImportSummaryTest, ClosingResetsTheRelativesListOnlyAfterNewRelatives)
{
    for (const bool added : {true, false}) {
        main->RelativePage()->ResetRelativeList = added;
        // Any start value but -1 tells a reset list from one left alone.
        main->DetailedList()->SourceIndex = 3;
        ui.modalScripts.push_back([](QWidget* w) { w->close(); });
        main->showImportSummary(QStringLiteral("Relatives"), true);
        EXPECT_EQ(main->DetailedList()->SourceIndex, added ? -1 : 3) << added;
    }
}

} // namespace
