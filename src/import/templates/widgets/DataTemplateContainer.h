#pragma once

#include <QStringList>
#include <QWidget>

class BasicTemplate;
class QStandardItemModel;
class QTableView;
class ResizeMyControls;
class SourceSetup;

// The import-template panel of the Options page: the template list (saved templates and
// the built-in ones not saved yet), the quick-start panel and the source set-up panel.
class DataTemplateContainer : public QWidget
{
    Q_OBJECT

public:
    explicit DataTemplateContainer(QWidget* parent = nullptr);

    // The built-in TemplateLines; filled when the panel opens.
    QStringList BuiltinTemplates;
    // The list row the open template editor shows; -1 for a new template or no editor.
    qint64 RowIndex = -1;

    // Nine columns in TemplateLine order; the row tag (cell 0, Globals::RowTagRole) is the
    // template's Templates.Id for a saved row, minus its BuiltinTemplates index otherwise.
    QTableView* TemplateList() const { return m_TemplateList; }
    QStandardItemModel* TemplateModel() const { return m_model; }
    BasicTemplate* BasicBox() const { return m_BasicBox; }
    SourceSetup* AdvancedBox() const { return m_AdvancedBox; }

    void UpdateTemplateList();
    void OpenEditTemplate(qint64 rowIndex);

private:
    QTableView* m_TemplateList = nullptr;
    QStandardItemModel* m_model = nullptr;
    BasicTemplate* m_BasicBox = nullptr;
    SourceSetup* m_AdvancedBox = nullptr;
    ResizeMyControls* m_kit = nullptr;
};
