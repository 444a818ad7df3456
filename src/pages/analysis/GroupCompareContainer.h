#pragma once

#include <QWidget>

// The group comparison panel, page 3 of the Relatives list's page panel; its close button
// returns to the page the Relatives list's LastListPage names.
class GroupCompareContainer : public QWidget
{
    Q_OBJECT

public:
    explicit GroupCompareContainer(QWidget* parent = nullptr);
};
