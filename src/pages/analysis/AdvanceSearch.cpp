/*
 * Searches the relatives by the criteria typed into the window and shows the finds in the main
 * window's relative list. Two tables drive it: kFields builds the input rows, and kPlan names the
 * searches each row's text goes to. They are tied together by position alone, through m_fields.
 * The Search button runs LoadSearchResults, which gets the ids from FoundIds and passes them on in
 * one batch. FoundIds either gathers the finds of all filled fields or keeps only the ids common
 * to them, as the two radio buttons say.
 */
#include "pages/analysis/AdvanceSearch.h"

#include "app/App.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "platform/ResizeMyControls.h"
#include "shared/Search.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/Shapes.h"
#include "ui/WindowRules.h"
#include "ui/WindowPlacement.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <iterator>

namespace {

struct FieldRow
{
    // The object name of the input field; with "Label" added it names the caption, as in
    // "NameListLabel".
    const char* name;
    const char* caption;
    const char* hint;
};

// The order here is the order on the window and the index used by kPlan, so a row added or moved
// in the middle means renumbering the plan. Rows are 26 apart from y 92: the last starts at 92 +
// 13 * 26 = 430 and ends at 452. One more would reach 478 and run into the buttons at 472.
constexpr FieldRow kFields[] = {
    {"NameList", "Names", "Enter values in Names to search separated by a semicolon"},
    {"EmailList", "Emails", "Enter values in Email to search separated by a semicolon"},
    {"SurnameList", "Surnames", "Enter Surnames to search separated by a semicolon"},
    {"AncestorList", "Ancestor Names", "Enter values in Ancestor Names to search separated by a semicolon"},
    {"MatchKeyList", "Match Keys", "Enter Match Keys to search separated by a semicolon"},
    {"ContactList", "Contacts", "Enter values in Contact to search separated by a semicolon"},
    {"MRCANotesList", "MRCA Notes", "Enter values in MRCA Notes to search separated by a semicolon"},
    {"ResearchNotesList", "Research Notes", "Enter values in Research Notes to search separated by a semicolon"},
    {"FamilyLocationList", "Family Locations", "Enter values in Family Locations to search separated by a semicolon"},
    {"GroupNameList", "Group Names", "Enter values in Group Names to search separated by a semicolon"},
    {"MaternalHaploList", "Maternal Haplogroup",
     "Enter values in Maternal Haplogroup to search separated by a semicolon"},
    {"PaternalHaploList", "Paternal Haplogroup",
     "Enter values in Paternal Haplogroup to search separated by a semicolon"},
    {"AhnentafelName", "Ahnentafel Name", "Enter values in Ahnentafel to search separated by a semicolon"},
    {"AhnentafelLocation", "Ahnentafel Location", "Enter values in Ahnentafel to search separated by a semicolon"},
};

// The search plan: the field (by its place on the window) and the field name searched.
struct Step
{
    int field;
    const char* searched;
};

// Field 7 stands here twice because its text is looked for in two places, the old note column and
// the note pages. The any search runs both steps; the all search joins them into one criterion.
constexpr Step kPlan[] = {
    {0, "Relative_Name"},    {1, "Contact_Email"},       {2, "Surname_List"},  {3, "Ancestor_List"},
    {4, "MatchKey"},         {5, "Contact_Name"},        {6, "Short_Note"},    {7, "Research_Notes"},
    {7, "RelativeNotes"},    {8, "Family_Locations"},    {9, "Grp"},           {10, "Maternal_Haplogroup"},
    {11, "Paternal_Haplogroup"}, {12, "Ahnentafel"},     {13, "AhnentafelLocations"},
};

// Works on its own copy of a and returns the ids ascending and without duplicates, as intersect
// needs them: {5, 2} and {2, 9} give {2, 5, 9}.
QVector<qint64> unite(QVector<qint64> a, const QVector<qint64>& b)
{
    a += b;
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

// Both lists ascending.
QVector<qint64> intersect(const QVector<qint64>& a, const QVector<qint64>& b)
{
    // {2, 5, 9} and {5, 9, 12} give {5, 9}. The walk goes through both lists once, so an unsorted
    // list would lose matches without any error.
    QVector<qint64> out;
    std::set_intersection(a.cbegin(), a.cend(), b.cbegin(), b.cend(), std::back_inserter(out));
    return out;
}

// Research notes as one criterion of the all search: every term must match, either in the
// relative's old note column or in one of its dated note pages.
QVector<qint64> researchNotesFinds(const QString& text)
{
    // The two places are united term by term before the terms are intersected. With "Ohio;1850", a
    // relative who has Ohio in the old column and 1850 in a note page is found by both terms and
    // stays. Intersecting whole searches of each place would lose that relative.
    QVector<qint64> result;
    bool first = true;
    for (const QString& typed : Globals::SearchTerms(text)) {
        // An empty term matches every note, as it does inside the shared search.
        const QString term = typed.isEmpty() ? QStringLiteral("%") : typed;
        QVector<qint64> finds = unite(Globals::SearchResults(QStringLiteral("Research_Notes"), term, true, {}),
                                      Globals::SearchResults(QStringLiteral("RelativeNotes"), term, true, {}));
        // The first term has nothing to narrow yet; intersecting it with the empty start list
        // would always give nothing.
        result = first ? finds : intersect(result, finds);
        first = false;
        if (result.isEmpty())
            break;
    }
    return result;
}

// Null when no seam is set or when it is not a Main, so callers have to test the result.
Main* mainWindowIfAny()
{
    return dynamic_cast<Main*>(app().mainSeam());
}

} // namespace

AdvanceSearch::AdvanceSearch(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AdvanceSearch"));
    setWindowTitle(QStringLiteral("Advanced Search"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowTitleHint);
    setModal(true);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(700, 508);
    setFont(Look::georgia());

    auto* background = new RectangleShape(this);
    background->setObjectName(QStringLiteral("Rectangle1"));
    background->setGeometry(0, 0, 700, 508);
    background->setBorderWidth(2);
    background->setFillColor(QColor(0xA5, 0xD6, 0xC6));
    m_kit = new ResizeMyControls(this);
    m_kit->setObjectName(QStringLiteral("ResizeMyControls1"));

    m_Label1 = Look::PlaceLabel(background, "Label1", {0, 8, 700, 22}, QStringLiteral("Search By Multiple Criteria"),
                                Look::georgia(true, false), Qt::AlignCenter);
    m_Label14 = Look::PlaceLabel(background, "Label14", {0, 32, 700, 20},
                                 QStringLiteral("Use semicolons to separate values and % to indicate partial match"),
                                 Look::georgia(false, true), Qt::AlignCenter);

    m_btnAll = new CustomRadioButton(background);
    m_btnAll->setObjectName(QStringLiteral("btnAll"));
    m_btnAll->setGeometry(30, 60, 320, 22);
    m_btnAll->setFont(Look::georgia());
    m_btnAll->setText(QStringLiteral("Include Relatives having all criteria listed"));
    m_btnAll->Help = QStringLiteral("Only include relatives fitting all criteria");
    m_btnAny = new CustomRadioButton(background);
    m_btnAny->setObjectName(QStringLiteral("btnAny"));
    m_btnAny->setGeometry(360, 60, 330, 22);
    m_btnAny->setFont(Look::georgia());
    m_btnAny->setText(QStringLiteral("Include Relatives having any of criteria listed"));
    m_btnAny->Help = QStringLiteral("Include any relative having one or more of listed criteria");
    auto* choice = new QButtonGroup(this);
    choice->addButton(m_btnAll);
    choice->addButton(m_btnAny);
    // The any search is the choice the window starts with.
    m_btnAny->setChecked(true);

    int y = 92;
    QWidget* previous = m_btnAny;
    setTabOrder(m_btnAll, m_btnAny);
    for (const FieldRow& f : kFields) {
        const QByteArray labelName = QByteArray(f.name) + "Label";
        QLabel* caption = Look::PlaceLabel(background, labelName.constData(), {10, y, 190, 22},
                                           QLatin1String(f.caption), Look::georgia(),
                                           Qt::AlignRight | Qt::AlignVCenter);
        auto* field = new QLineEdit(background);
        field->setObjectName(QLatin1String(f.name));
        field->setGeometry(210, y, 470, 22);
        field->setFont(Look::georgia());
        field->setPlaceholderText(QLatin1String(f.hint));
        AccessibleName::FromLabel(caption, field);
        WindowRules::WatchDoubleQuote(field);
        // Each field follows the one before it, starting from the second radio button, so Tab goes
        // down the window in table order.
        setTabOrder(previous, field);
        previous = field;
        // Appended in kFields order, which is what makes the index in a plan step point to the
        // right field.
        m_fields << field;
        y += 26;
    }

    m_btnSearch = PlaceButton(background, "btnSearch", {460, 472, 100, 24}, QStringLiteral("Search"),
                              QStringLiteral("Search by Selected Criteria"));
    m_btnClose = PlaceButton(background, "btnClose", {580, 472, 100, 24}, QStringLiteral("Close"), QString());
    connect(m_btnSearch, &CustomButton::MouseUp, this, [this](int x, int y) { btnSearch_MouseUp(x, y); });
    WindowRules::CloseOnRelease(m_btnClose);
}

// Scales the design size and cuts off fractions: a ratio of 1.5 gives 1050 by 762. If either side
// comes out at 100 or less, the design size is used instead. At 0.19 the height would be 96, so
// the window opens at 700 by 508.
QSize AdvanceSearch::OpeningSize(float ratio)
{
    const int w = static_cast<int>(700.0 * static_cast<double>(ratio));
    const int h = static_cast<int>(508.0 * static_cast<double>(ratio));
    if (w > 100 && h > 100)
        return {w, h};
    return {700, 508};
}

void AdvanceSearch::Event_Open()
{
    // Set before the resize below, so that resizeEvent lays the controls out for it; Init has to
    // come before that resize for the same reason.
    m_opened = true;
    m_kit->Init(this, 700, 508);
    // The main window's scale is taken over; without a main window or its kit the ratio stays 1.
    float r = 1.0f;
    if (Main* main = mainWindowIfAny())
        if (main->ResizeMyControls1())
            r = main->ResizeMyControls1()->ratio;
    const QSize size = OpeningSize(r);
    resize(size);
    // Placed once its opening size is known.
    WindowPlacement::CentreOnMain(this);
}

void AdvanceSearch::showEvent(QShowEvent* event)
{
    // The opening steps run at the first showing only, unless Event_Open was already called;
    // showing the window again keeps its size.
    if (!m_opened)
        Event_Open();
    QDialog::showEvent(event);
}

void AdvanceSearch::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A resize that arrives before Event_Open is passed over, because the kit has not been given
    // its design size yet.
    if (m_opened)
        m_kit->SizAll(this);
}

// Empty fields take no part, but a lone space counts as text. With nothing filled in the result is
// empty in both modes.
QVector<qint64> AdvanceSearch::FoundIds() const
{
    const bool all = m_btnAll->isChecked();
    QVector<qint64> ids;
    bool searched = false;
    for (const Step& step : kPlan) {
        const QString text = m_fields.at(step.field)->text();
        if (text.isEmpty())
            continue;
        const QString field = QLatin1String(step.searched);
        if (!all) {
            // The ids found so far go in with each search, and the list that comes back replaces
            // them.
            ids = Globals::SearchResults(field, text, false, ids);
            continue;
        }
        // The all search: each filled field is one criterion that narrows, and one that
        // finds nobody leaves nobody. Research notes (old column or pages) count once.
        if (field == QLatin1String("RelativeNotes"))
            continue;
        const QVector<qint64> finds = field == QLatin1String("Research_Notes")
                                          ? researchNotesFinds(text)
                                          : Globals::SearchResults(field, text, true, {});
        // The first filled field sets the list and later ones narrow it: names finding {3, 8} and
        // surnames finding {8, 11} leave {8}. The finds go into intersect as they come, so the
        // shared search has to deliver them ascending.
        ids = searched ? intersect(ids, finds) : finds;
        searched = true;
        // Nothing can be added by narrowing further, so the remaining searches are spared.
        if (ids.isEmpty())
            break;
    }
    return ids;
}

// Does nothing until the application is loaded and the main window has its relative list. The ids
// are complete before the list is touched, so the old rows stay visible during the search.
void AdvanceSearch::LoadSearchResults()
{
    App& a = app();
    if (!a.AppLoaded)
        return;
    Main* main = mainWindowIfAny();
    RelativeListContainer* list = main ? main->DetailedList() : nullptr;
    if (!list)
        return;
    a.SetPointer(App::Pointer::Wait);
    const QVector<qint64> ids = FoundIds();
    // One batch through the list's own row builder: it empties the list, skips ids without
    // a record, applies the side filter and sorts by the list's column once.
    list->RefillWithIds(ids, true);
    a.SetPointer(App::Pointer::Finger);
}

// The search reads the fields and fills the list before the window closes. It closes in every
// case, even when nobody was found.
void AdvanceSearch::btnSearch_MouseUp(int, int)
{
    LoadSearchResults();
    close();
}
