#include "pages/relative/MRCAContainer.h"

MRCAContainer::MRCAContainer(QWidget* parent) : QWidget(parent) {}

void MRCAContainer::LoadGroupNames() {}

void MRCAContainer::LoadMatches(qint64, qint64) {}
