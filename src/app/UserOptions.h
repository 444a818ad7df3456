/*
 * Holds the user's settings as typed members with their defaults, beside three string lists that
 * carry part of them by position. Members and lists do not follow each other by themselves: a
 * changed member reaches its list when the Update method runs, and a changed list takes effect
 * when the Set method does.
 */
#pragma once

#include <QString>
#include <QStringList>

// Every setting of the user. One record is current: App::Options.
class UserOptions
{
public:
    UserOptions(); // defaults, then Constructor()

    virtual ~UserOptions() = default;
    virtual void UpdateMatchPageOptions();
    virtual void SetMatchPageOptions();
    virtual void SetDisplayOptions();
    virtual void UpdateDisplayOptions();
    virtual void UpdateImportOptions();
    virtual void SetImportOptions();
    virtual void Constructor();

    // Slots in each list, placeholders included, and the bound of the Set loops: 23 is 7 numbers,
    // 5 placeholders and 11 further values. A slot added at the end is not read until its count is
    // raised.
    static constexpr int DisplayOptionsCount = 23;
    static constexpr int ImportOptionsCount = 16;
    static constexpr int MatchPageOptionsCount = 14;

    qint64 OverlappingLength = 5;
    qint64 HideCMS = 7;
    qint64 HideSNPs = 500;
    qint64 ImportCMS = 7;
    qint64 ImportSNPs = 200;
    bool ImportFalsePositives = false;
    QString CurrentDatabase;
    qint64 OpeningPage = 0;
    bool Privatize = false;
    bool LogDuplicates = false;
    bool LogMerges = false;
    qint64 ImportXCMS = 10;
    bool ImportAddRelatives = true;
    bool ShowImportHelp = true;
    // Filled by Constructor() with native separators; empty when there is no default folder.
    QString dbFolder;
    qint64 ShowNewDays = 2;
    qint64 VersionNotes = 0;
    // Carries grid state and the current profile, which have no members here; while it is empty,
    // SetMatchPageOptions sets nothing.
    QStringList MatchPageOptions;
    qint64 MinSegmentLength = 5;
    QString BackupLocation;
    QString FormLetter;
    QStringList DisplayOptions;
    QStringList ImportOptions;
    qint64 HideMaxCMS = 10;
    bool LogSuccesses = false;
    bool SkipRelatives = false;
    QString BackupDirectory;
    QString ImportDirectory;
    bool AddGedMatchKits = false;
    bool UseMemoryJournal = false;
    bool DisplayNotes = false;
    QString ReplyLetter;
    // The name that signs the working documents (Settings column SignatureName).
    QString SignatureName;
    qint64 PauseImport = 0;
    bool ReplaceData = false;
    bool CalcRelationship = false;
    QString ArchivedDomain = QStringLiteral("https://www.ancestry.com");
    qint64 MinimumTotalCMS = 20;
    qint64 MinimumComparisonCms = 10;
    bool EnableAutomaticBackup = false;
    bool DisplayLongestSegment = false;
    bool ProfileSpecificSearchResults = false;
    qint64 LastRelativeId = -1;
    bool ShowRelativeSaveMsg = true;
    bool UsePrimaryKey = false;
    bool AssumeSingleNameIsSurname = false;
    bool HideWindow = true;
};
