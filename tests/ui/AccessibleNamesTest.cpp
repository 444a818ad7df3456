/*
 * Checks what a screen reader gets from the program's widgets through Qt's accessibility
 * interfaces, along with keyboard focus and the place where secondary windows open. Small helpers
 * do the reading: heard asks for a name, heardOfPopup gathers what a popup tells, and faultsOf
 * walks a window, sorts its widgets with kindOf and returns a line of text per fault. The tests
 * work either on the fixture's main window or on a bare holder widget that owns the controls under
 * test. Several show the holder and process events before reading, because some names are settled
 * when a control is shown.
 */
#include "SecondaryWindows.h"
#include "UiTestSupport.h"

#include "import/pipeline/widgets/ImportSummary.h"
#include "import/sources/widgets/SourceSetup.h"
#include "import/templates/widgets/CopyPaste.h"
#include "import/templates/widgets/EditTemplate.h"
#include "import/trees/widgets/ImportAhnentafel.h"
#include "import/trees/widgets/NewGedcomImport.h"
#include "pages/analysis/AdvanceSearch.h"
#include "pages/ancestors/ConfirmAncestors.h"
#include "pages/ancestors/DocumentAncestor.h"
#include "pages/ancestors/PedigreeChart.h"
#include "pages/ancestors/UpdateSurnames.h"
#include "pages/options/NotesReplace.h"
#include "pages/options/OptionsContainer.h"
#include "pages/profiles/ProfileContainer.h"
#include "pages/profiles/ResearchProfile.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/NewRelativeAdd.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/SegmentDetails.h"
#include "ui/AboutContainer.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"
#include "ui/Shapes.h"
#include "ui/TabContainer.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace {

using AccessibleNamesTest = MainWindowTest;

// What a screen reader hears as the control's name. A popup's is its caption, not the row
// it shows.
QString heard(QWidget* w)
{
    // Qt returns null for a widget it has no interface for; the empty string then fails the
    // comparison with a real name instead of crashing the test.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

// Every widget under the root that carries the accessible name.
QSet<QWidget*> named(QWidget* root, const QString& name)
{
    // A set, so the order of the children does not matter to the comparison. The root is not among
    // its own children, so a match on the root itself is not counted.
    QSet<QWidget*> found;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->accessibleName() == name)
            found.insert(w);
    return found;
}

// The set expected for a name is exact: a second widget of that name anywhere in the main window
// fails the row just as a missing one does. For "Profiles" the set is btnProfiles and TabProfile,
// and the click must leave the page panel at Main::ProfilesIndex.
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
        // A page's caption and the tab around it share one name, so a page row expects two widgets
        // and the other rows expect one.
        QSet<QWidget*> expected{c.control};
        if (c.tab)
            expected.insert(c.tab);
        EXPECT_EQ(named(main.get(), name), expected) << c.name;
        EXPECT_EQ(heard(c.control), name) << c.name;
        // Rows without a page end here, so the links, the donation picture and the profile
        // selector are checked by name but not clicked.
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
    // Declared first and on the stack: the controls are its children and are deleted with it at
    // the end of the test.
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
    // Given before the first show, which is when a name taken from the caption "Go" could
    // overwrite it.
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
    // Showing the button a second time gives any update made on show the chance to pick up
    // "Later"; label and name must both still say "Save".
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
    // A child created after its parent was shown stays hidden until it is shown itself, so this
    // button opens here, apart from the others.
    later->show();
    EXPECT_EQ(later->lblCaption()->text(), QStringLiteral("Print"));
    EXPECT_EQ(later->accessibleName(), QStringLiteral("Print"));
}

