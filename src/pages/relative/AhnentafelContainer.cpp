#include "pages/relative/AhnentafelContainer.h"

#include "ui/Look.h"

#include <QStandardItemModel>
#include <QTableView>

AhnentafelContainer::AhnentafelContainer(QWidget* parent) : QWidget(parent)
{
    m_rows = new QStandardItemModel(0, 8, this);
    m_rows->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Surname"),
                                       QStringLiteral("Born"), QStringLiteral("Birth Place"), QStringLiteral("Died"),
                                       QStringLiteral("Death Place"), QStringLiteral("Group")});
    m_RelativeListBox = Look::PlaceList(this, "RelativeListBox", QRect(10, 10, 1000, 490), m_rows,
                                        QAbstractItemView::SingleSelection, 22);
}

void AhnentafelContainer::UpdateLists(qint64) {}

void AhnentafelContainer::LoadListBox() {}
