#pragma once

#include "shared/DialogSeam.h"

#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <QtGlobal>

#include <memory>

class App;
class Main;

// The scripted user of a benchmark: the first button of every question, the file name set
// here for every file dialog, no modal window, no clipboard. A message of one button is
// counted and kept, and printed unless quiet: a clean run shows none.
class BenchAnswers : public DialogSeam
{
public:
    int message(const MessageRequest& request) override;
    QString file(const FileRequest&) override { return fileAnswer; }
    void beep() override {}
    void showModal(QWidget*) override {}
    void setClipboardText(const QString&) override {}

    // A question whose title or text holds the words gets the button of that caption.
    void answer(const QString& words, const QString& button);

    QString fileAnswer;
    QString lastMessage;
    int messages = 0;  // of one button
    int questions = 0; // of more
    bool quiet = false;

private:
    struct Scripted
    {
        QString words;
        QString button;
    };
    QVector<Scripted> m_scripted;
};

// What every benchmark's main sets up before it times anything: "--small" / "--scale=X" and
// "--repeat=N" taken out of the arguments, a temporary home folder (HOME, the configuration
// folder, the offscreen platform), the initialised application object, the scripted answers
// installed, and on request the heavy database or a new one and the main window. Made
// first in main; the window, the answers and the application object go in that order.
// With windowSystem a platform set in QT_QPA_PLATFORM is used instead of the offscreen one.
class BenchSession
{
public:
    BenchSession(int& argc, char** argv, int repeatFallback = 3, bool windowSystem = false);
    ~BenchSession();
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    const double scale;
    const int repeat;
    BenchAnswers answers;

    QString home() const { return m_home.path(); }
    App& application() { return *m_app; }

    // A private copy of the heavy database of the scale (made first when missing) in the
    // home folder, for a benchmark that writes or whose open adds the newest indexes.
    QString heavyCopy() const;
    // That copy, opened as the program opens a file; returns its path.
    QString openHeavyCopy() const;
    // A new, empty database of the name in the program's data folder, opened.
    void openNew(const QString& name) const;

    // The main window, made on the first call and set as the application's main window;
    // showing the profile when one is given.
    Main& window(qint64 profile = 0);

    // Turns the program's accessibility on or off, as a screen reader's coming and going
    // turns it (with the bridge on, off stands for a session without a reader); whether it
    // is on afterwards.
    static bool setAccessibility(bool on);

private:
    QTemporaryDir m_home;
    int m_qtArgc = 1;
    std::unique_ptr<App> m_app;
    std::unique_ptr<Main> m_window;
};
