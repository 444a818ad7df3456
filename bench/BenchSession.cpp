/*
 * Sets up and takes down the surroundings of a benchmark, and answers the dialogs that the program
 * opens meanwhile. The constructor reads the arguments, prepares the home folder, then makes and
 * initialises the application; the destructor undoes this in reverse, with the window going before
 * the application it is registered with.
 */
#include "BenchSession.h"

#include "BareSql.h"
#include "HeavyDatabase.h"

#include "app/App.h"
#include "gate/YieldTesting.h"
#include "ui/Main.h"

#include <QAccessible>

#include <cstdio>
#include <cstdlib>

// The first script whose words occur and whose button is offered wins; a script with an absent
// button is passed over. Scripted answers raise neither counter.
int BenchAnswers::message(const MessageRequest& request)
{
    const QString asked = request.title + request.text + request.informative;
    for (const Scripted& s : m_scripted)
        if (asked.contains(s.words)) {
            const int index = static_cast<int>(request.buttons.indexOf(s.button));
            if (index >= 0)
                return index;
        }
    if (request.buttons.size() > 1) {
        ++questions;
        return 0;
    }
    ++messages;
    lastMessage = request.text;
    if (!quiet)
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
    return 0;
}

void BenchAnswers::answer(const QString& words, const QString& button)
{
    m_scripted.push_back({words, button});
}

BenchSession::BenchSession(int& argc, char** argv, int repeatFallback, bool windowSystem)
    : scale(HeavyDatabase::ScaleFromArguments(&argc, argv)),
      repeat(BareSql::RepeatFromArguments(&argc, argv, repeatFallback))
{
    // Lines as they come, so a long run shows where it is even when piped.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!m_home.isValid()) {
        std::fprintf(stderr, "%s: no temporary folder\n", argv[0]);
        std::exit(1);
    }
    // The environment must be in place before the App object below is made, as Qt picks its
    // platform then.
    HeavyDatabase::UseHome(m_home.path(), windowSystem);
    // The benchmark's own arguments are not the application object's.
    m_app = std::make_unique<App>(m_qtArgc, argv);
    m_app->InitializeApp();
    setDialogSeam(&answers);
}

BenchSession::~BenchSession()
{
    // Cleared first, so the application holds no pointer to a window that is being destroyed.
    m_app->setMainSeam(nullptr);
    m_window.reset();
    setDialogSeam(nullptr);
    m_app.reset();
}

QString BenchSession::heavyCopy() const
{
    return HeavyDatabase::FreshCopy(HeavyDatabase::Ensure(scale), home());
}

QString BenchSession::openHeavyCopy() const
{
    const QString file = heavyCopy();
    HeavyDatabase::Open(file);
    return file;
}

void BenchSession::openNew(const QString& name) const
{
    HeavyDatabase::OpenNew(home(), name);
}

Main& BenchSession::window(qint64 profile)
{
    if (!m_window) {
        m_window = std::make_unique<Main>();
        m_app->setMainSeam(m_window.get());
    }
    // With 0 the window keeps the profile it already shows.
    if (profile > 0)
        m_window->SetCurrentProfile(profile);
    return *m_window;
}

bool BenchSession::setAccessibility(bool on)
{
    QtInternals::setAccessibilityActive(on);
    return QAccessible::isActive();
}
