#pragma once

#include <QWidget>

// The quick-start panel: one method per testing company activates its built-in templates.
class BasicTemplate : public QWidget
{
    Q_OBJECT

public:
    explicit BasicTemplate(QWidget* parent = nullptr);
};
