#pragma once

#include "app/UserOptions.h"
#include "records/FalsePositive.h"
#include "records/ImportItem.h"
#include "records/Providers.h"
#include "records/Sources.h"
#include "records/SurnameDictionary.h"

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class Database;
class QDate;
class QDateTime;
class MainWindowSeam;
class RowSet;
class StreamRow;
struct DbError;
struct QueryResult;

// A file type of the file dialogs: the shown name and the extension.
struct FileType
{
    QString Name;
    QString Extension;
};

// One entry of the tally of import outcomes.
class ErrorMessage
{
public:
    explicit ErrorMessage(const QString& desc) { Constructor(desc); }
    void Constructor(const QString& desc)
    {
        Desc = desc;
        Qty = 1;
    }
    // Counts one report of desc in App::ErrorMessages; call with the tally lock held.
    void AddError(const QString& desc);

    QString Desc;
    qint64 Qty = 1;
};

// While one is alive, outcome lines are gathered and written to the import log a few
// times a second and when the last one ends, instead of one write for every line: an
// import loop holds one, so a large import does not pay a file write per rejected line.
// A header or end-of-import line first writes out what is gathered, so the order holds.
class ImportLogBatch
{
public:
    ImportLogBatch();
    ~ImportLogBatch();
    ImportLogBatch(const ImportLogBatch&) = delete;
    ImportLogBatch& operator=(const ImportLogBatch&) = delete;
};

// The one application object: owns the database connection, the user options, the
// built-in tables, the colour set, the import tally and the start-up road.
class App : public QApplication
{
    Q_OBJECT

public:
    App(int& argc, char** argv);
    ~App() override;

    // Version data. The release number the user sees is 13.
    static constexpr int MajorVersion = 2020;
    static constexpr int MinorVersion = 1;
    static constexpr int BugVersion = 0;
    static constexpr int NonReleaseVersion = 0;
    static constexpr int StageCode = 3;
    static constexpr int ReleaseNumber = 13;
    static QString VersionString() { return QStringLiteral("2020.1.0"); }
    static QString Description() { return QStringLiteral("A Tool for Managing DNA Comparisons"); }
    static QString NoticeText();
    static QString ReleaseLabel();

    enum class eLogFile { Header = 0, Outcome = 1, EndOfImport = 2 };
    enum class ImportThreadState { NotRunning, Running, Paused, Waiting };
    enum class Pointer { Finger, Wait };

    // --- start-up road and life cycle ---
    // Runs the start-up road; False when the program is to end (see exitCode()).
    bool Startup();
    void InitializeApp();
    void InitializeStaticArrays();
    void StartTimers();
    bool YesNoQuit(const QString& title, const QString& message, const QString& explanation, const QString& first,
                   const QString& second, const QString& third);
    // The chosen database file's path, or empty. After a refused file the question asks
    // for another rather than saying that none could be found.
    QString AskUser(bool afterRefusal = false);
    // An error that no handler caught: tell the user, forget the database, quit.
    void FatalError(const QString& message);
    // Ends the program with the code; Startup() and exec() both honour it.
    void Quit(int code);
    bool quitRequested() const { return m_quitRequested; }
    int exitCode() const { return m_exitCode; }
    void clearQuitRequest();

    // --- database ---
    bool OpenDatabase();
    // How often OpenDatabase has been called in this process: a test counts the opens a
    // command makes.
    static inline int OpenDatabaseCalls = 0;
    // Why the file cannot be the open database (told in the user's terms), or empty when
    // it can or does not exist yet: a file that is there must hold the program's tables.
    // Reads the file through a connection of its own and changes nothing in it.
    QString CheckDatabaseFile(const QString& file);
    // Why the file cannot take the place of the open database in a restore, or empty when
    // it can: it must open under the key, hold the program's tables and come from no newer
    // release. It may be read-only. Reads it through a connection of its own.
    QString CheckRestoreSource(const QString& file);
    bool CreateKLNDatabase(const QString& file);
    bool CreateDatabaseTables();
    bool AddColumn(const QString& column, const QString& table, const QString& type);
    bool CreateIndex(const QString& name, const QString& target);
    void FixColors();
    void FixGrpQuotes();
    void RemoveQuotes(const QString& table, const QString& column);
    void SetInMemoryJournaling(bool enable, bool quiet);
    // None (null) when nothing is connected, the program is closing, no row came back or
    // the query failed; a failure is reported.
    std::unique_ptr<RowSet> GetData(const QString& sql, const QVariantList& params = {});
    // The same, but tells a failure from an empty result; a failure is reported.
    QueryResult Query(const QString& sql, const QVariantList& params = {});
    bool dbExecute(const QString& sql, const QVariantList& params = {});
    // Hands the query's rows one by one to onRow (see Database::stream); False after a
    // failure, which is reported, or when nothing is connected.
    bool StreamData(const QString& sql, const QVariantList& params,
                    const std::function<bool(const StreamRow&)>& onRow);
    // Inserts a row and returns its id (-1 after a reported failure).
    qint64 dbInsert(const QString& sql, const QVariantList& params = {});
    // The database key: a setting whose default is the built-in key. Never logged or shown.
    static QByteArray DatabaseKey();

