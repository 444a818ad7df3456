#pragma once

#include <QDialog>

// The paste window: receives pasted import data; Import turns it into the import's lines
// (Main::Lines), Cancel leaves them as they were.
class CopyPaste : public QDialog
{
    Q_OBJECT

public:
    explicit CopyPaste(QWidget* parent = nullptr);
};
