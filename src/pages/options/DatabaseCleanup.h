#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CustomButton;
class CustomPopupMenu;
class CustomTextField;
class Database;
class QLabel;
class QMenu;
class QStandardItemModel;
class QTableView;
class ResizeMyControls;
struct DbError;

namespace Cleanup {
class ReviewModel;
enum class ReviewKind : quint8;
} // namespace Cleanup

// The clean-up page of the Options page: the routines that tidy the database. Every
// routine, listing and apply runs in one transaction: a failure rolls all of it back and is
// reported once, with no success message after it. The page is disabled while one runs.
class DatabaseCleanup : public QWidget
{
    Q_OBJECT

public:
    explicit DatabaseCleanup(QWidget* parent = nullptr);
    ~DatabaseCleanup() override;

    // The profile the routines work on; -1 for all profiles.
    qint64 ProfileId = -1;
    // The detail line of the question before a routine that lists what it would change.
    QString Review;
    // The detail line of the question before a routine that changes the data at once.
    QString NoReview;

    // Names the groups of the relatives' trees (the unlocked ones unless all is asked
    // for); asks its own question first.
    void AssignAhnentafelGroupNames(bool all);
    // Refills the page's profile filter and resets its cM and SNP criteria.
    void LoadProfiles();
    // Refills the page's source choices (never the built-in source of code 0).
    void UpdateSources();

    // Runs the routine of the code, as a double-click on its row does.
    void RunRoutine(qint64 code);
    // The double-click on the routine list: the routine of the topmost selected row.
    void DatabaseRoutines_DoubleClick();
    void btnCleanUp_MouseUp();
    void btnCancelCleanUp_MouseUp();
    // The review list's right-click menu at the point (the caller owns it); none without a
    // selected row or below the last row.
    QMenu* ChangeList_ConstructContextualMenu(const QPoint& point);
    void ChangeList_ContextualMenuAction(const QString& item);
    void ChangeList_DoubleClick();

    void AddRoutineRow(const QString& code, const QString& caption);
    void LockAhnentafels();
    void UnlockAhnentafels();
    void AutoMergeRoutine();
    void AddProfileToRelativeForAll();
    void RemoveNameFromKeys();
    void CreateProfileRelativeRecords();

    QTableView* DatabaseRoutines() const { return m_DatabaseRoutines; }
    QTableView* ChangeList() const { return m_ChangeList; }
    Cleanup::ReviewModel* ReviewList() const { return m_review; }
    CustomButton* btnCleanUp() const { return m_btnCleanUp; }
    CustomButton* btnCancelCleanUp() const { return m_btnCancelCleanUp; }
    CustomPopupMenu* SelectSource() const { return m_SelectSource; }
    CustomPopupMenu* SelectProfile() const { return m_SelectProfile; }
    CustomTextField* cmsCriteria() const { return m_cmsCriteria; }
    CustomTextField* snpsCriteria() const { return m_snpsCriteria; }
    CustomTextField* lengthCriteria() const { return m_lengthCriteria; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SelectProfile_Change();
    void SegmentRoutine(int code);
    void SelectMatches(int code, Cleanup::ReviewKind kind);
    void RemoveTrueFalse();
    void DeleteRelativesWithoutProfile();
    void DeleteAllRelativeData();
    void RemoveUnusedGroupNames();
    void RemoveTriangulations(bool andSegments);
    void ReplaceNotesRoutine();
    void AssignMrcaGroups();
    void DeleteRelativesWithoutSegments();
    void DeleteWeakTriangulations();
    bool ResetRelativeNames();
    void RemoveTreesWithoutParents();
    // One pass of the automatic merge; false when the routine is to end.
    bool MergePass(bool byEmail);
    // A query's answer to whether any row exists; a failure is reported and gives nullopt.
    std::optional<bool> Found(const QString& sql);
    // True when the query finds a row; else false after the failure's report or the message.
    bool Anything(const QString& sql, const QString& noneMessage);
    void Failed(const DbError& error);
    // Runs the work in one transaction; a failure is reported with the routines' tag.
    bool InTransaction(const std::function<DbError(Database&)>& work);
    void CommonEnding();
    void SetButtons(bool enabled);
    void SetCaption(const QString& caption);
    bool Ask(const QString& title, const QString& question, const QString& detail);
    void Say(const QString& message);

    QStandardItemModel* m_routines = nullptr;
    Cleanup::ReviewModel* m_review = nullptr;
    QTableView* m_DatabaseRoutines = nullptr;
    QTableView* m_ChangeList = nullptr;
    CustomButton* m_btnCleanUp = nullptr;
    CustomButton* m_btnCancelCleanUp = nullptr;
    CustomPopupMenu* m_SelectSource = nullptr;
    CustomPopupMenu* m_SelectProfile = nullptr;
    CustomTextField* m_cmsCriteria = nullptr;
    CustomTextField* m_snpsCriteria = nullptr;
    CustomTextField* m_lengthCriteria = nullptr;
    ResizeMyControls* m_kit = nullptr;
    bool m_failed = false;
    // Whether a transaction of the running routine was committed (a merge's first pass).
    bool m_committed = false;
    bool m_running = false;
    // The caption the status line shows while the running routine's work goes on.
    QString m_command;
};
