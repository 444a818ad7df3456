#pragma once

#include <QWidget>

// The data-source and provider set-up panel.
class SourceSetup : public QWidget
{
    Q_OBJECT

public:
    explicit SourceSetup(QWidget* parent = nullptr);

    // Reloads the panel's source list from App::SourceList.
    void LoadSources();
};
