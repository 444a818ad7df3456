#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

class StartupTest : public KinloomTest
{
protected:
    QString optionsFile() const { return dataFile(QStringLiteral("KLNOptions.txt")); }
    void remember(const QString& name)
    {
        writeFile(optionsFile(), (name + QLatin1Char('\n') + dataFile(name) + QStringLiteral("\nFalse\n")).toUtf8());
    }
    int calls(const QString& call) const { return static_cast<int>(mainSeam.calls.count(call)); }
};

TEST_F(StartupTest, FirstStartMakesTheFolderAndTheOptionsFileAndAsksForADatabase)
{
    const QString db = dataFile(QStringLiteral("First.sqlite"));
    dialogsSeam.answers = {QStringLiteral("New")};
    dialogsSeam.files = {db};
    ASSERT_TRUE(app().Startup());
    EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/Backups")).isDir());
    ASSERT_FALSE(dialogsSeam.messages.isEmpty());
    EXPECT_EQ(dialogsSeam.messages.first().text, QStringLiteral("A KLN database could not be found."));
    EXPECT_EQ(dialogsSeam.messages.first().buttons, (QStringList{"Open", "New", "Quit"}));
    EXPECT_EQ(dialogsSeam.fileRequests.first().title, QStringLiteral("New Database"));
    EXPECT_TRUE(app().isConnected);
    EXPECT_EQ(mainSeam.title, QStringLiteral("KLN 2020r13 (First.sqlite)"));
    EXPECT_EQ(mainSeam.footer, QStringLiteral("KLN 2020r13"));
    EXPECT_EQ(readFile(optionsFile()), QStringLiteral("First.sqlite\n") + db + QStringLiteral("\nFalse\n"));
    EXPECT_EQ(calls(QStringLiteral("displayVersionMsg")), 1);
    EXPECT_EQ(calls(QStringLiteral("installMenuBar")), 1);
}

TEST_F(StartupTest, OptionsFileOfAFirstStartHoldsEmptyNameFolderAndFalse)
{
    dialogsSeam.answers = {QStringLiteral("Quit")};
    EXPECT_FALSE(app().Startup());
    EXPECT_TRUE(app().quitRequested());
    EXPECT_EQ(app().exitCode(), 0);
    EXPECT_EQ(readFile(optionsFile()), QStringLiteral("\n") + dataFolder() + QStringLiteral("\nFalse\n"));
}

TEST_F(StartupTest, RememberedDatabaseWhoseFileIsGoneIsCreatedThereAndOpensAgain)
{
    remember(QStringLiteral("Family.sqlite"));
    ASSERT_TRUE(app().Startup());
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
    EXPECT_EQ(mainSeam.title, QStringLiteral("KLN 2020r13 (Family.sqlite)"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table'")), 26);
    exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Ann')"));

    resetApp();
    mainSeam.calls.clear();
    ASSERT_TRUE(app().Startup());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM Profiles")), QStringLiteral("Ann"));
    // The post-open steps in their order, once.
    EXPECT_EQ(mainSeam.calls.filter(QRegularExpression("^(displayVersionMsg|upgradeAncestors|installMenuBar)$")),
              (QStringList{"displayVersionMsg", "upgradeAncestors", "installMenuBar"}));
}

TEST_F(StartupTest, FailedOpenAsksAgainAndYesLetsTheUserPickAnother)
{
    writeFile(dataFile(QStringLiteral("Broken.sqlite")), QByteArray(4096, 'x'));
    remember(QStringLiteral("Broken.sqlite"));
    const QString good = dataFile(QStringLiteral("Good.sqlite"));
    dialogsSeam.answers = {QStringLiteral("Yes"), QStringLiteral("New")};
    dialogsSeam.files = {good};
    ASSERT_TRUE(app().Startup());
    EXPECT_EQ(dialogsSeam.messages.at(0).text, QStringLiteral("Unable to open or create database.  Do you want to try again?"));
    EXPECT_EQ(dialogsSeam.messages.at(0).informative, QStringLiteral("If No then KLN will close."));
    EXPECT_EQ(dialogsSeam.messages.at(0).buttons, (QStringList{"Yes", "Quit"}));
    EXPECT_EQ(mainSeam.title, QStringLiteral("KLN 2020r13 (Good.sqlite)"));
    EXPECT_EQ(calls(QStringLiteral("displayVersionMsg")), 1);
    EXPECT_EQ(calls(QStringLiteral("upgradeAncestors")), 1);
    EXPECT_EQ(readFile(dataFile(QStringLiteral("Broken.sqlite"))), QString(4096, 'x'));
}

TEST_F(StartupTest, FailedOpenAndQuitRemovesTheOptionsFile)
{
    writeFile(dataFile(QStringLiteral("Broken.sqlite")), QByteArray(4096, 'x'));
    remember(QStringLiteral("Broken.sqlite"));
    dialogsSeam.answers = {QStringLiteral("Quit")};
    EXPECT_FALSE(app().Startup());
    EXPECT_TRUE(app().quitRequested());
    EXPECT_FALSE(QFile::exists(optionsFile()));
    EXPECT_EQ(calls(QStringLiteral("displayVersionMsg")), 0);
}

TEST_F(StartupTest, FatalErrorTellsTheUserForgetsTheDatabaseAndQuitsWithAFailureCode)
{
    remember(QStringLiteral("Family.sqlite"));
    app().FatalError(QStringLiteral("boom"));
    ASSERT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_TRUE(dialogsSeam.messages.first().text.endsWith(QStringLiteral("frequently.  \n\nboom")));
    EXPECT_FALSE(QFile::exists(optionsFile()));
    EXPECT_TRUE(app().quitRequested());
    EXPECT_NE(app().exitCode(), 0);
}

TEST_F(StartupTest, StartUpDataIsInPlace)
{
    const App& a = app();
    ASSERT_EQ(a.ChrSize.size(), 23);
    EXPECT_EQ(a.ChrSize.at(0), 250);
    EXPECT_EQ(a.ChrSize.at(20), 49);
    EXPECT_EQ(a.ChrSize.at(21), 52);
    EXPECT_EQ(a.ChrSize.at(22), 155);
    EXPECT_EQ(App::CRLF(), QStringLiteral("\r\n"));
    EXPECT_EQ(App::Quotes().size(), 1);
    EXPECT_EQ(a.dbType.Name, QStringLiteral("sqlite database/sqlite"));
    EXPECT_EQ(a.dbDecrypted.Extension, QStringLiteral("db"));
    EXPECT_EQ(a.SelectedColor, QColor(7, 255, 0));
    EXPECT_EQ(a.ColorMaternal, QColor(126, 3, 3));
}

TEST_F(StartupTest, EscapeIsWatchedOnlyWhileTheProgramIsInFront)
{
    app().StartTimers();
    QWidget w;
    w.show();
    w.setFocus();
    app().IsAppActive = true;
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(calls(QStringLiteral("escape")), 1);
    app().IsAppActive = false;
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(calls(QStringLiteral("escape")), 1);
    app().IsAppActive = true;
}

} // namespace