// The controls are set up so that sources of a name compete. A name set by the window beats a
// hint, a label beats a placeholder or tool tip, and a placeholder beats a tool tip. Each row then
// gives the name expected at first and, where there is a change, the name expected after it.
TEST_F(AccessibleNamesTest, FieldsTakeTheirLabelOrHintAndCaptionsFollowTheirText)
{
    QWidget holder;
    auto* cueOnly = new CustomTextField(&holder);
    cueOnly->setPlaceholderText(QStringLiteral("Enter Profile Name"));

    auto* captioned = new CustomTextField(&holder);
    captioned->setPlaceholderText(QStringLiteral("Enter Match Key"));
    auto* keyLabel = new QLabel(QStringLiteral("&Match Key"), &holder);
    // The helper also makes the field the label's buddy, which the end of the test checks. With a
    // buddy the "&" of "&Match Key" marks a shortcut and is not part of the name, which is
    // therefore "Match Key".
    AccessibleName::FromLabel(keyLabel, captioned);

    // A buddy set without the helper is found when the field is shown.
    auto* buddied = new CustomTextField(&holder);
    buddied->setPlaceholderText(QStringLiteral("Enter up to 5 letters"));
    (new QLabel(QStringLiteral("Initials"), &holder))->setBuddy(buddied);

    auto* ownName = new CustomTextField(&holder);
    ownName->setAccessibleName(QStringLiteral("Quick search"));
    ownName->setPlaceholderText(QStringLiteral("Search text"));
    // Following the hint must not displace the name already set: it stays "Quick search" here and
    // also after the placeholder becomes "Find".
    AccessibleName::Follow(ownName, QStringLiteral("Search text"));

    auto* hinted = new CustomPopupMenu(&holder);
    hinted->setToolTip(QStringLiteral("Select Source"));
    // Has both a tool tip and a placeholder; the placeholder wins, so the name is "Choose a side"
    // and not "Pick one".
    auto* placeheld = new CustomPopupMenu(&holder);
    placeheld->setToolTip(QStringLiteral("Pick one"));
    placeheld->setPlaceholderText(QStringLiteral("Choose a side"));
    auto* labelled = new CustomPopupMenu(&holder);
    labelled->setToolTip(QStringLiteral("Select Source"));
    AccessibleName::FromLabel(new QLabel(QStringLiteral("Source:"), &holder), labelled);

    auto* link = new CustomLabelAction(&holder);
    link->setText(QStringLiteral("Profits & Losses")); // no buddy: the "&" is shown
    // A check box reads "&" as a shortcut mark, unlike the link above: "&Hidden" is heard as
    // "Hidden", and a doubled "&&" in the later text as a single "&".
    auto* check = new CustomCheckBox(&holder);
    check->setText(QStringLiteral("&Hidden"));
    auto* radio = new CustomRadioButton(&holder);
    radio->setText(QStringLiteral("Maternal"));
    auto* bevel = new CustomBevelButton(&holder);
    bevel->setText(QStringLiteral("Choose"));
    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("First"));
    // Kept so that its row can emit the menu's triggered signal with it, as a choice from the menu
    // would; the button's name must then turn from "Choose" to "Second".
    QAction* second = menu->addAction(QStringLiteral("Second"));
    bevel->setDropDown(menu);

    holder.show();
    QApplication::processEvents();

    struct Case
    {
        QWidget* control;
        const char* name;
        std::function<void()> change; // then the name must follow
        // The name expected after the change. Where the name comes from a label or from the window
        // it equals the first one, which shows that a new hint does not push it aside.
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
        // No events are processed between the change and the check, so the name must already be
        // right when the setter or the signal returns.
        c.change();
        EXPECT_EQ(c.control->accessibleName(), QLatin1String(c.changed)) << kind << " after " << c.name;
    }
    EXPECT_EQ(keyLabel->buddy(), captioned);
}

// What a reader finds of a popup without opening it: its caption as name, the row it shows
// as value and as text, and that row selected in the popup's list.
struct PopupHeard
{
    QString name;
    QString value;
    QString text;
    QStringList selectedInList;
};

PopupHeard heardOfPopup(QComboBox* popup)
{
    PopupHeard h;
    // Without an interface the result stays empty, which fails the comparison with the popup's
    // name.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(popup);
    if (!face)
        return h;
    h.name = face->text(QAccessible::Name);
    h.value = face->text(QAccessible::Value);
    // The marker "(no text)" keeps a popup that lacks a text interface from passing as one whose
    // shown row is empty.
    if (QAccessibleTextInterface* text = face->textInterface())
        h.text = text->text(0, text->characterCount());
    else
        h.text = QStringLiteral("(no text)");
    // The popup's first accessible child is taken to be its list. If there is no child, or it
    // offers no table interface, selectedInList stays empty and a check that expects a row fails.
    QAccessibleInterface* list = face->childCount() > 0 ? face->child(0) : nullptr;
    if (QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr)
        for (QAccessibleInterface* cell : table->selectedCells())
            h.selectedInList << cell->text(QAccessible::Name);
    return h;
}