    // --- data folder and options file ---
    static QString GetDefaultFolder();
    static QString GetBackupFolder();
    void CreateOptionsFile();
    // False when the options file could not be written (already told to the user).
    bool SaveOptions();
    void LoadOptions();
    void LoadDelta();
    void DeleteOptionsFile();

    // --- settings row ---
    // False when the settings row could not be written (reported) or nothing is open.
    // Without tellRefusedWrite a write the disk or file refuses (full, read-only) is not
    // reported: for the save before work that meets the refusal itself and tells it.
    bool SaveSettings(bool tellRefusedWrite = true);
    void LoadSettings();

    // --- database file dialogs ---
    QString SelectDatabaseDialog(const QString& action, bool makeCurrent);
    // The folder that holds the open database file.
    QString OpenDatabaseFolder() const;
    static QString SuggestedNewName(const QDate& today);
    static QString SuggestedBackupName(const QString& databaseName, const QDateTime& now);
    static QString SuggestedDecryptedName(const QString& databaseName);

    // --- text and CSV files ---
    QString ReadTextFile(const QString& prompt);
    bool WriteTextFile(const QString& suggestedName, const QString& title, const FileType& filter,
                       const QString& content);
    // No value (false in the pair) after a cancel or an error.
    std::optional<QStringList> ReadCSVFile(const QString& prompt);
    static QString ConvertToTabDelimitedLine(const QStringList& characters);

    // --- import log ---
    void AddToLog(const QString& message, const QString& text, eLogFile kind);
    void AddToLog(const QString& message, const QString& text, int kind);
    void WriteToLog(const QString& line, eLogFile kind);
    // Whether AddToLog writes a line for the outcome under the log switches, so a caller
    // whose line text costs something to make can leave it out when it is not written.
    bool LogsOutcome(const QString& message) const;
    qint64 CheckForErrors();
    void WriteImportList(const QString& templateName, qint64 added);
    // An import's batch holds back the outcomes reported while it is open: they are
    // counted and written once the batch is committed, or dropped with a batch that was
    // rolled back, so the tally and the log count only what was stored.
    void HoldOutcomes();
    void ReleaseOutcomes();
    void DropOutcomes();
    // Tells the user, on the user-interface thread, that the import log could not be
    // written; any thread may call it.
    void TellLogWriteFailure(const QString& reason);
    static QString LogFilePath();

    // --- surnames (the dictionary) ---
    void LoadMySurnames();
    void SaveMySurnames();
    // The same rewrite without a message: inside an open transaction it nests, and its
    // failure is the caller's to report.
    DbError WriteMySurnames();
    void LoadFalsePositives();
    void SaveSources();

    // --- built-in tables ---
    // Filled by InitializeStaticArrays at start-up (and again by File > New and at every
    // open); the source set-up panel's loads replace the two lists with the stored rows.
    QVector<Sources> SourceList;
    QVector<Providers> ProviderList;
    QVector<QColor> DefaultColors;               // the group colour palette, indexes 0 to 18
    QVector<FalsePositive> FalsePositiveDefault; // the built-in regions, of no profile
    QVector<FalsePositive> FalsePositives;       // every row of FalsePositiveSegments
    QVector<ImportItem> ImportItems;             // the import field catalogue
    // The palette colour of the index; black for any index outside the palette.
    QColor GetColor(qint64 index) const;
    // A random palette index from 2 to 18, also kept in RandomNumber.
    qint64 RandomGen();

    // --- main window seam and helpers ---
    MainWindowSeam* mainSeam() const { return m_main; }
    void setMainSeam(MainWindowSeam* seam) { m_main = seam; }
    QWidget* mainWidget() const;
    void SetPointer(Pointer p);

