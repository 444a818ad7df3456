#pragma once

#include <QWidget>

// The Ahnentafel tab of the Relative page.
class AhnentafelContainer : public QWidget
{
    Q_OBJECT

public:
    explicit AhnentafelContainer(QWidget* parent = nullptr);

    // Rebuilds the relative's Surname_List, Ancestor_List and Family_Locations from its
    // Ahnentafel rows and saves them; a list for which the tree gives nothing keeps its
    // stored value. Nothing for a relative without a record.
    void UpdateLists(qint64 relativeId);
};