TEST_F(AccessibleNamesTest, APopupIsHeardByItsCaptionAndTheRowItShowsWithoutOpening)
{
    QWidget holder;
    auto* sources = new CustomPopupMenu(&holder);
    AccessibleName::FromLabel(new QLabel(QStringLiteral("Source:"), &holder), sources);
    sources->AddRow(QStringLiteral("All Sources"));
    sources->AddRow(QStringLiteral("Ancestry"));
    sources->AddRow(QStringLiteral("MyHeritage"));
    auto* hinted = new CustomPopupMenu(&holder);
    hinted->setPlaceholderText(QStringLiteral("Choose a side"));
    hinted->AddRow(QStringLiteral("Paternal"));
    // With no row chosen the popup shows its placeholder. That text must be heard as the name,
    // while value and text stay empty.
    hinted->setCurrentIndex(-1);
    auto* plain = new QComboBox(&holder);
    plain->setAccessibleName(QStringLiteral("Sex"));
    plain->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    holder.show();
    QApplication::processEvents();

    // An empty row stands for no row shown: value and text must then be empty and the list must
    // have nothing selected, rather than one selected cell with an empty name.
    const auto expectHeard = [](QComboBox* popup, const QString& name, const QString& row, const char* when) {
        const PopupHeard h = heardOfPopup(popup);
        EXPECT_EQ(h.name, name) << when;
        EXPECT_EQ(h.value, row) << when;
        EXPECT_EQ(h.text, row) << when;
        EXPECT_EQ(h.selectedInList, row.isEmpty() ? QStringList() : QStringList{row}) << when;
        EXPECT_FALSE(popup->view()->isVisible()) << when << ": read without opening";
    };
    // Filled with its signals blocked, the popup shows its first row.
    expectHeard(sources, QStringLiteral("Source:"), QStringLiteral("All Sources"), "filled");
    // Rows count from zero, so 2 is "MyHeritage"; the Up key that follows moves to row 1,
    // "Ancestry".
    sources->SetListIndex(2);
    expectHeard(sources, QStringLiteral("Source:"), QStringLiteral("MyHeritage"), "chosen by code");
    QTest::keyClick(sources, Qt::Key_Up);
    expectHeard(sources, QStringLiteral("Source:"), QStringLiteral("Ancestry"), "chosen by the arrow key");
    {
        // While the blocker lives, nobody connected to the popup hears that its row changed, so
        // what a reader gets cannot rest on that signal alone. The inner scope ends the blocking
        // before the popup is read.
        const QSignalBlocker quiet(sources);
        sources->setCurrentIndex(0);
    }
    expectHeard(sources, QStringLiteral("Source:"), QStringLiteral("All Sources"), "chosen with signals blocked");
    sources->RemoveAllRows();
    expectHeard(sources, QStringLiteral("Source:"), QString(), "emptied");

    expectHeard(hinted, QStringLiteral("Choose a side"), QString(), "no row chosen");
    hinted->SetListIndex(0);
    expectHeard(hinted, QStringLiteral("Choose a side"), QStringLiteral("Paternal"), "a row chosen");
    expectHeard(plain, QStringLiteral("Sex"), QStringLiteral("Male"), "a plain popup");

    // While the list is open, its selection is the user's.
    plain->showPopup();
    QApplication::processEvents();
    // This moves the selection in the open list to "Female" while the popup's current row is still
    // "Male". Reading the popup must report the list as it stands and not set it back to the
    // current row.
    plain->view()->selectionModel()->select(plain->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(heardOfPopup(plain).selectedInList, QStringList{QStringLiteral("Female")});
    plain->hidePopup();
}

// A reader speaks a field's line in stretches of text that share their attributes: the
// stretch must hold the whole text, or the last letter goes unspoken. A password keeps its
// letters from readers; a read-only field is told so and takes no text from them.
TEST_F(AccessibleNamesTest, AFieldsWholeTextIsOneStretchForReaders)
{
    QWidget holder;
    auto* name = new QLineEdit(QStringLiteral("Solvik"), &holder);
    auto* secret = new QLineEdit(QStringLiteral("kit key"), &holder);
    // Set on a text of seven characters, so the value heard below must be exactly seven stars: a
    // reader learns the length and none of the letters.
    secret->setEchoMode(QLineEdit::Password);
    auto* shown = new QLineEdit(QStringLiteral("fixed"), &holder);
    shown->setReadOnly(true);
    name->selectAll();

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(name);
    // Asserted rather than expected, because the pointers are used without further checks below.
    ASSERT_TRUE(face && face->textInterface() && face->editableTextInterface());
    QAccessibleTextInterface* text = face->textInterface();
    // The offsets take in the first letter, one in the middle, the last letter at 5 and the place
    // behind it at 6. From all four the stretch must be 0 to 6, the end being one past the last
    // letter. Starting both values at -2, which is no position in a text, shows up a call that
    // leaves them unset.
    for (int offset : {0, 3, 5, 6}) {
        int start = -2, end = -2;
        text->attributes(offset, &start, &end);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 6)) << "at " << offset;
    }
    int start = 0, end = 0;
    text->selection(0, &start, &end);
    EXPECT_EQ(text->text(start, end), QStringLiteral("Solvik"));
    // An end beyond the text is cut back to its length, so asking for 0 to 99 gives the six
    // letters there are.
    EXPECT_EQ(text->text(0, 99), QStringLiteral("Solvik"));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("Solvik"));
    EXPECT_EQ(face->role(), QAccessible::EditableText);
    EXPECT_TRUE(face->state().editable);
    // Position 6 is the end of "Solvik", so the text is appended, and the change must arrive in
    // the line edit itself and not just in the interface.
    face->editableTextInterface()->insertText(6, QStringLiteral("-Berg"));
    EXPECT_EQ(name->text(), QStringLiteral("Solvik-Berg"));

    QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(secret);
    EXPECT_TRUE(hidden->state().passwordEdit);
    EXPECT_EQ(hidden->textInterface()->text(0, 7), QString());
    EXPECT_EQ(hidden->text(QAccessible::Value), QStringLiteral("*******"));
    int wordStart = 0, wordEnd = 0;
    // Asking by word is another way to the same letters and must come back empty too.
    EXPECT_EQ(hidden->textInterface()->textAtOffset(1, QAccessible::WordBoundary, &wordStart, &wordEnd), QString());

    QAccessibleInterface* fixed = QAccessible::queryAccessibleInterface(shown);
    EXPECT_TRUE(fixed->state().readOnly);
    // Tries both ways a reader could write, replacing the value and deleting a range; neither may
    // touch a read-only field.
    fixed->setText(QAccessible::Value, QStringLiteral("changed"));
    fixed->editableTextInterface()->deleteText(0, 2);
    EXPECT_EQ(shown->text(), QStringLiteral("fixed"));
}

