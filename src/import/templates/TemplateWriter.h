#pragma once

#include <QString>

namespace Globals {

// Stores one nine-field TemplateLine as a saved template, replacing the first saved
// template of exactly the same description; any other field count shows "Invalid Template"
// and stores nothing.
void AddTemplateToDatabase(const QString& line);

} // namespace Globals
