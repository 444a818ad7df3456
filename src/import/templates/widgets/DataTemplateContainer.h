#pragma once

#include <QStringList>
#include <QVector>
#include <QWidget>

class BasicTemplate;
class QLabel;
class QMenu;
class QPoint;
class QStandardItemModel;
class QTableView;
class RectangleShape;
class ResizeMyControls;
class RowSet;
class SourceSetup;

// The import-template panel of the Options page: the template list (saved templates and
// the built-in ones not saved yet), the quick-start panel and the source set-up panel.
class DataTemplateContainer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 1040;
    static constexpr int DesignHeight = 570;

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
    RectangleShape* LeftBox() const { return m_leftBox; }
    RectangleShape* RightBox() const { return m_rightBox; }
    QLabel* TitleCaption() const { return m_title; }
    QLabel* HintCaption() const { return m_hint; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }

    // Empties and refills the list: the saved templates, then every built-in template whose
    // description no saved one has; sorts it and rebuilds the Import menu.
    void UpdateTemplateList();
    // Appends the saved row of the row set's current row.
    void AddSavedTemplates(const RowSet& row);
    // Appends the grey row of one built-in line unless a saved template has its description.
    void AddBuiltinTemplates(const QString& line, qint64 index);
    // Opens the template editor on a list row, or on a new template for -1; reloads the list
    // when the editor closes. A row past the last one opens nothing.
    void OpenEditTemplate(qint64 rowIndex);

    // The list's right-click menu as it stands now (the caller owns it); each item's data()
    // is the command text that ContextualMenuAction runs.
    QMenu* ConstructContextualMenu(QWidget* parent);
    void ContextualMenuAction(const QString& command);

    // The first selected list row, -1 without one.
    int FirstSelectedRow() const;

    // Records the design size as the base of the resizing kit and fills BuiltinTemplates
    // for the program's Delta switch as it is now. Runs once: when the panel is first shown,
    // or before the first reload of the list if that comes sooner.
    void Open();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addRow(qint64 tag, const QStringList& cells, bool builtin);
    QVector<int> selectedRowsTopDown() const;
    void fitColumns();
    void showContextMenu(const QPoint& at);

    RectangleShape* m_leftBox = nullptr;
    RectangleShape* m_rightBox = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_hint = nullptr;
    QTableView* m_TemplateList = nullptr;
    QStandardItemModel* m_model = nullptr;
    BasicTemplate* m_BasicBox = nullptr;
    SourceSetup* m_AdvancedBox = nullptr;
    ResizeMyControls* m_kit = nullptr;
    bool m_opened = false;
    bool m_reloading = false;
    bool m_reloadAgain = false;
    bool m_commandRunning = false;
};
