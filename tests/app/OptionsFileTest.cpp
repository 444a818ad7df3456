/*
 * Writes small option files byte by byte, lets LoadOptions read them and checks the resulting
 * settings, then checks what SaveOptions writes back. The options file holds the database name,
 * its folder and the resize switch, one per line in that order, while Delta.txt carries a separate
 * switch that is only read. The last tests remove or block the data folder itself and check how
 * GetDefaultFolder copes.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace {

class OptionsFileTest : public KinloomTest
{
protected:
    QString optionsFile() const { return dataFile(QStringLiteral("KLNOptions.txt")); }
};

// One file as raw bytes, followed by the three settings expected after loading it.
struct OptionsCase
{
    const char* file;
    const char* database;
    const char* folder;
    bool resize;
};

TEST_F(OptionsFileTest, LinesAreTakenAsTheyStand)
{
    // \n, \r\n and a lone \r all end a line, and a leading byte order mark is skipped. Names keep
    // their spaces, and the switch is on only for "true" in any letter case, so "Yes" and "1"
    // leave it off. The mark is a literal of its own because the "b" after it would be read as
    // part of the hex escape.
    const OptionsCase cases[] = {
        {"only.sqlite", "only.sqlite", "<prior>", false},
        {"a.sqlite\n/x/a.sqlite\nTRUE\nmore\nlines\n", "a.sqlite", "/x/a.sqlite", true},
        {"a\r\n/b\r\ntRuE\r\n", "a", "/b", true},
        {"a\r/b\rtrue", "a", "/b", true},
        {" spaced \n /p \nYes\n", " spaced ", " /p ", false},
        {"a\n/b\n1\n", "a", "/b", false},
        {"a\n/b\n\n", "a", "/b", false},
        {"\xEF\xBB\xBF" "bom.sqlite\n/b\nFalse\n", "bom.sqlite", "/b", false},
    };
    for (const OptionsCase& c : cases) {
        resetApp();
        // A marker that shows whether the folder was touched: the one-line file must leave it in
        // place.
        app().Options->dbFolder = QStringLiteral("<prior>");
        app().UseResizeMyControls = false;
        writeFile(optionsFile(), QByteArray(c.file));
        app().LoadOptions();
        EXPECT_EQ(app().Options->CurrentDatabase, QString::fromUtf8(c.database)) << c.file;
        EXPECT_EQ(app().Options->dbFolder, QString::fromUtf8(c.folder)) << c.file;
        EXPECT_EQ(app().UseResizeMyControls, c.resize) << c.file;
        EXPECT_FALSE(app().quitRequested());
    }
}

TEST_F(OptionsFileTest, DeltaSwitchIsReadFromItsFirstLineAndNeverWritten)
{
    // The whole first line has to be the word: a trailing space, a later line or an empty file
    // leaves the switch off.
    const std::pair<const char*, bool> cases[] = {
        {"TRUE\nFalse\n", true}, {"true", true}, {"", false}, {"no\ntrue\n", false}, {"True \n", false},
    };
    for (const auto& [text, on] : cases) {
        resetApp();
        writeFile(dataFile(QStringLiteral("Delta.txt")), QByteArray(text));
        app().LoadOptions();
        EXPECT_EQ(app().Delta, on) << text;
    }
    // Removed so that the last check can tell whether creating or saving the options brings the
    // file back.
    QFile::remove(dataFile(QStringLiteral("Delta.txt")));
    resetApp();
    app().CreateOptionsFile();
    app().SaveOptions();
    app().LoadOptions();
    EXPECT_FALSE(app().Delta);
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("Delta.txt"))));
}

TEST_F(OptionsFileTest, CreateKeepsAnExistingFileAndDeleteToleratesAMissingOne)
{
    writeFile(optionsFile(), QByteArray("mine\n"));
    app().CreateOptionsFile();
    EXPECT_EQ(readFile(optionsFile()), QStringLiteral("mine\n"));
    app().DeleteOptionsFile();
    EXPECT_FALSE(QFile::exists(optionsFile()));
    // Deletes a second time with nothing there, which must pass without a message.
    app().DeleteOptionsFile();
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());

    app().Options->CurrentDatabase = QStringLiteral("Family.sqlite");
    app().Options->dbFolder = QStringLiteral("/data/Family.sqlite");
    app().UseResizeMyControls = true;
    app().SaveOptions();
    // The file was deleted above, so saving has to create it, with \n endings and the switch
    // spelled "True".
    EXPECT_EQ(readFile(optionsFile()), QStringLiteral("Family.sqlite\n/data/Family.sqlite\nTrue\n"));
}

TEST_F(OptionsFileTest, TheDataFolderIsMadeAgainWheneverItIsGone)
{
    EXPECT_EQ(App::GetDefaultFolder(), dataFolder());
    EXPECT_EQ(App::GetBackupFolder(), dataFolder() + QStringLiteral("/Backups"));
    // Also removes anything inside. The next call must recreate the folder, and only that: it
    // comes back empty, without Backups.
    QDir(dataFolder()).removeRecursively();
    EXPECT_EQ(App::GetDefaultFolder(), dataFolder());
    EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
    EXPECT_TRUE(QDir(dataFolder()).isEmpty());
}

TEST_F(OptionsFileTest, AnUnusableDataFolderQuitsWithAFailureCode)
{
    // A file where the folder should be.
    QDir(dataFolder()).removeRecursively();
    // Works only once the folder is gone, since a file cannot be created under the name of an
    // existing folder.
    writeFile(dataFolder(), QByteArray("in the way"));
    EXPECT_TRUE(App::GetDefaultFolder().isEmpty());
    EXPECT_TRUE(dialogsSeam.texts().contains(QStringLiteral("Default folder error")));
    EXPECT_TRUE(app().quitRequested());
    EXPECT_NE(app().exitCode(), 0);
}

} // namespace