// A row brings a page forward by a reader's press or by code, then reads which tabs of one group
// call themselves selected. The rows build on each other: the Options page is opened before its
// own captions are pressed, and Relative Detail before its tabs are set.
TEST_F(AccessibleNamesTest, PageTabsTellWhichPageIsShown)
{
    showMain();
    RelativeContainer* relative = main->RelativePage();
    OptionsContainer* options = main->OptionsPage();
    const QList<QWidget*> mainTabs{main->btnHelp(),      main->btnProfiles(), main->btnChrBrowser(),
                                   main->btnRelativeDetail(), main->btnAncestors(), main->btnSegmentMap(),
                                   main->btnOptions(),   main->btnRelativeList()};
    const QList<QWidget*> relativeTabs{relative->btnAbout(), relative->btnCompare(), relative->btnDNACompare(),
                                       relative->btnMergePage(), relative->btnAhnentafel()};
    QList<QWidget*> optionTabs;
    for (int i = 0; i < 4; ++i)
        optionTabs << options->TabCaption(i);
    // Gathers the names of all tabs in the group that report being selected, so a list with one
    // name also proves that no second tab claims to be shown. After SetTabs(-1) the list must be
    // empty.
    const auto selected = [](const QList<QWidget*>& tabs) {
        QStringList names;
        for (QWidget* tab : tabs) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(tab);
            EXPECT_EQ(face->role(), QAccessible::PageTab) << tab->objectName().toStdString();
            EXPECT_TRUE(face->state().selectable) << tab->objectName().toStdString();
            if (face->state().selected)
                names << face->text(QAccessible::Name);
        }
        return names;
    };
    // Goes through the accessible action instead of a mouse click, then lets pending events run so
    // that the page change has taken effect before the tabs are read.
    const auto press = [](QWidget* tab) {
        QAccessible::queryAccessibleInterface(tab)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QApplication::processEvents();
    };
    struct Case
    {
        const char* what;
        std::function<void()> choose;
        // Points to one of the lists declared above, which outlive the table; it chooses the group
        // of tabs whose selection is read after the step.
        const QList<QWidget*>* tabs;
        QStringList shown;
    };
    const Case cases[] = {
        {"main: Profiles", [&] { press(main->btnProfiles()); }, &mainTabs, {QStringLiteral("Profiles")}},
        {"main: Options", [&] { press(main->btnOptions()); }, &mainTabs, {QStringLiteral("Options")}},
        {"options: Tables", [&] { press(options->TabCaption(3)); }, &optionTabs, {QStringLiteral("Tables")}},
        {"options: App Settings", [&] { press(options->TabCaption(1)); }, &optionTabs,
         {QStringLiteral("App Settings")}},
        {"main: Relative Detail", [&] { main->myPagePanel()->SetValue(Main::RelativeIndex); }, &mainTabs,
         {QStringLiteral("Relative Detail")}},
        {"relative: DNA Comparison", [&] { relative->SetTabs(2); }, &relativeTabs, {QStringLiteral("DNA Comparison")}},
        {"relative: About", [&] { relative->SetTabs(0); }, &relativeTabs, {QStringLiteral("About")}},
        {"relative: none", [&] { relative->SetTabs(-1); }, &relativeTabs, {}},
    };
    for (const Case& c : cases) {
        c.choose();
        EXPECT_EQ(selected(*c.tabs), c.shown) << c.what;
    }
}

