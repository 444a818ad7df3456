#pragma once

#include <QDialog>

// The advanced relative search window, made new for each opening and shown modally; it
// lists its results in the Relatives list. Its search comes with the advanced search.
class AdvanceSearch : public QDialog
{
    Q_OBJECT

public:
    explicit AdvanceSearch(QWidget* parent = nullptr);
};
