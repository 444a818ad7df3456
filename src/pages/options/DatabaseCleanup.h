#pragma once

#include <QString>
#include <QWidget>

// The clean-up page of the Options page: the routines that tidy the database.
class DatabaseCleanup : public QWidget
{
    Q_OBJECT

public:
    explicit DatabaseCleanup(QWidget* parent = nullptr);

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
    // Refills the page's source choices.
    void UpdateSources();
};