// The kind of control a reader must find and the role it must report; none for frames,
// labels and the other widgets a reader is not asked to operate.
struct Kind
{
    const char* what;
    QAccessible::Role role;
};

std::optional<Kind> kindOf(QWidget* w)
{
    // The first match decides, so the program's own kinds are settled before Qt's classes are
    // asked. A widget that is both a link and pressable is therefore held to the link role, not to
    // that of a button.
    if (PageTab::Is(w))
        return Kind{"page tab", QAccessible::PageTab};
    if (Pressable::IsLink(w))
        return Kind{"link", QAccessible::Link};
    if (Pressable::Is(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w))
        return Kind{"button", QAccessible::Button};
    if (qobject_cast<QCheckBox*>(w))
        return Kind{"check box", QAccessible::CheckBox};
    if (qobject_cast<QRadioButton*>(w))
        return Kind{"radio button", QAccessible::RadioButton};
    if (qobject_cast<QComboBox*>(w))
        return Kind{"popup", QAccessible::ComboBox};
    if (qobject_cast<QHeaderView*>(w))
        return std::nullopt;
    // These casts take in subclasses as well, so a QTableWidget counts as a grid, a QTreeWidget as
    // a tree and a QListWidget as a list.
    if (qobject_cast<QTableView*>(w))
        return Kind{"grid", QAccessible::Table};
    if (qobject_cast<QTreeView*>(w))
        return Kind{"tree", QAccessible::Tree};
    if (qobject_cast<QListView*>(w))
        return Kind{"list", QAccessible::List};
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return Kind{"text field", QAccessible::EditableText};
    return std::nullopt;
}

// A part of another control (a popup's list, a spin box's field) is that control's business,
// as are Qt's own helpers (the menu bar's overflow button).
bool partOfAControl(const QWidget* w, const QWidget* root)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    // Looks at all ancestors up to the root, since the inner widget may lie several levels deep: a
    // popup's list sits in a container of its own, not directly in the combo box.
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    return false;
}

QString describe(const QWidget* w)
{
    // Reads as window/control (class): a CustomButton named btnSave in a window named W gives
    // "W/btnSave (CustomButton)".
    return QStringLiteral("%1/%2 (%3)")
        .arg(w->window()->objectName(), w->objectName(), QLatin1String(w->metaObject()->className()));
}

// Every control of the window, hidden inner pages included: the role its kind asks for and
// a name; a button of the program's own also presses and takes the Tab key's focus.
QStringList faultsOf(QWidget* root)
{
    // Faults are collected instead of failing at the first, so one run lists them all for a
    // window.
    QStringList faults;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // The children also include dialogs that have the root as parent, with all they contain;
        // those belong to another window and are left out. The root must itself be a window: for
        // an inner widget window() would differ from it throughout, and the result would be empty
        // without anything having been checked.
        if (w->window() != root || partOfAControl(w, root))
            continue;
        const std::optional<Kind> kind = kindOf(w);
        if (!kind)
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        // With no interface nothing further can be asked, so this is the one fault noted for the
        // widget; the other checks below are independent, and a control can collect several.
        if (!face) {
            faults << describe(w) + QStringLiteral(": no interface");
            continue;
        }
        if (face->role() != kind->role)
            faults << describe(w) + QStringLiteral(": a %1 with role %2").arg(QLatin1String(kind->what)).arg(face->role());
        if (face->text(QAccessible::Name).trimmed().isEmpty())
            faults << describe(w) + QStringLiteral(": a %1 without a name").arg(QLatin1String(kind->what));
        // Both sides are empty for a popup with no current row, so an unfilled popup passes.
        if (auto* popup = qobject_cast<QComboBox*>(w); popup && face->text(QAccessible::Value) != popup->currentText())
            faults << describe(w) + QStringLiteral(": a popup whose value is not its shown row");
        // Applies to the program's own buttons. Qt's push and tool buttons are held to role and
        // name alone, unless Pressable recognises them too.
        if (Pressable::Is(w)) {
            QAccessibleActionInterface* actions = face->actionInterface();
            if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
                faults << describe(w) + QStringLiteral(": no press action");
            // The policy is a set of bits: Qt::StrongFocus contains the Tab bit and passes, while
            // Qt::ClickFocus does not.
            if (!(w->focusPolicy() & Qt::TabFocus))
                faults << describe(w) + QStringLiteral(": not reached by Tab");
        }
    }
    return faults;
}

