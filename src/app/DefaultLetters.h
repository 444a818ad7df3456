#pragma once

#include <QString>

// The form and reply letters a database starts with, in their stored form: "~" for each
// line break, the last line ended too. The Options page shows them while the settings
// hold no letter of their own, and the settings take them on in that case, so what the
// page shows is what "Send Email" sends.
namespace DefaultLetters {

QString Form();
QString Reply();

} // namespace DefaultLetters
