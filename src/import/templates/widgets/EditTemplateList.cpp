/*
 * Sets up a list with a fixed layout whose cells are edited in place. Each resize runs fitColumns,
 * which shares out the new width, so the columns follow the window and not the user.
 * commitOpenEditor is for callers that read the model while a cell may still be open for typing.
 */
#include "import/templates/widgets/EditTemplateList.h"

#include "ui/Look.h"
#include "ui/WindowRules.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QResizeEvent>

ColumnMapList::ColumnMapList(QWidget* parent) : ListGridView(parent)
{
    setFont(Look::georgia());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on a "Column" cell opens it (the editor's cell-click handler); the keys that
    // start editing stay, so the list can be filled without a mouse.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSortingEnabled(false);
    setWordWrap(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    WindowRules::ListKeys(this);
}

void ColumnMapList::commitOpenEditor()
{
    QAbstractItemModel* m = model();
    if (!m)
        return;
    for (int row = 0; row < m->rowCount(); ++row)
        for (int column = 0; column < m->columnCount(); ++column) {
            const QModelIndex index = m->index(row, column);
            // indexWidget returns null for a cell that is not being edited, so only an open
            // editor's cell is written to the model.
            if (QWidget* editor = indexWidget(index))
                itemDelegateForIndex(index)->setModelData(editor, m, index);
        }
}

void ColumnMapList::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

void ColumnMapList::fitColumns()
{
    // The fractions are cut to whole pixels: a viewport of 450 gives 126 and 49, and the stretched
    // last section takes the remaining 275.
    const int width = viewport()->width();
    horizontalHeader()->resizeSection(0, int(width * 0.28));
    horizontalHeader()->resizeSection(1, int(width * 0.11));
}