// Whether the window's frame is centred on the main window's along one axis, or, where it
// is longer than the screen's room, starts at the room's edge.
bool centredOn(int start, int length, int centre, int roomStart, int roomLength)
{
    if (length > roomLength)
        return start == roomStart;
    // One pixel is allowed because halving rounds. A frame starting at 100 with length 300 has its
    // last pixel at 399, so QRect::center gives 249, while start plus half the length gives 250.
    return std::abs(start + length / 2 - centre) <= 1;
}

TEST_F(AccessibleNamesTest, EveryControlOfEveryPageAndWindowHasItsRoleAndAName)
{
    showMain();
    // On the screen's centre, so a window that fits the screen is centred on the main
    // window too, and away from the screen's corner, where a window left unplaced opens.
    const QRect room = main->screen()->availableGeometry();
    // Resized before the move, because the move uses half of the frame's size to put its middle on
    // the centre of the screen.
    main->resize(400, 300);
    main->move(room.center() - QPoint(main->frameGeometry().width() / 2, main->frameGeometry().height() / 2));
    // Read after the move: the windows opened below are measured against this point.
    const QPoint mainCentre = main->frameGeometry().center();
    const QStringList pageFaults = faultsOf(main.get());
    EXPECT_TRUE(pageFaults.isEmpty()) << pageFaults.join(QLatin1Char('\n')).toStdString();

    QAccessibleInterface* mainFace = QAccessible::queryAccessibleInterface(main.get());
    EXPECT_EQ(mainFace->role(), QAccessible::Window);

    // Pairs a window's name, used in the failure messages, with a function that makes the window.
    // It is made inside the loop and destroyed at the end of its turn, so the windows do not pile
    // up.
    const auto windows = SecondaryWindows(main.get(), &ui);
    for (const auto& [name, make] : windows) {
        std::unique_ptr<QWidget> window(make());
        // The unique_ptr owns the window. If closing deleted it as well, it would be destroyed
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QApplication::processEvents();
        const QStringList faults = faultsOf(window.get());
        EXPECT_TRUE(faults.isEmpty()) << name << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window.get());
        // Either role will do for a secondary window, but the name heard must be the window's
        // title, and that title must not be empty.
        EXPECT_TRUE(face->role() == QAccessible::Dialog || face->role() == QAccessible::Window)
            << name << ": role " << face->role();
        EXPECT_FALSE(window->windowTitle().isEmpty()) << name;
        EXPECT_EQ(face->text(QAccessible::Name), window->windowTitle()) << name;
        const QRect frame = window->frameGeometry();
        // The axes are judged apart, so a window too tall for the screen must start at the room's
        // top edge and still be centred from left to right.
        EXPECT_TRUE(centredOn(frame.left(), frame.width(), mainCentre.x(), room.left(), room.width()) &&
                    centredOn(frame.top(), frame.height(), mainCentre.y(), room.top(), room.height()))
            << name << ": at " << frame.x() << "," << frame.y() << " size " << frame.width() << "x" << frame.height()
            << ", main window centre " << mainCentre.x() << "," << mainCentre.y() << " on a screen of "
            << room.width() << "x" << room.height();
        window->hide();
    }
}

