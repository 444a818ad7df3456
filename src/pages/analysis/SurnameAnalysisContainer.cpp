#include "pages/analysis/SurnameAnalysisContainer.h"

SurnameAnalysisContainer::SurnameAnalysisContainer(QWidget* parent) : QWidget(parent) {}

void SurnameAnalysisContainer::LoadSurnames(const QVector<qint64>&) {}
