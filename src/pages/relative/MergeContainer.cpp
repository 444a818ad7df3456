/*
 * Sets up an empty two-column candidate model behind the table that MergeFromList() hands out, and
 * stores the id of the relative to keep in MergeTo.
 */
#include "pages/relative/MergeContainer.h"

#include <QStandardItemModel>
#include <QTableView>

MergeContainer::MergeContainer(QWidget* parent) : QWidget(parent)
{
    m_candidates = new QStandardItemModel(0, 2, this);
    m_MergeFromList = new QTableView(this);
    m_MergeFromList->setObjectName(QStringLiteral("MergeFromList"));
    m_MergeFromList->setModel(m_candidates);
}

// Called by the analysis panels
void MergeContainer::LoadToRelative(qint64 relativeId, const QString&, qint64)
{
    MergeTo = relativeId;
}