// Covers four cases in turn: a first show centres the window, a second show leaves it where it was
// moved, a position given before the first show is kept, and a window too wide to be centred is
// held within the screen.
TEST_F(AccessibleNamesTest, SecondaryWindowsOpenCentredOnTheMainWindowOnceAndKeepAPlaceGivenThem)
{
    showMain();
    // Small enough that the screen keeps no window from its centred place.
    main->setGeometry(40, 30, 500, 400);
    const QRect room = main->screen()->availableGeometry();
    using Make = std::function<QWidget*()>;
    // A window with its own frame, one without a parent, and a dialog whose own placement
    // Qt would offset by a guessed frame.
    const std::pair<const char*, Make> windows[] = {
        {"ConfirmAncestors", [&] { return new ConfirmAncestors(main.get()); }},
        {"NewRelativeAdd", [] { return new NewRelativeAdd(); }},
        {"NotesReplace", [&] { return new NotesReplace(main.get()); }},
    };
    for (const auto& [name, make] : windows) {
        std::unique_ptr<QWidget> window(make());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(300, 200);
        window->show();
        QApplication::processEvents();
        // The Manhattan length adds the distances of both axes, so a limit of 2 leaves one pixel
        // of rounding for each.
        const QPoint offset = window->frameGeometry().center() - main->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << name << " at " << window->x() << "," << window->y();
        // Moved by the user and shown again, it stays where it was put.
        window->hide();
        // Moved while hidden, by far more than the tolerance above, so a second centring on show
        // could not go unnoticed.
        window->move(window->pos() + QPoint(37, 21));
        const QPoint moved = window->pos();
        window->show();
        QApplication::processEvents();
        EXPECT_EQ(window->pos(), moved) << name << ": shown again";
        window->hide();
    }
    // A window placed before its first show (a saved position) keeps that place.
    {
        std::unique_ptr<QWidget> placed(new NewRelativeAdd());
        // Close to the corner of the room, well away from the centred place, so centring on the
        // first show would change it.
        placed->move(room.topLeft() + QPoint(5, 7));
        placed->show();
        QApplication::processEvents();
        EXPECT_EQ(placed->pos(), room.topLeft() + QPoint(5, 7));
        placed->hide();
    }
    // A window wider than the room beside the main window's centre stays on the screen.
    auto* wide = new DocumentAncestor(main.get());
    std::unique_ptr<QWidget> owned(wide);
    wide->setAttribute(Qt::WA_DeleteOnClose, false);
    // Ten pixels less than the room, so the window fits but cannot be centred on the main window.
    // That one's middle is near x = 290 (40 plus half of 500). In a room of 1000 starting at 0, a
    // window 990 wide would start at 290 - 495 = -205, so it has to be pushed back to the right.
    wide->resize(room.width() - 10, 200);
    wide->show();
    QApplication::processEvents();
    EXPECT_GE(wide->frameGeometry().left(), room.left());
    EXPECT_LE(wide->frameGeometry().right(), room.right());
}

TEST_F(AccessibleNamesTest, LabelsAreHeardWithTheTextTheyShowNow)
{
    showMain();
    RelativeContainer* relative = main->RelativePage();
    const std::pair<const char*, QLabel*> labels[] = {
        {"status line", main->Status()},
        {"version footer", main->VersionFooter()},
        {"record number", relative->RelativeKey()},
        {"MRCA caption", relative->AssignMRCAs()->DNAComparison()},
    };
    for (const auto& [what, label] : labels) {
        // The new text is built from the old one, so it differs from it whatever the label shows
        // at this moment. It is set on the plain label, which means the name must follow the text
        // and cannot be one fixed at start.
        const QString before = heard(label);
        EXPECT_EQ(before, label->text()) << what;
        label->setText(before + QStringLiteral(" changed"));
        EXPECT_EQ(heard(label), before + QStringLiteral(" changed")) << what;
    }
}

// Pressed by the keyboard, a button of the program's own answers just as a click does.
TEST_F(AccessibleNamesTest, TabReachesAPagesButtonsAndSpaceOrReturnPressesThem)
{
    showMain();
    // Key focus needs an active window. Without one QApplication::focusWidget() may be null and
    // the key presses below would have no target, hence the assertion on the next line.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    main->btnProfiles_MouseUp(0, 0);
    ProfileContainer* page = main->ProfilePage();
    QList<CustomButton*> buttons;
    // Hidden and disabled buttons are passed over by Tab. Left in the list, they would keep the
    // loop below from ever completing it.
    for (CustomButton* b : page->findChildren<CustomButton*>())
        if (b->isVisible() && b->isEnabled())
            buttons << b;
    // With fewer than two buttons the comparison of their order would prove nothing.
    ASSERT_GE(buttons.size(), 2);

    // Tab walks the page's buttons in the order the page created them.
    page->setFocus();
    QList<CustomButton*> reached;
    // Tab also stops at other controls, so there are more key presses than buttons. The loop ends
    // when all buttons were met, or after 400 presses if one cannot be reached, and the comparison
    // then fails instead of the test hanging.
    for (int i = 0; i < 400 && reached.size() < buttons.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Checking the buttons already reached keeps a second lap through the window from adding
        // one twice.
        if (auto* b = qobject_cast<CustomButton*>(QApplication::focusWidget()); b && buttons.contains(b) && !reached.contains(b))
            reached << b;
    }
    EXPECT_EQ(reached, buttons);

    CustomButton* target = buttons.first();
    // The spy is its own receiver, so cutting the button's connections to the page, as done next,
    // leaves it counting.
    QSignalSpy pressed(target, &CustomButton::MouseUp);
    // Another button's MouseUp would run the page's own command; the spy stands in for it.
    target->disconnect(page);
    target->setFocus();
    ASSERT_TRUE(target->hasFocus());
    QTest::keyClick(target, Qt::Key_Space);
    QTest::keyClick(target, Qt::Key_Return);
    // Enter on the number pad arrives with the keypad modifier, which must not stop the press,
    // whereas Return with Control held must.
    QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(target, Qt::Key_A);
    QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(pressed.count(), 3) << "Space, Return and Enter press; other keys do not";
    // The signal carries x and y, so a press by key has to supply a point as a click would; it
    // must lie inside the button.
    EXPECT_TRUE(target->rect().contains(pressed.at(0).at(0).toInt(), pressed.at(0).at(1).toInt()))
        << "the press lands on the button";

    // The reader's press action is the same press; a disabled button ignores both.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(target);
    // Adds one to the three presses by key. The count of 4 must then stand still once the button
    // is disabled, for the action as well as for the Space key.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed.count(), 4);
    target->setEnabled(false);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::keyClick(target, Qt::Key_Space);
    EXPECT_EQ(pressed.count(), 4);
}

