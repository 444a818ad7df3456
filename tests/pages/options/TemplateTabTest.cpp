/*
 * Checks that the template list is rebuilt from BuiltinTemplates and the hint is put in the status
 * line whenever the template tab comes into view, be it through SetTabs or by bringing up the
 * options page with that tab already current.
 */
#include "../../ui/UiTestSupport.h"

#include "import/templates/widgets/DataTemplateContainer.h"
#include "pages/options/OptionsContainer.h"
#include "ui/PagePanel.h"

#include <QStandardItemModel>

namespace {

using TemplateTabTest = MainWindowTest;

TEST_F(TemplateTabTest, ShowingTheTemplateTabReloadsTheListAndSaysWhatToDo)
{
    ASSERT_TRUE(openDatabase());
    OptionsContainer* page = main->OptionsPage();
    DataTemplateContainer* panel = page->DataTemplates();
    EXPECT_EQ(page->OptionPages()->Page(OptionsContainer::TemplateTab), panel);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 1040, 570));
    EXPECT_EQ(page->OptionPages()->geometry(), QRect(202, 0, 1040, 570));
    panel->Open();
    const QString hint = QStringLiteral("Select and activate the import data templates to be used");

    panel->BuiltinTemplates = {QStringLiteral("P|S|First|.csv|ICWs|i|Not Applicable|18:1|True")};
    page->SetTabs(OptionsContainer::TemplateTab);
    EXPECT_EQ(status(), hint);
    EXPECT_EQ(panel->TemplateModel()->rowCount(), 1);

    // Showing the page with the template tab current does the same.
    main->setStatus(QString());
    // The second entry makes a real reload visible: the count reaches 2 only if the list is built
    // again, and the emptied status shows that the hint is written a second time.
    panel->BuiltinTemplates << QStringLiteral("P|S|Second|.csv|ICWs|i|Not Applicable|18:1|True");
    showMain();
    main->myPagePanel()->SetValue(Main::OptionsIndex);
    EXPECT_EQ(status(), hint);
    EXPECT_EQ(panel->TemplateModel()->rowCount(), 2);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(page->CurrentPage, OptionsContainer::TemplateTab);
}

} // namespace
