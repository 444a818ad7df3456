#include "pages/segments/SegmentContainer.h"

SegmentContainer::SegmentContainer(QWidget* parent) : QWidget(parent) {}

void SegmentContainer::OnProfileChange() {}

void SegmentContainer::OnPageChange() {}

void SegmentContainer::ClearMap() {}

void SegmentContainer::LoadSegmentMap() {}
