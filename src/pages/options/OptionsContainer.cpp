#include "pages/options/OptionsContainer.h"

#include "app/App.h"
#include "import/templates/widgets/DataTemplateContainer.h"
#include "shared/Globals.h"

OptionsContainer::OptionsContainer(QWidget* parent) : QWidget(parent)
{
    m_DataTemplates = new DataTemplateContainer(this);
    m_DataTemplates->setObjectName(QStringLiteral("DataTemplates"));
}

void OptionsContainer::OnProfileChange()
{
    LoadAncestrySegments();
    LoadFalsePositiveList();
}

void OptionsContainer::OnPageChange() {}

void OptionsContainer::LoadOptionsPage() {}

void OptionsContainer::LoadSources() {}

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
