#include "pages/relative/RelativeContainer.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "pages/relative/AhnentafelContainer.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/MergeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "shared/ListGrid.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"

#include <QStandardItemModel>
#include <QTableView>

RelativeContainer::RelativeContainer(QWidget* parent) : QWidget(parent)
{
    m_mrca = new MRCAContainer(this);
    m_mrca->setObjectName(QStringLiteral("AssignMRCAs"));
    m_mrca->hide();
    // The page's frame comes with its own work; these are the parts other pages use.
    m_Search = new CustomTextField(this);
    m_Search->setObjectName(QStringLiteral("Search"));
    m_Search->hide();
    m_Relative_Name = new CustomTextField(this);
    m_Relative_Name->setObjectName(QStringLiteral("Relative_Name"));
    m_Relative_Name->hide();
    m_ShowRelativeList = new CustomPopupMenu(this);
    m_ShowRelativeList->setObjectName(QStringLiteral("ShowRelativeList"));
    // The list criteria; the page adds a row per data source when it loads its sources.
    m_ShowRelativeList->AddRow(QStringLiteral("Hide Relative List"));
    m_ShowRelativeList->AddRow(QStringLiteral("Show All Relatives"));
    m_ShowRelativeList->insertSeparator(m_ShowRelativeList->count());
    for (qint64 code = 0; Globals::ToStatusName(code) != QLatin1String("None"); ++code)
        m_ShowRelativeList->AddRow(Globals::ToStatusName(code));
    m_ShowRelativeList->insertSeparator(m_ShowRelativeList->count());
    m_ShowRelativeList->AddRow(QStringLiteral("Merged List"));
    m_ShowRelativeList->insertSeparator(m_ShowRelativeList->count());
    m_ShowRelativeList->AddRow(QStringLiteral("New Relatives"));
    m_ShowRelativeList->AddRow(QStringLiteral("New Relatives with Surnames"));
    m_ShowRelativeList->insertSeparator(m_ShowRelativeList->count());
    m_ShowRelativeList->AddRow(QStringLiteral("Relatives with Identical Names"));
    m_ShowRelativeList->AddRow(QStringLiteral("Relatives with Identical Emails"));
    {
        const QSignalBlocker quiet(m_ShowRelativeList);
        m_ShowRelativeList->setCurrentIndex(0);
    }
    m_ShowRelativeList->hide();
    m_relatives = new QStandardItemModel(0, 2, this);
    m_RelativeList = new QTableView(this);
    m_RelativeList->setObjectName(QStringLiteral("RelativeList"));
    m_RelativeList->setModel(m_relatives);
    m_RelativeList->hide();
    m_merge = new MergeContainer(this);
    m_merge->setObjectName(QStringLiteral("MergeRelatives"));
    m_merge->hide();
    m_ahnentafel = new AhnentafelContainer(this);
    m_ahnentafel->setObjectName(QStringLiteral("AhnentafelPage"));
    m_ahnentafel->hide();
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

void RelativeContainer::AddRelativeListRow(const RowSet* row)
{
    if (!row || row->eof())
        return;
    Main& main = mainWindow();
    if (main.myPagePanel() && main.myPagePanel()->Value() != 3) {
        main.DetailedList()->AddRelativeListRow(row, true);
        return;
    }
    auto* name = new QStandardItem(Globals::ToPrivitizedName(row->text(QStringLiteral("Relative_Name"))));
    name->setData(QString::number(row->integer(QStringLiteral("Id"))), Globals::RowTagRole);
    auto* source = new QStandardItem(row->text(QStringLiteral("Data_Source")));
    m_relatives->appendRow({name, source});
}

void RelativeContainer::SetTabs(qint64) {}

void RelativeContainer::UpdateFamilyGroup(const QString&) {}

void RelativeContainer::UpdateRelativeName(qint64 relativeId, const QString& name)
{
    m_Relative_Name->setText(name);
    app().dbExecute(QStringLiteral("UPDATE Matches SET Relative_Name = ? WHERE RelativeId = ?"), {name, relativeId});
}
