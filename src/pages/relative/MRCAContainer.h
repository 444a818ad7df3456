#pragma once

#include <QWidget>

// The DNA comparison panel of the Relative page.
class MRCAContainer : public QWidget
{
    Q_OBJECT

public:
    explicit MRCAContainer(QWidget* parent = nullptr);

    void LoadGroupNames();
};