    bool ImportThreadActive() const { return ImportState.load() != ImportThreadState::NotRunning; }
    bool ImportThreadRunning() const { return ImportState.load() == ImportThreadState::Running; }

    // Text constants.
    static QString Tab() { return QStringLiteral("\t"); }
    static QString CRLF() { return QStringLiteral("\r\n"); }
    static QString Quotes() { return QStringLiteral("\""); }
    static QString Comma() { return QStringLiteral(","); }
    static QString CR() { return QStringLiteral("\r"); }
    static QString LF() { return QStringLiteral("\n"); }

    bool notify(QObject* receiver, QEvent* event) override;

    // --- data ---
    std::unique_ptr<Database> db;
    bool isConnected = false;
    bool isClosing = false;
    // Why the last open, or the last pick of a file to open, was refused; empty when it
    // was not (a cancel, or no refusal).
    QString OpenRefusal;
    bool AppLoaded = false;
    std::unique_ptr<UserOptions> Options;
    bool UseResizeMyControls = false;
    bool Delta = false;
    QVector<qint64> ChrSize;
    SurnameDictionary MySurnames;
    QVector<ErrorMessage> ErrorMessages;
    QString ImportTitle;
    qint64 RecordsAdded = 0;
    bool LogFileAvailable = true;
    std::recursive_mutex TallyLock;
    FileType dbDecrypted, dbType, csvType, textType, gedcomType, rtfType;
    // The one generator of the program's random draws (the privacy filter's made-up names,
    // the colours of new groups). Like every QRandomGenerator it is not thread-safe: draw
    // on the user-interface thread. Every InitializeApp makes a new one, securely seeded
    // unless SeedRandomizer gave a seed.
    std::unique_ptr<QRandomGenerator> Randomizer;
    qint64 RandomNumber = 1;
    // The generator, made on first use.
    QRandomGenerator& Random();
    // Restarts the generator from the seed, and so every generator InitializeApp makes
    // after it: a test seeds it to draw the same values on every run.
    void SeedRandomizer(quint32 seed);
    bool IsAppActive = true;
    bool SearchOn = false;
    bool UseInitialsLastName = false;
    QString ICWDomain = QStringLiteral("https://www.ancestry.com");
    std::atomic<ImportThreadState> ImportState{ImportThreadState::NotRunning};

    // Secondary windows opened last, or none.
    QPointer<QWidget> Summary, PasteWindow, AhnentafelWindow, AdvancedSearch, ReplaceWindow, SegmentWindow,
        EditTemplateWindow, ResearchProfileWindow, PedigreeWindow, ConfirmAncestorsWindow, DocumentAncestorWindow,
        AddRelativeWindow;

    const QColor ColorBlack{0, 0, 0};
    const QColor ColorWhite{255, 255, 255};
    const QColor NotSelectedColor{255, 255, 255};
    const QColor SelectedColor{7, 255, 0};
    const QColor ColorSelected{236, 202, 163};
    const QColor ColorGrid{207, 233, 224};
    const QColor ColorGrey{128, 128, 128};
    const QColor ColorLightGrey{234, 234, 234};
    const QColor ColorGreyBackground{227, 227, 227};
    const QColor ColorTopLeft{53, 106, 106};
    const QColor ColorMaternal{126, 3, 3};
    const QColor ColorPaternal{26, 26, 131};
    const QColor ColorMRCA{239, 221, 250};
    const QColor ColorRose{255, 174, 174};
    const QColor ColorYellow{242, 242, 135};
    const QColor ColorPurple{246, 214, 252};

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OpenDatabaseSteps();
    // A connection to the file when it opens under the key and may be worked in; none,
    // with the reason, when not.
    std::unique_ptr<Database> OpenChecked(const QString& file, QString* refusal);
    bool ReloadAfterOpen();
    bool ConvertSettingsColumns();
    bool RebuildTemplates();
    QStringList TableColumns(const QString& table, bool* ok);
    std::unique_ptr<QRandomGenerator> NewRandomizer() const;

    MainWindowSeam* m_main = nullptr;
    bool m_quitRequested = false;
    int m_exitCode = 0;
    bool m_escapeWatcher = false;
    int m_overrideCursors = 0;
    std::optional<quint32> m_randomSeed;
};

App& app();
