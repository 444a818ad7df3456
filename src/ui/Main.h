#pragma once

#include "app/MainWindowSeam.h"

#include <QMainWindow>

class QLabel;

// The main window. It answers the application core's calls through MainWindowSeam.
class Main : public QMainWindow, public MainWindowSeam
{
    Q_OBJECT

public:
    explicit Main(QWidget* parent = nullptr);
    ~Main() override;

    QWidget* widget() override { return this; }
    void setTitleText(const QString& text) override;
    void setVersionFooter(const QString& text) override;
    void setStatus(const QString& text) override;
    void repaintNow() override;
    void hideWindow() override;
    void showWindow() override;

    QLabel* Status = nullptr;
    QLabel* VersionFooter = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_wasVisible = false;
};

Main& mainWindow();
