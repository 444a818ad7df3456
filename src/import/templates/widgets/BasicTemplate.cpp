#include "import/templates/widgets/BasicTemplate.h"

BasicTemplate::BasicTemplate(QWidget* parent) : QWidget(parent) {}
