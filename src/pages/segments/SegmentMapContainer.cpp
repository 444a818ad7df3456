#include "pages/segments/SegmentMapContainer.h"

SegmentMapContainer::SegmentMapContainer(QWidget* parent) : QWidget(parent) {}

void SegmentMapContainer::OnProfileChange() {}

void SegmentMapContainer::OnPageChange() {}