// The order Tab takes through `names` of `root`'s window: the named children as the focus
// chain meets them.
QStringList tabOrderOf(QWidget* root, const QStringList& names)
{
    QStringList order;
    QWidget* w = root;
    // The focus chain is a ring through the whole window, so the walk is over when it is back at
    // the root. The limit ends it if the ring never returns there.
    for (int i = 0; i < 100000; ++i) {
        w = w->nextInFocusChain();
        if (!w || w == root)
            break;
        // The ancestor check leaves out widgets of the same name on other pages of the window, and
        // the first of two equal names inside the root counts. The chain also holds widgets that
        // Tab skips, so the result tells the order and not whether Tab stops there. A name not met
        // is missing from the result, which makes the comparison fail.
        if (names.contains(w->objectName()) && root->isAncestorOf(w) && !order.contains(w->objectName()))
            order << w->objectName();
    }
    return order;
}

// The links of the Help page and the help links of the source set-up are links to readers,
// and Tab takes them, with their neighbours, in the order they stand on the screen; so it
// takes the segment grid's filter row, check boxes included.
TEST_F(AccessibleNamesTest, LinksAreLinksThatTabTakesInTheirScreenOrder)
{
    const QStringList gridOrder{"btnChr",    "SearchBox", "btnSurnamesSearch", "btnMaternal", "btnPaternal",
                                "btnUnknown", "btnHidden", "btncMs",            "btnMaxCMS",   "SourceList",
                                "ShowGen",   "MatchListBox"};
    EXPECT_EQ(tabOrderOf(main->MatchPage(), gridOrder), gridOrder);

    // Neither widget is shown in this test: names, roles and the focus chain are in place once
    // they are built.
    AboutContainer about;
    SourceSetup sources;
    for (QWidget* link : {about.findChild<QWidget*>(QStringLiteral("LinkWebsite")),
                          about.findChild<QWidget*>(QStringLiteral("LinkNewRelease")),
                          sources.findChild<QWidget*>(QStringLiteral("CustomLabelAction1")),
                          sources.findChild<QWidget*>(QStringLiteral("CustomLabelAction2"))}) {
        // Stops the test if a link was renamed or removed, since the pointer is used right below.
        ASSERT_NE(link, nullptr);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(link);
        EXPECT_EQ(face->role(), QAccessible::Link) << link->objectName().toStdString();
        EXPECT_TRUE(face->state().linked);
        EXPECT_TRUE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        EXPECT_TRUE(link->focusPolicy() & Qt::TabFocus);
    }
    const QStringList aboutOrder{"LinkWebsite", "LinkWebsite1", "LinkVideo", "LinkUserGroup", "LinkNewRelease",
                                 "btnDonate"};
    EXPECT_EQ(tabOrderOf(&about, aboutOrder), aboutOrder);
    // The two links stand far apart here: the first leads the order, and the second comes between
    // btnAdd and DeleteSource. Putting both at the end of the chain would therefore fail.
    const QStringList sourcesOrder{"CustomLabelAction1", "SourceList",      "SourceName",          "Shortname",
                                   "SetColor",           "InputType",       "DataType",            "ProfileLocation",
                                   "IncludeRelativeData", "DivideBasePairs", "btnSave",            "ProviderName",
                                   "btnAdd",             "CustomLabelAction2", "DeleteSource",     "DeleteProvider"};
    EXPECT_EQ(tabOrderOf(&sources, sourcesOrder), sourcesOrder);
}

} // namespace
