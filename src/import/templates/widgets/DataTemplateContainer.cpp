#include "import/templates/widgets/DataTemplateContainer.h"

#include "import/sources/widgets/SourceSetup.h"
#include "import/templates/widgets/BasicTemplate.h"

#include <QStandardItemModel>
#include <QTableView>

DataTemplateContainer::DataTemplateContainer(QWidget* parent) : QWidget(parent)
{
    m_BasicBox = new BasicTemplate(this);
    m_AdvancedBox = new SourceSetup(this);
    m_AdvancedBox->hide();
    m_model = new QStandardItemModel(0, 9, this);
    m_TemplateList = new QTableView(this);
    m_TemplateList->setObjectName(QStringLiteral("TemplateList"));
    m_TemplateList->setModel(m_model);
}

void DataTemplateContainer::UpdateTemplateList() {}

void DataTemplateContainer::OpenEditTemplate(qint64 rowIndex) {}
