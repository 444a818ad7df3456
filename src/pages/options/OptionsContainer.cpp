#include "pages/options/OptionsContainer.h"

#include "app/App.h"
#include "import/sources/widgets/SourceSetup.h"
#include "import/templates/widgets/DataTemplateContainer.h"
#include "pages/options/DatabaseCleanup.h"
#include "shared/Globals.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"

OptionsContainer::OptionsContainer(QWidget* parent) : QWidget(parent)
{
    resize(1240, 570);
    m_OptionPages = new PagePanel(this);
    m_OptionPages->setObjectName(QStringLiteral("OptionPages"));
    m_OptionPages->setGeometry(202, 0, 1040, 570);
    m_DataTemplates = new DataTemplateContainer(m_OptionPages);
    m_DataTemplates->setObjectName(QStringLiteral("DataTemplates"));
    m_OptionPages->AddPage(m_DataTemplates, QRect(0, 0, DataTemplateContainer::DesignWidth,
                                                  DataTemplateContainer::DesignHeight));
    m_DatabaseCleanup = new DatabaseCleanup(this);
    m_DatabaseCleanup->hide();
    connect(m_OptionPages, &PagePanel::Change, this, &OptionsContainer::OptionPages_Change);
}

void OptionsContainer::OptionPages_Change()
{
    CurrentPage = m_OptionPages->Value();
    SetTabs(CurrentPage);
}

void OptionsContainer::SetTabs(qint64 tabIndex)
{
    if (tabIndex == TemplateTab) {
        mainWindow().setStatus(QStringLiteral("Select and activate the import data templates to be used"));
        m_DataTemplates->UpdateTemplateList();
    }
}

void OptionsContainer::OnProfileChange()
{
    LoadAncestrySegments();
    LoadFalsePositiveList();
}

void OptionsContainer::OnPageChange()
{
    SourceSetup* sources = m_DataTemplates->AdvancedBox();
    sources->LoadProviders();
    sources->LoadSources();
    // The panel raises its change also for the tab it shows already, so the tab's marks and
    // its list are renewed each time the page is shown.
    m_OptionPages->SetValue(static_cast<int>(CurrentPage));
}

void OptionsContainer::LoadOptionsPage() {}

// Runs after every open too: the providers are read back from the database just opened.
void OptionsContainer::LoadSources()
{
    SourceSetup* sources = m_DataTemplates->AdvancedBox();
    sources->LoadProviders();
    sources->LoadSources();
}

void OptionsContainer::LoadGroupTable() {}

void OptionsContainer::LoadAncestrySegments() {}

void OptionsContainer::LoadFalsePositiveList() {}

bool OptionsContainer::EnableWindowResizing(bool maximizing)
{
    App& a = app();
    bool answer = false;
    if (a.UseResizeMyControls) {
        if (maximizing)
            return true;
        answer = Globals::YesNo(QStringLiteral("Disable Window Resizing?"),
                                QStringLiteral("Do you want to disable Window resizing?  "),
                                QStringLiteral("This improves performance."));
        if (!answer)
            return true;
    } else {
        answer = Globals::YesNo(QStringLiteral("Allow Window Resizing?"),
                                QStringLiteral("Do you want to enable Window resizing?  "),
                                QStringLiteral("Warning:  Some computers/operating systems do not work correctly with the "
                                               "resizing logic and it can affect performance.  This can be reset in "
                                               "Options."));
        if (!answer)
            return false;
    }
    a.UseResizeMyControls = !a.UseResizeMyControls;
    a.SaveOptions();
    Globals::ShowMsg(a.mainWidget(), QStringLiteral("Please restart"), QString());
    a.Quit(0);
    return false;
}
