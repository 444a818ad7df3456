#pragma once

#include <QString>
#include <QWidget>

class DataTemplateContainer;
class DatabaseCleanup;
class PagePanel;

// Page 6, the Options page: settings, import templates, reference tables, clean-up.
class OptionsContainer : public QWidget
{
    Q_OBJECT

public:
    explicit OptionsContainer(QWidget* parent = nullptr);

    bool hasDataChanged = false;
    QString DeleteResult;
    bool isPageLoaded = false;
    qint64 CurrentPage = 0;
    qint64 RandomColor = 1;

    // The tab number of the template tab.
    static constexpr int TemplateTab = 0;

    // The panel of the tabs; panel 0 is the template tab.
    PagePanel* OptionPages() const { return m_OptionPages; }
    // The import-template panel of the page's template tab.
    DataTemplateContainer* DataTemplates() const { return m_DataTemplates; }
    // The clean-up page.
    DatabaseCleanup* DatabaseCleanupPage() const { return m_DatabaseCleanup; }

    // Marks the tab as chosen: the template tab puts its help line into the status line
    // and reloads its template list.
    void SetTabs(qint64 tabIndex);
    // The tab panel shows another tab (or the same one again).
    void OptionPages_Change();

    void OnProfileChange();
    void OnPageChange();
    // Refills the page's lists after a database was opened.
    void LoadOptionsPage();
    // The provider and source lists of the data-source set-up panel.
    void LoadSources();
    void LoadGroupTable();
    void LoadAncestrySegments();
    void LoadFalsePositiveList();

    // Whether the main window may be resized; asks to switch window resizing on or off.
    // Switching it (answer "Yes") saves the options file and ends the program for a restart.
    bool EnableWindowResizing(bool maximizing);

private:
    PagePanel* m_OptionPages = nullptr;
    DataTemplateContainer* m_DataTemplates = nullptr;
    DatabaseCleanup* m_DatabaseCleanup = nullptr;
};
