#pragma once

#include <QStringList>

// The import templates the program comes with, as nine-field TemplateLines in their fixed
// order: 28 lines, or 25 without the three "Archived" ones when the Delta switch is off.
namespace BuiltinTemplates {

QStringList Lines(bool delta);

} // namespace BuiltinTemplates
