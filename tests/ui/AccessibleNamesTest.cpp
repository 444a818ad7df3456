#include "UiTestSupport.h"

#include "ui/AboutContainer.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"
#include "ui/Shapes.h"
#include "ui/TabContainer.h"

#include <QAccessible>
#include <QMenu>
#include <QSet>
#include <QTest>

#include <functional>

namespace {

using AccessibleNamesTest = MainWindowTest;

// What a screen reader hears as the control's name. On this platform Qt reads a popup's
// selected row as its name (its caption goes through the label relation), so a popup's
// accessible name is checked on the widget alone.
QString heard(QWidget* w)
{
    if (qobject_cast<QComboBox*>(w))
        return w->accessibleName();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

// Every widget under the root that carries the accessible name.
QSet<QWidget*> named(QWidget* root, const QString& name)
{
    QSet<QWidget*> found;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->accessibleName() == name)
            found.insert(w);
    return found;
}

TEST_F(AccessibleNamesTest, TheMainWindowsControlsAreFoundAndDrivenByTheirNames)
{
    showMain();
    AboutContainer* about = main->AboutPage();
    struct Case
    {
        const char* name;
        QWidget* control;
        CustomTab* tab; // the page tab around a tab caption
        int page;       // the page a click on the control shows, -1 for no tab
    };
    const Case cases[] = {
        {"Profiles", main->btnProfiles(), main->TabProfile(), Main::ProfilesIndex},
        {"Chromosomes", main->btnChrBrowser(), main->TabChromsome(), Main::MatchIndex},
        {"Relative List", main->btnRelativeList(), main->TabRelativeList(), Main::RelativeListIndex},
        {"Relative Detail", main->btnRelativeDetail(), main->TabRelativeDetail(), Main::RelativeIndex},
        {"Ancestors", main->btnAncestors(), main->TabAncestors(), Main::AncestorsIndex},
        {"Segment Map", main->btnSegmentMap(), main->TabSegmentMap(), Main::SegmentsIndex},
        {"Options", main->btnOptions(), main->TabOptions(), Main::OptionsIndex},
        {"Help", main->btnHelp(), main->TabHelp(), Main::AboutIndex},
        // The profile selector has no caption label: its hint names it.
        {"Select Profile to View", main->myProfile(), nullptr, -1},
        {"KLN Website", about->LinkWebsite(), nullptr, -1},
        {"KLN User Guide", about->LinkWebsite1(), nullptr, -1},
        {"Kinloom Videos", about->LinkVideo(), nullptr, -1},
        {"Facebook Users Group", about->LinkUserGroup(), nullptr, -1},
        {"Check for New Release", about->LinkNewRelease(), nullptr, -1},
        {"Donate", about->btnDonate(), nullptr, -1},
    };
    for (const Case& c : cases) {
        const QString name = QLatin1String(c.name);
        QSet<QWidget*> expected{c.control};
        if (c.tab)
            expected.insert(c.tab);
        EXPECT_EQ(named(main.get(), name), expected) << c.name;
        EXPECT_EQ(heard(c.control), name) << c.name;
        if (c.page < 0)
            continue;
        EXPECT_EQ(main->TabBar.value(c.page), c.tab) << c.name << ": the named tab is the tab of its page";
        EXPECT_EQ(heard(c.tab), name) << c.name;
        // Found by name alone, the caption switches to its page.
        for (QWidget* w : named(main.get(), name))
            if (auto* caption = qobject_cast<CustomLabelAction*>(w))
                QTest::mouseClick(caption, Qt::LeftButton);
        EXPECT_EQ(main->myPagePanel()->Value(), c.page) << c.name;
    }
}

TEST_F(AccessibleNamesTest, ButtonsAndTabCaptionsAreNamedByTheCaptionTheyShow)
{
    QWidget holder;
    holder.resize(400, 200);
    auto* button = new CustomButton(&holder);
    button->Caption = QStringLiteral("Save");
    auto* tab = new TabContainer(&holder);
    tab->move(0, 50);
    tab->Caption = QStringLiteral("Notes");
    auto* renamed = new CustomButton(&holder);
    renamed->move(0, 100);
    renamed->Caption = QStringLiteral("Go");
    renamed->setAccessibleName(QStringLiteral("Go to the relative"));
    holder.show();
    QApplication::processEvents();

    EXPECT_EQ(button->accessibleName(), QStringLiteral("Save")) << "the caption given after creation";
    EXPECT_EQ(heard(button), QStringLiteral("Save"));
    EXPECT_EQ(tab->accessibleName(), QStringLiteral("Notes"));
    EXPECT_EQ(renamed->accessibleName(), QStringLiteral("Go to the relative")) << "a window's own name is kept";

    // A plain change of Caption after open shows nowhere, so the name stays with the
    // caption shown; SetCaption changes both.
    button->Caption = QStringLiteral("Later");
    button->hide();
    button->show();
    EXPECT_EQ(button->lblCaption()->text(), QStringLiteral("Save"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Save"));
    button->SetCaption(QStringLiteral("Save As"));
    EXPECT_EQ(button->lblCaption()->text(), QStringLiteral("Save As"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Save As"));
    EXPECT_EQ(heard(button), QStringLiteral("Save As"));

    // Before open the name is already the caption the button will show.
    auto* later = new CustomButton(&holder);
    later->SetCaption(QStringLiteral("Print"));
    EXPECT_EQ(later->accessibleName(), QStringLiteral("Print"));
    later->show();
    EXPECT_EQ(later->lblCaption()->text(), QStringLiteral("Print"));
    EXPECT_EQ(later->accessibleName(), QStringLiteral("Print"));
}

TEST_F(AccessibleNamesTest, FieldsTakeTheirLabelOrHintAndCaptionsFollowTheirText)
{
    QWidget holder;
    auto* cueOnly = new CustomTextField(&holder);
    cueOnly->setPlaceholderText(QStringLiteral("Enter Profile Name"));

    auto* captioned = new CustomTextField(&holder);
    captioned->setPlaceholderText(QStringLiteral("Enter Match Key"));
    auto* keyLabel = new QLabel(QStringLiteral("&Match Key"), &holder);
    AccessibleName::FromLabel(keyLabel, captioned);

    // A buddy set without the helper is found when the field is shown.
    auto* buddied = new CustomTextField(&holder);
    buddied->setPlaceholderText(QStringLiteral("Enter up to 5 letters"));
    (new QLabel(QStringLiteral("Initials"), &holder))->setBuddy(buddied);

    auto* ownName = new CustomTextField(&holder);
    ownName->setAccessibleName(QStringLiteral("Quick search"));
    ownName->setPlaceholderText(QStringLiteral("Search text"));
    AccessibleName::Follow(ownName, QStringLiteral("Search text"));

    auto* hinted = new CustomPopupMenu(&holder);
    hinted->setToolTip(QStringLiteral("Select Source"));
    auto* placeheld = new CustomPopupMenu(&holder);
    placeheld->setToolTip(QStringLiteral("Pick one"));
    placeheld->setPlaceholderText(QStringLiteral("Choose a side"));
    auto* labelled = new CustomPopupMenu(&holder);
    labelled->setToolTip(QStringLiteral("Select Source"));
    AccessibleName::FromLabel(new QLabel(QStringLiteral("Source:"), &holder), labelled);

    auto* link = new CustomLabelAction(&holder);
    link->setText(QStringLiteral("Profits & Losses")); // no buddy: the "&" is shown
    auto* check = new CustomCheckBox(&holder);
    check->setText(QStringLiteral("&Hidden"));
    auto* radio = new CustomRadioButton(&holder);
    radio->setText(QStringLiteral("Maternal"));
    auto* bevel = new CustomBevelButton(&holder);
    bevel->setText(QStringLiteral("Choose"));
    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("First"));
    QAction* second = menu->addAction(QStringLiteral("Second"));
    bevel->setDropDown(menu);

    holder.show();
    QApplication::processEvents();

    struct Case
    {
        QWidget* control;
        const char* name;
        std::function<void()> change; // then the name must follow
        const char* changed;
    };
    const Case cases[] = {
        {cueOnly, "Enter Profile Name", [&] { cueOnly->setPlaceholderText(QStringLiteral("Enter a name")); },
         "Enter a name"},
        {captioned, "Match Key", [&] { captioned->setPlaceholderText(QStringLiteral("Key")); }, "Match Key"},
        {buddied, "Initials", nullptr, nullptr},
        {ownName, "Quick search", [&] { ownName->setPlaceholderText(QStringLiteral("Find")); }, "Quick search"},
        {hinted, "Select Source", [&] { hinted->setToolTip(QStringLiteral("Select a source")); }, "Select a source"},
        {placeheld, "Choose a side", nullptr, nullptr},
        {labelled, "Source:", [&] { labelled->setToolTip(QStringLiteral("Other")); }, "Source:"},
        {link, "Profits & Losses", [&] { link->setText(QStringLiteral("Losses")); }, "Losses"},
        {check, "Hidden", [&] { check->setText(QStringLiteral("Shown && Hidden")); }, "Shown & Hidden"},
        {radio, "Maternal", [&] { radio->setText(QStringLiteral("Paternal")); }, "Paternal"},
        {bevel, "Choose", [&] { Q_EMIT menu->triggered(second); }, "Second"},
    };
    for (const Case& c : cases) {
        const char* kind = c.control->metaObject()->className();
        EXPECT_EQ(c.control->accessibleName(), QLatin1String(c.name)) << kind;
        EXPECT_EQ(heard(c.control), QLatin1String(c.name)) << kind;
        if (!c.change)
            continue;
        c.change();
        EXPECT_EQ(c.control->accessibleName(), QLatin1String(c.changed)) << kind << " after " << c.name;
    }
    EXPECT_EQ(keyLabel->buddy(), captioned);
}

} // namespace
