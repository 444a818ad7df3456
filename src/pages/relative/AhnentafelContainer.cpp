#include "pages/relative/AhnentafelContainer.h"

AhnentafelContainer::AhnentafelContainer(QWidget* parent) : QWidget(parent) {}

void AhnentafelContainer::UpdateLists(qint64) {}
