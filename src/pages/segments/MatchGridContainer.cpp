#include "pages/segments/MatchGridContainer.h"

MatchGridContainer::MatchGridContainer(QWidget* parent) : QWidget(parent) {}

void MatchGridContainer::OnProfileChange() {}

void MatchGridContainer::OnPageChange() {}

void MatchGridContainer::AddMatches() {}

void MatchGridContainer::ClearMatchList() {}
