// The "Analysis Tools" commands: they hand the listed relatives to views and write nothing.

#include "pages/relatives_list/RelativeListContainer.h"

#include "pages/analysis/GroupAnalysisContainer.h"
#include "pages/analysis/SurnameAnalysisContainer.h"
#include "shared/TextFunctions.h"

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdTopRelationships(const QString&)
{
    // The command acts on one relative only: the selected index is turned into that row's tag, and
    // the tag is what gets passed on.
    ShowRelativeRelationships(RowTag(SelectedIndex()));
    return MenuCommandEnd::CommonEnd;
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdMutuallyICW(const QString&)
{
    // Set before the call below, so the flag is already true for anything that runs inside it.
    MutuallyICW = true;
    ShowRelativesICW(true, true);
    return MenuCommandEnd::CommonEnd;
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdGroupAnalysis(const QString& command)
{
    // The command text itself picks the mode: text containing "Profile" passes true to the view,
    // other text passes false.
    const bool profileOnly = Globals::Contains(command, QStringLiteral("Profile"));
    GroupAnalysis()->LoadRelatives(ListedIds(), profileOnly);
    return MenuCommandEnd::CommonEnd;
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdSurnameAnalysis(const QString&)
{
    SurnameAnalysis()->LoadSurnames(ListedIds());
    return MenuCommandEnd::CommonEnd;
}
