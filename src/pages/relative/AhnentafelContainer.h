#pragma once

#include <QString>
#include <QWidget>

class QStandardItemModel;
class QTableView;

// The Ahnentafel tab of the Relative page.
class AhnentafelContainer : public QWidget
{
    Q_OBJECT

public:
    explicit AhnentafelContainer(QWidget* parent = nullptr);

    QString ImportType;

    // Rebuilds the relative's Surname_List, Ancestor_List and Family_Locations from its
    // Ahnentafel rows and saves them; a list for which the tree gives nothing keeps its
    // stored value. Nothing for a relative without a record.
    void UpdateLists(qint64 relativeId);
    // Refills the list from the tree of the Relative page's relative; nothing when none
    // is shown.
    void LoadListBox();

    // The relative's tree: "#", "Name", "Surname", "Born", "Birth Place", "Died",
    // "Death Place", "Group".
    QTableView* RelativeListBox() const { return m_RelativeListBox; }

private:
    QStandardItemModel* m_rows = nullptr;
    QTableView* m_RelativeListBox = nullptr;
};
