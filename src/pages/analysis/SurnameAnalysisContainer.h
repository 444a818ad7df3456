#pragma once

#include <QVector>
#include <QWidget>

// The surname analysis panel, page 2 of the Relatives list's page panel: the standard
// surnames of the named ancestors of chosen relatives.
class SurnameAnalysisContainer : public QWidget
{
    Q_OBJECT

public:
    explicit SurnameAnalysisContainer(QWidget* parent = nullptr);

    // The main-window page to return to; -1 on the Relatives list page.
    qint64 LastPage = -1;

    // Starts the analysis of the relatives and shows the panel; an empty list does nothing.
    // Its work comes with the surname analysis, so this does nothing yet.
    void LoadSurnames(const QVector<qint64>& relativeIds);
};
