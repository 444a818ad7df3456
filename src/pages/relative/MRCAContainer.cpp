#include "pages/relative/MRCAContainer.h"

#include "pages/segments/MatchListBox.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"

#include <QStandardItemModel>
#include <QTableView>

MRCAContainer::MRCAContainer(QWidget* parent) : QWidget(parent)
{
    m_SegmentTitle = Look::PlaceLabel(this, "SegmentTitle", QRect(10, 5, 500, 20), QString(), Look::georgia(true, false));
    m_matches = new QStandardItemModel(0, 1, this);
    m_MatchList = Look::PlaceList(this, "MatchList", QRect(10, 28, 1000, 250), m_matches,
                                  QAbstractItemView::SingleSelection, 22);
    m_DNAComparison = Look::PlaceLabel(this, "DNAComparison", QRect(10, 284, 500, 20), QString());
    m_SegmentsLabel = Look::PlaceLabel(this, "SegmentsLabel", QRect(520, 284, 490, 20), QString());
    CreateOverlappingList(this);
    m_btnCalc = new CustomCheckBox(this);
    m_btnCalc->setObjectName(QStringLiteral("btnCalc"));
    m_btnCalc->setGeometry(10, 490, 200, 20);
}

void MRCAContainer::LoadGroupNames() {}

void MRCAContainer::LoadMatches(qint64, qint64) {}

void MRCAContainer::LoadMRCABox() {}

void MRCAContainer::ClearMatchForm()
{
    m_matches->removeRows(0, m_matches->rowCount());
    m_OverlappingSegmentList->model()->removeRows(0, m_OverlappingSegmentList->model()->rowCount());
}
