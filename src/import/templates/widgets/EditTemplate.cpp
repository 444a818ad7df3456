#include "import/templates/widgets/EditTemplate.h"

EditTemplate::EditTemplate(QWidget* parent) : QDialog(parent) {}
