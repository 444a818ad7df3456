// The overlapping-segment list of the DNA comparison tab: an empty list until its display
// modes are built.
#include "pages/relative/MRCAContainer.h"

#include "pages/segments/MatchListBox.h"

void MRCAContainer::CreateOverlappingList(QWidget* parent)
{
    m_OverlappingSegmentList = new MatchListBox(15, parent);
    m_OverlappingSegmentList->setObjectName(QStringLiteral("OverlappingSegmentList"));
    m_OverlappingSegmentList->setGeometry(5, 158, 601, 350);
    m_OverlappingSegmentList->setSelectionMode(QAbstractItemView::SingleSelection);
}

void MRCAContainer::ShowRelatives(qint64 mode)
{
    SelectBy = mode;
}

void MRCAContainer::LoadOverlappingSegments(qint64, qint64, double, double, qint64) {}

void MRCAContainer::SetColumnWidths(bool flag)
{
    NoteOn = flag;
}
