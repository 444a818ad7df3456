#pragma once

#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "shared/DialogSeam.h"

#include <QStringList>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <QVector>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Answers the program's questions and file dialogs from a script, and records them.
class ScriptedDialogs : public DialogSeam
{
public:
    std::deque<QString> answers; // captions of the buttons to press, in order
    std::deque<QString> files;   // paths the file dialogs return; "" cancels
    QVector<MessageRequest> messages;
    QVector<FileRequest> fileRequests;
    int beeps = 0;

    int message(const MessageRequest& request) override;
    QString file(const FileRequest& request) override;
    void beep() override { ++beeps; }
    // Records the address instead of starting a browser.
    QStringList openedUrls;
    bool openUrl(const QUrl& url) override
    {
        openedUrls << url.toString();
        return true;
    }

    // Records the file instead of opening it; answers openFileResult.
    QStringList openedFiles;
    bool openFileResult = true;
    bool openFile(const QString& path) override
    {
        openedFiles << path;
        return openFileResult;
    }

    // The texts of every message shown so far.
    QStringList texts() const;

    // Modal windows: each one shown runs the next script, which plays the user on the
    // window while it is "open"; the window counts as closed when the script returns.
    // Without a script the window is closed at once, as if the user closed it unused.
    std::deque<std::function<void(QWidget*)>> modalScripts;
    QVector<QWidget*> modalWindows; // every window shown modally, in order
    void showModal(QWidget* window) override;

    // The colour chooser: each entry is the colour handed back ("#RRGGBB"), "" cancels; an
    // unscripted one fails the test. Every request is recorded as "initial|title".
    std::deque<QString> colours;
    QStringList colourTitles;
    QStringList colourRequests;
    QString chooseColor(const QString& initial, const QString& title, QWidget* parent) override;
};

// A segment grid's filter controls without the grid.
class FakeGrid : public MatchGridState
{
public:
    int rows = 23;
    int chr = -1;
    bool m = false, p = false, u = false, h = false, minC = false, maxC = false;

    int chromosomeRowCount() const override { return rows; }
    int chromosomeIndex() const override { return chr; }
    void setChromosomeIndex(int index) override { chr = index; }
    bool maternal() const override { return m; }
    void setMaternal(bool on) override { m = on; }
    bool paternal() const override { return p; }
    void setPaternal(bool on) override { p = on; }
    bool unknown() const override { return u; }
    void setUnknown(bool on) override { u = on; }
    bool hidden() const override { return h; }
    void setHidden(bool on) override { h = on; }
    bool minCms() const override { return minC; }
    void setMinCms(bool on) override { minC = on; }
    bool maxCms() const override { return maxC; }
    void setMaxCms(bool on) override { maxC = on; }
};

// Records what the application core asks of the main window.
class RecordingMain : public MainWindowSeam
{
public:
    QStringList calls;
    QString title, footer, status;
    qint64 profile = -1;
    QVector<qint64> knownProfiles; // ids SetCurrentProfile accepts
    FakeGrid grid;
    bool hasGrid = true;
    bool importRunningNotice = false;

    void setTitleText(const QString& t) override { title = t; }
    void setVersionFooter(const QString& t) override { footer = t; }
    void setStatus(const QString& t) override { status = t; }
    void hideWindow() override { calls << QStringLiteral("hide"); }
    void showWindow() override { calls << QStringLiteral("show"); }
    void displayVersionMsg() override { calls << QStringLiteral("displayVersionMsg"); }
    void upgradeAncestors() override { calls << QStringLiteral("upgradeAncestors"); }
    void installMenuBar() override { calls << QStringLiteral("installMenuBar"); }
    void escapePressed() override { calls << QStringLiteral("escape"); }
    void loadMrcaGroupNames() override { calls << QStringLiteral("loadMrcaGroupNames"); }
    void loadRelativeGroupNames() override { calls << QStringLiteral("loadRelativeGroupNames"); }
    void loadProfileNames() override { calls << QStringLiteral("loadProfileNames"); }
    void loadSources() override { calls << QStringLiteral("loadSources"); }
    void addImportMenu() override { calls << QStringLiteral("addImportMenu"); }
    void loadOptionsPage() override { calls << QStringLiteral("loadOptionsPage"); }
    qint64 currentProfileId() const override { return profile; }
    void clearCurrentProfile() override { profile = -1; }
    void setCurrentProfile(qint64 id) override
    {
        calls << QStringLiteral("setCurrentProfile %1").arg(id);
        if (knownProfiles.contains(id))
            profile = id;
    }
    void setProfile(qint64 id) override { calls << QStringLiteral("setProfile %1").arg(id); }
    void relativeCheckForChange(bool) override { calls << QStringLiteral("relativeCheckForChange"); }
    std::atomic<int> resetRelativeList{0};
    void setResetRelativeList() override { ++resetRelativeList; }
    void copyDatabase(const QString&, const QString&, const QString&, bool) override
    {
        calls << QStringLiteral("copyDatabase");
    }
    MatchGridState* matchGrid() override { return hasGrid ? &grid : nullptr; }
    bool isImportRunning() override { return importRunningNotice; }
    void showImportSummary(const QString& t, bool logAvailable) override
    {
        calls << QStringLiteral("summary %1 %2").arg(t, logAvailable ? QStringLiteral("log") : QStringLiteral("nolog"));
    }
};

// Gives each test its own home folder (so its own Documents/Kinloom), the scripted
// dialogs, the recording main window and the application object in its start state.
class KinloomTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return m_home.path(); }
    QString dataFolder() const { return m_home.path() + QStringLiteral("/Documents/Kinloom"); }
    QString dataFile(const QString& name) const { return dataFolder() + QLatin1Char('/') + name; }
    // Makes the named file the remembered database and opens (creating) it.
    bool openDatabase(const QString& name = QStringLiteral("Test.sqlite"));
    // Runs one statement and fails the test when it fails.
    void exec(const QString& sql, const QVariantList& params = {});
    qint64 count(const QString& sql, const QVariantList& params = {});
    QString scalar(const QString& sql, const QVariantList& params = {});

    QTemporaryDir m_home;
    ScriptedDialogs dialogsSeam;
    RecordingMain mainSeam;
};

// The seed of the application's random generator in every test, so that the made-up names
// of the privacy filter and the random group colours are the same on every run.
constexpr quint32 TestRandomSeed = 20240611;

// Resets the application object to the state it has before start-up, its random
// generator restarted from TestRandomSeed.
void resetApp();
// Reads a whole file as text (empty when missing).
QString readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);
