#include "pages/options/DatabaseCleanup.h"

DatabaseCleanup::DatabaseCleanup(QWidget* parent) : QWidget(parent) {}

void DatabaseCleanup::AssignAhnentafelGroupNames(bool all)
{
    Q_UNUSED(all);
}

void DatabaseCleanup::LoadProfiles() {}

void DatabaseCleanup::UpdateSources() {}
