#include "pages/ancestors/AncestorContainer.h"

AncestorContainer::AncestorContainer(QWidget* parent) : QWidget(parent) {}

void AncestorContainer::OnProfileChange()
{
    LoadAncestors();
}

void AncestorContainer::OnPageChange()
{
    OnProfileChange();
}

void AncestorContainer::ClearForm() {}

void AncestorContainer::LoadAncestors() {}

void AncestorContainer::UpgradeAncestors() {}
