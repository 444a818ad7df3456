#include "import/templates/BuiltinTemplates.h"

namespace BuiltinTemplates {

QStringList Lines(bool delta)
{
    return {};
}

} // namespace BuiltinTemplates
