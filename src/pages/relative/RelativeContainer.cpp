#include "pages/relative/RelativeContainer.h"

#include "app/RowSet.h"
#include "pages/relative/MRCAContainer.h"
#include "shared/RecordAccess.h"

RelativeContainer::RelativeContainer(QWidget* parent) : QWidget(parent)
{
    m_mrca = new MRCAContainer(this);
    m_mrca->setObjectName(QStringLiteral("AssignMRCAs"));
    m_mrca->hide();
}

RelativeContainer::~RelativeContainer() = default;

void RelativeContainer::OnProfileChange() {}

void RelativeContainer::OnPageChange() {}

void RelativeContainer::CheckForChange(bool) {}

void RelativeContainer::ClearRelativeForm() {}

void RelativeContainer::LoadGroupNames() {}

void RelativeContainer::ResetSearchSelection() {}

void RelativeContainer::LoadRelatives() {}

void RelativeContainer::LoadRelativeRecord(qint64 relativeId, qint64)
{
    if (relativeId < 0 || Globals::CurrentProfileId() < 1)
        return;
    RelativeId = relativeId;
}
