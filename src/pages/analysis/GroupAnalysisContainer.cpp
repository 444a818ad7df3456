#include "pages/analysis/GroupAnalysisContainer.h"

GroupAnalysisContainer::GroupAnalysisContainer(QWidget* parent) : QWidget(parent) {}

void GroupAnalysisContainer::LoadRelatives(const QVector<qint64>&, bool) {}
