#pragma once

#include <QWidget>

// Page 1, the Profiles page. Its form and lists come with the page's own work; the main
// window already calls what is here.
class ProfileContainer : public QWidget
{
    Q_OBJECT

public:
    explicit ProfileContainer(QWidget* parent = nullptr);

    qint64 ProfileId = -1;
    qint64 RelativeId = -1;

    void OnProfileChange();
    // The page is shown: clears the form and reloads the profile and source lists.
    void OnPageChange();
    void LoadProfileList();

    // Gives a relative one more key of a source, marked new and primary. Nothing happens for
    // an empty key, a relative id of -1 or one without a Relatives row, or a key that some
    // relative already holds for that source.
    void AddMatchKeys(qint64 relativeId, qint64 sourceCode, const QString& key);
};
