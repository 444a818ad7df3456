#include "import/templates/TemplateWriter.h"

namespace Globals {

void AddTemplateToDatabase(const QString& line) {}

} // namespace Globals
