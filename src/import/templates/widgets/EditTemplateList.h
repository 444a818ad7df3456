#pragma once

#include "ui/ListGridView.h"

// The template editor's column list: three fixed columns of 28 %, 11 % and the rest of the
// list's width, rows of 22 pixels, one selected row at a time, no dragging.
class ColumnMapList : public ListGridView
{
    Q_OBJECT

public:
    explicit ColumnMapList(QWidget* parent = nullptr);

    // Writes the text of a cell editor still open into its cell and leaves the editor open.
    void commitOpenEditor();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitColumns();
};
