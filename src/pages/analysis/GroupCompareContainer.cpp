#include "pages/analysis/GroupCompareContainer.h"

GroupCompareContainer::GroupCompareContainer(QWidget* parent) : QWidget(parent) {}
