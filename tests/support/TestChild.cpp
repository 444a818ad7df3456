#include "support/TestChild.h"

#include "shared/DialogSeam.h"

#include <QCoreApplication>
#include <QHash>

#include <cstdio>

namespace TestChild {

namespace {

const QString kSwitch = QStringLiteral("--kinloom-child");

QHash<QString, Body>& pieces()
{
    static QHash<QString, Body> all;
    return all;
}

class ChildDialogs : public DialogSeam
{
public:
    int message(const MessageRequest& request) override
    {
        std::fprintf(stderr, "child asked: %s\n", qPrintable(request.text));
        return 0;
    }
    QString file(const FileRequest& request) override
    {
        std::fprintf(stderr, "child file dialog: %s\n", qPrintable(request.title));
        return {};
    }
    void beep() override {}
};

} // namespace

bool define(const QString& name, Body body)
{
    pieces().insert(name, std::move(body));
    return true;
}

std::optional<int> runIfChild(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(kSwitch);
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    const QString name = arguments.at(at + 1);
    if (!pieces().contains(name)) {
        std::fprintf(stderr, "no child piece %s\n", qPrintable(name));
        return 100;
    }
    static ChildDialogs answers;
    setDialogSeam(&answers);
    return pieces().value(name)(arguments.mid(at + 2));
}

bool start(QProcess& process, const QString& name, const QStringList& args)
{
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments(QStringList{kSwitch, name} + args);
    process.start();
    return process.waitForStarted(30000);
}

bool waitReady(QProcess& process)
{
    QByteArray seen;
    // The wait is a safety net for a child that hangs, not a measure of its speed.
    for (int i = 0; i < 600 && process.state() == QProcess::Running; ++i) {
        process.waitForReadyRead(1000);
        seen += process.readAllStandardOutput();
        if (seen.contains("ready\n"))
            return true;
    }
    // A child that ends itself once ready has said so before it went.
    seen += process.readAllStandardOutput();
    return seen.contains("ready\n");
}

void ready()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}

} // namespace TestChild
