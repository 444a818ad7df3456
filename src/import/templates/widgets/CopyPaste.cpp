#include "import/templates/widgets/CopyPaste.h"

CopyPaste::CopyPaste(QWidget* parent) : QDialog(parent) {}
