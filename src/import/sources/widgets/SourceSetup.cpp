#include "import/sources/widgets/SourceSetup.h"

SourceSetup::SourceSetup(QWidget* parent) : QWidget(parent) {}

void SourceSetup::LoadSources() {}
