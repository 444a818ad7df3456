#pragma once

#include <QWidget>

// The clean-up page of the Options page: the routines that tidy the database.
class DatabaseCleanup : public QWidget
{
    Q_OBJECT

public:
    explicit DatabaseCleanup(QWidget* parent = nullptr);

    // Names the groups of the relatives' trees (the unlocked ones unless all is asked
    // for); asks its own question first.
    void AssignAhnentafelGroupNames(bool all);
};
