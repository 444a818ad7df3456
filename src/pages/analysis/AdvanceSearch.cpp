#include "pages/analysis/AdvanceSearch.h"

AdvanceSearch::AdvanceSearch(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AdvanceSearch"));
    setWindowTitle(QStringLiteral("Advanced Search"));
}
