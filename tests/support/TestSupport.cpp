#include "support/TestSupport.h"

#include "shared/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

int ScriptedDialogs::message(const MessageRequest& request)
{
    messages << request;
    if (request.buttons.size() <= 1)
        return 0;
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << request.text.toStdString();
        return -1;
    }
    const QString answer = answers.front();
    answers.pop_front();
    const int index = static_cast<int>(request.buttons.indexOf(answer));
    if (index < 0)
        ADD_FAILURE() << "no button " << answer.toStdString() << " in " << request.buttons.join(',').toStdString();
    return index;
}

QString ScriptedDialogs::file(const FileRequest& request)
{
    fileRequests << request;
    if (files.empty()) {
        ADD_FAILURE() << "unexpected file dialog: " << request.title.toStdString();
        return {};
    }
    const QString f = files.front();
    files.pop_front();
    return f;
}

void ScriptedDialogs::showModal(QWidget* window)
{
    modalWindows << window;
    if (modalScripts.empty())
        return;
    const std::function<void(QWidget*)> script = modalScripts.front();
    modalScripts.pop_front();
    script(window);
}

QString ScriptedDialogs::chooseColor(const QString& initial, const QString& title, QWidget*)
{
    colourTitles << title;
    colourRequests << initial + QLatin1Char('|') + title;
    if (colours.empty()) {
        ADD_FAILURE() << "unexpected colour dialog \"" << title.toStdString() << '"';
        return {};
    }
    const QString c = colours.front();
    colours.pop_front();
    return c;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const MessageRequest& m : messages)
        out << m.text;
    return out;
}

void resetApp()
{
    App& a = app();
    if (a.db)
        a.db->close();
    a.db.reset();
    a.isConnected = false;
    a.isClosing = false;
    a.AppLoaded = false;
    a.clearQuitRequest();
    a.UseResizeMyControls = false;
    a.Delta = false;
    a.ErrorMessages.clear();
    a.ImportTitle.clear();
    a.RecordsAdded = 0;
    a.LogFileAvailable = true;
    a.ImportState = App::ImportThreadState::NotRunning;
    a.SeedRandomizer(TestRandomSeed);
    a.InitializeApp();
}

void KinloomTest::SetUp()
{
    ASSERT_TRUE(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    setDialogSeam(&dialogsSeam);
    app().setMainSeam(&mainSeam);
    resetApp();
    // What an earlier test's command was told counts for nothing here.
    Globals::ForgetToldStorageFailures();
}

void KinloomTest::TearDown()
{
    resetApp();
    app().setMainSeam(nullptr);
    setDialogSeam(nullptr);
}

bool KinloomTest::openDatabase(const QString& name)
{
    QDir().mkpath(dataFolder());
    App& a = app();
    a.Options->CurrentDatabase = name;
    a.Options->dbFolder = QDir::toNativeSeparators(dataFile(name));
    a.isConnected = a.OpenDatabase();
    return a.isConnected;
}

void KinloomTest::exec(const QString& sql, const QVariantList& params)
{
    ASSERT_TRUE(app().db) << "no database";
    const DbError e = app().db->exec(sql, params);
    ASSERT_FALSE(e.failed()) << sql.toStdString() << ": " << e.message.toStdString();
}

qint64 KinloomTest::count(const QString& sql, const QVariantList& params)
{
    QueryResult r = app().db->query(sql, params);
    EXPECT_FALSE(r.failed()) << sql.toStdString() << ": " << r.error.message.toStdString();
    return r.hasRows() ? r.rows->value(0).toLongLong() : -1;
}

QString KinloomTest::scalar(const QString& sql, const QVariantList& params)
{
    QueryResult r = app().db->query(sql, params);
    EXPECT_FALSE(r.failed()) << sql.toStdString() << ": " << r.error.message.toStdString();
    return r.hasRows() ? r.rows->value(0).toString() : QString();
}

QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
