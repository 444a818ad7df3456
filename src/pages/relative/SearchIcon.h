#pragma once

#include <QIcon>

// The program's search picture: a magnifying glass, drawn rather than read from a file.
QIcon SearchIcon();
