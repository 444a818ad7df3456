#pragma once

#include <QVector>
#include <QWidget>

// The family-group analysis panel, page 1 of the Relatives list's page panel: the group
// names found in the Ahnentafel rows of chosen relatives.
class GroupAnalysisContainer : public QWidget
{
    Q_OBJECT

public:
    explicit GroupAnalysisContainer(QWidget* parent = nullptr);

    // The main-window page to return to; -1 on the Relatives list page.
    qint64 LastPage = -1;
    bool ProfileOnly = false;

    // Starts the analysis of the relatives and shows the panel; its work comes with the
    // family-group analysis, so this does nothing yet.
    void LoadRelatives(const QVector<qint64>& relativeIds, bool profileGroupsOnly);
};
