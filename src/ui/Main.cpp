#include "ui/Main.h"

#include "app/App.h"
#include "app/Database.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

namespace {
Main* g_main = nullptr;
}

Main& mainWindow()
{
    Q_ASSERT(g_main);
    return *g_main;
}

Main::Main(QWidget* parent) : QMainWindow(parent)
{
    g_main = this;
    resize(1280, 720);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    VersionFooter = new QLabel(this);
    VersionFooter->setObjectName(QStringLiteral("VersionFooter"));
    statusBar()->addWidget(Status, 1);
    statusBar()->addPermanentWidget(VersionFooter);
    setCentralWidget(new QWidget(this));
}

Main::~Main()
{
    if (g_main == this)
        g_main = nullptr;
}

void Main::setTitleText(const QString& text)
{
    setWindowTitle(text);
}

void Main::setVersionFooter(const QString& text)
{
    VersionFooter->setText(text);
}

void Main::setStatus(const QString& text)
{
    Status->setText(text);
}

void Main::repaintNow()
{
    repaint();
}

void Main::hideWindow()
{
    m_wasVisible = isVisible();
    if (m_wasVisible)
        hide();
}

void Main::showWindow()
{
    if (m_wasVisible)
        show();
}

void Main::closeEvent(QCloseEvent* event)
{
    App& a = app();
    a.SaveSettings();
    if (a.db && a.isConnected)
        a.db->exec(QStringLiteral("ANALYZE"));
    a.isClosing = true;
    event->accept();
}
