#pragma once

#include <QDialog>

// The template editor: one import template's choices, column map, test line and save,
// with the template file export and import. Opened modally by the template list panel,
// whose RowIndex says which list row it shows (-1 for a new template).
class EditTemplate : public QDialog
{
    Q_OBJECT

public:
    explicit EditTemplate(QWidget* parent = nullptr);
};
