#include "pages/relatives_list/RelativeListContainer.h"

RelativeListContainer::RelativeListContainer(QWidget* parent) : QWidget(parent) {}

void RelativeListContainer::OnProfileChange() {}

void RelativeListContainer::OnPageChange() {}

void RelativeListContainer::LoadGroups(bool) {}

void RelativeListContainer::LoadRelatives() {}

void RelativeListContainer::ResetSourceFilter()
{
    SourceIndex = 0;
}

void RelativeListContainer::RefreshRelativeRow(qint64, const RowSet*) {}

void RelativeListContainer::RemoveRelative(qint64 relativeId)
{
    Q_UNUSED(relativeId);
}
