/*
 * Adds to the relatives list fixture what the analysis tests share: writing tree rows, reaching
 * the three panels, reading the current page numbers and reading or selecting list rows. The data
 * has to be stored before a panel loads it.
 */
#pragma once

#include "../relatives_list/RelativeListPageFixture.h"

#include "pages/analysis/AnalysisList.h"
#include "pages/analysis/GroupAnalysisContainer.h"
#include "pages/analysis/GroupCompareContainer.h"
#include "pages/analysis/SurnameAnalysisContainer.h"

#include <QItemSelectionModel>

// The analysis panels of the Relatives list on the list page's real database.
class AnalysisFixture : public RelativeListPageFixture
{
protected:
    // One person of a relative's tree.
    void person(qint64 relative, qint64 seq, const QString& name, const QString& grp = QString(),
                const QString& surname = QString(), const QString& std = QString(), qint64 born = 0,
                const QString& birthPlace = QString())
    {
        // The values follow the column list, so surname and std come before grp here although the
        // parameters put grp first.
        exec("INSERT INTO Ahnentafel (RelativeId, Sequence, Name, Surname, StdSurname, GrpName, BirthYear, BirthPlace, "
             "DeathYear, DeathPlace) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, '')",
             {relative, seq, name, surname, std, grp, born, birthPlace});
    }

    SurnameAnalysisContainer* surnames() const { return page()->SurnameAnalysis(); }
    GroupAnalysisContainer* groups() const { return page()->GroupAnalysis(); }
    GroupCompareContainer* compare() const { return page()->GroupCompare(); }
    // The page inside the relatives list, as opposed to mainPage() for the whole program. The
    // tests meet 0 after closing, 1 for the groups and 3 for the comparison.
    int listPage() const { return page()->rlistPanel()->Value(); }
    int mainPage() const { return main->myPagePanel()->Value(); }

    static QStringList columnOf(const AnalysisListModel* m, int c)
    {
        QStringList out;
        for (int r = 0; r < m->RowCount(); ++r)
            out << m->Cell(r, c);
        return out;
    }

    // Rows are added one by one to an emptied selection, so a panel that follows the selection
    // passes through each step before the last row is in.
    static void selectRows(QTableView* list, const QVector<int>& rows)
    {
        list->selectionModel()->clearSelection();
        for (int r : rows)
            list->selectionModel()->select(list->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};
