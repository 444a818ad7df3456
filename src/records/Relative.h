#pragma once

#include <QDateTime>
#include <QString>

struct DbError;
class UserOptions;

// What the relative's writer reads of the user's side: the options and the current
// profile. On the import worker these are the job's copies, taken before it started.
struct RelativeWriteContext
{
    const UserOptions* options = nullptr; // none: the options' defaults
    qint64 currentProfileId = -1;
};

// One matching person (a row of Relatives) with the keys under which each source knows
// the person. Filled from an input line or a dialog, then stored by its own writer.
class Relative
{
public:
    Relative() { Constructor(); }
    void Constructor();

    // Stores the record: a new relative, or the record merged into the known one, with its
    // key rows, its summary for the profile (unless noSummary), its side and its links, all
    // in one transaction. Returns the relative's id, or -1 with the reason in ErrorMsg.
    // Safe on the import thread: it never shows a dialog there.
    qint64 AddRelativeToDatabase(bool noSummary);
    // The same, reading the options and the current profile only from the context.
    qint64 AddRelativeToDatabase(bool noSummary, const RelativeWriteContext& context);
    qint64 AddRelativeToDatabase(bool noSummary, const UserOptions& options, qint64 currentProfileId)
    {
        return AddRelativeToDatabase(noSummary, RelativeWriteContext{&options, currentProfileId});
    }
    // Adds the MatchKeys row of one key of this relative (Id must be set); True when the
    // key is stored, also when some relative already held it. False without a key, or after
    // a failure, which goes to error when given and is otherwise not reported.
    bool AddMatchKeyRecord(qint64 sourceCode, const QString& key, const QString& name, DbError* error = nullptr);
    // The name under which the key was last seen. A failure goes back to the caller.
    DbError UpdateKeyName(const QString& key, qint64 sourceCode, const QString& name);
    // Creates or raises the relative's summary row for its profile; reports its own failures.
    void AddProfileToRelative();

    // Shapers of raw texts of the testing companies' exports.
    void Set23andMeSharing(const QString& status);
    QString FormatSurnameList(const QString& raw) const;
    QString FormatEthnicity(const QString& raw) const;
    QString FormatLocations(const QString& raw) const;

    QString Relative_Name;
    QString About;
    QString Locations;
    QString Contact_Name;
    QString Family_Tree;
    QString Email;
    QString Phone;
    QString Notes;
    QString Research_Notes;
    qint64 Status = 0;
    QString ErrorMsg;
    QString Maternal_Halogroup;
    QString Paternal_Halogroup;
    QString Surname_List;
    QString Short_Note;
    QString Sex;
    QString Ancestor_List;
    QString OtherLink;
    QString Profile_23andMe;
    QString Archived_URL;
    QString Ethnicity;
    QDateTime Status_Date;
    qint64 DataSource = -1;
    QString Archived_Admin;
    bool hasHint = false;
    QString M23_URL;
    bool M23_Sharing = false;
    bool M23_OpenSharing = false;
    QString Side;
    bool isNew = false;
    QString PrimaryKey;
    QString SecondaryKey;
    qint64 Id = -1;
    qint64 TotalSegments = 0;
    double TotalCMS = 0;
    QString ProfileKey;
    qint64 ProfileId = -1;
    QString UserDefined;

private:
    // The summary write itself; the failure goes back to the caller.
    DbError writeProfileSummary(qint64 currentProfileId);
};
