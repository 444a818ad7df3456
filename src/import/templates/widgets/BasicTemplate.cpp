/*
 * Lets the user pick, per data origin, how the data is collected, and stores the matching built-in
 * templates. The constructor lays out four boxes of radio buttons with a text grid beside them,
 * and registers each button in a shared list that Clear walks through. Activating asks for
 * consent, translates the checked buttons into provider and source pairs, and hands the built-in
 * lines matching each pair to the template writer. The template list on the options page is
 * reloaded once the writing is done.
 */
#include "import/templates/widgets/BasicTemplate.h"

#include "import/templates/TemplateWriter.h"
#include "import/templates/widgets/DataTemplateContainer.h"
#include "pages/options/OptionsContainer.h"
#include "platform/ResizeMyControls.h"
#include "shared/Globals.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>

#include <utility>

namespace {

const QString kGridTitle = QStringLiteral("-------  Type of Data Collected  -------");
// The order of these words fixes the meaning of the marks: in a text such as "xx.x" the first
// character belongs to the first word, and so on. A changed order needs every marks text in the
// constructor changed with it.
const QString kGridWords = QStringLiteral("Relative  Chromosome  Triangulation  ICW");
// Where the grid stands: its heading in the panel, its row labels in the boxes beside the
// radio buttons, at the same left edge.
constexpr int GridLeft = 190;
constexpr int BoxLeft = 5;
constexpr int RowHeight = 24;

// Heading and rows are aligned by character position alone, so both must use this one fixed-pitch
// font at one size.
QFont gridFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(11);
    return f;
}

// A row of the grid: an "x" under the middle of each heading word whose kind of data the
// method collects, so the marks stay under the words whatever their wording.
QString gridMarks(const QString& kinds)
{
    // Starts as blanks of the heading's full length, so any position found in the heading is also
    // valid in the row.
    QString line(kGridWords.size(), QLatin1Char(' '));
    qsizetype i = 0;
    int word = 0;
    while (i < kGridWords.size()) {
        if (kGridWords.at(i) == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < kGridWords.size() && kGridWords.at(end) != QLatin1Char(' '))
            ++end;
        // "Relative" covers positions 0 to 7 and gets its mark at 0 + 7 / 2 = 3; "Chromosome"
        // starts at 10 and gets it at 10 + 9 / 2 = 14. Marks shorter than the word list leave the
        // remaining words unmarked.
        if (word < kinds.size() && kinds.at(word) == QLatin1Char('x'))
            line[i + (end - i - 1) / 2] = QLatin1Char('x');
        // Counts unmarked words too, which keeps words and marks in step.
        ++word;
        i = end;
    }
    return line;
}

// The names of the kinds marked, for screen readers.
QString gridKinds(const QString& kinds)
{
    // "xx.x" gives "Relative, Chromosome, ICW".
    const QStringList words = kGridWords.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList named;
    for (qsizetype w = 0; w < words.size() && w < kinds.size(); ++w)
        if (kinds.at(w) == QLatin1Char('x'))
            named << words.at(w);
    return named.join(QStringLiteral(", "));
}



} // namespace

BasicTemplate::BasicTemplate(QWidget* parent) : QWidget(parent)
{
    // The positions below are in design coordinates, so the panel takes the design size before
    // anything is placed.
    resize(DesignWidth, DesignHeight);
    m_kit = new ResizeMyControls(this);

    m_Label1 = Look::PlaceLabel(this, "Label1", {10, 5, 464, 22}, QStringLiteral("Basic Quick Start Template Selection"));
    QFont bold = m_Label1->font();
    bold.setBold(true);
    m_Label1->setFont(bold);
    m_Label1->setAlignment(Qt::AlignCenter);
    m_Label4 = Look::PlaceLabel(this, "Label4", {10, 30, 464, 50},
                     QStringLiteral("These are the only builtin templates supported by KLN.  Select the origin of each "
                                    "data source that is to be imported and the associated templates will be activated."));
    m_Label4->setWordWrap(true);
    m_Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_Label22 = Look::PlaceLabel(this, "Label22", {GridLeft, 82, 289, 32}, kGridTitle + QLatin1Char('\n') + kGridWords);
    m_Label22->setFont(gridFont());
    m_Label22->setAccessibleName(QStringLiteral("Type of Data Collected: ") + kGridWords);

    // The tops are worked out by hand from the box heights: this box ends at 116 + 24 + 3 * 24 =
    // 212 and the next begins at 218. Another row in one box means moving the boxes below it, and
    // the buttons at 522 if the room runs out.
    m_GroupBox2 = groupBox("GroupBox2", QStringLiteral("New 23andMe Extracts"), 116, 3);
    m_btn23 = radio(m_GroupBox2, "btn23", "Label26", 0, QStringLiteral("23andMe"),
                    QStringLiteral("Data is being downloaded from the new 23andMe website"), QStringLiteral("xx.."));
    m_btn23DG = radio(m_GroupBox2, "btn23DG", "Label28", 1, QStringLiteral("DNAGedcom Client"),
                      QStringLiteral("Data is being collected by the DNAGedcom client and downloaded from that app"),
                      QStringLiteral("xxx."));
    m_btn529 = radio(m_GroupBox2, "btn529", "Label24", 2, QStringLiteral("529andYou"),
                     QStringLiteral("Data is being collected by 529andYou then downloaded from the 529andYou chrome "
                                    "extenstion"),
                     QStringLiteral("xxx."));

    m_GroupBox3 = groupBox("GroupBox3", QStringLiteral("FTDNA Extracts"), 218, 2);
    m_btnFTDNA = radio(m_GroupBox3, "btnFTDNA", "Label27", 0, QStringLiteral("FTDNA"),
                       QStringLiteral("Data is being downloaded directly from the FTDNA website"), QStringLiteral("xx.."));
    m_btnFTDG = radio(m_GroupBox3, "btnFTDG", "Label29", 1, QStringLiteral("DNAGedcom Client"),
                      QStringLiteral("Data is being collected on DNAGedcom and downloaded from that website"),
                      QStringLiteral("xx.x"));

    m_GroupBox4 = groupBox("GroupBox4", QStringLiteral("GedMatch Extracts"), 296, 3);
    m_btnGenesisBasic = radio(m_GroupBox4, "btnGenesisBasic", "Label36", 0, QStringLiteral("GedMatch Free"),
                              QStringLiteral("Data is being copy and pasted from the Free Gedmatch functions"),
                              QStringLiteral("xx.."));
    m_btnGenesisTier1 = radio(m_GroupBox4, "btnGenesisTier1", "Label33", 1, QStringLiteral("GedMatch Tier1"),
                              QStringLiteral("Data is being copy and pasted from the Tier 1 Gedmatch functions"),
                              QStringLiteral("xxx."));
    // Despite its name this button belongs to the GedMatch box, and its entry in the activation
    // table is the DNAGedcom provider with GedMatch as source.
    m_btnMHDGC = radio(m_GroupBox4, "btnMHDGC", "Label41", 2, QStringLiteral("DNAGedcom Client"),
                       QStringLiteral("Data is being downloaded via the DNAGedcom Client"), QStringLiteral("xx.."));

    m_GroupBox6 = groupBox("GroupBox6", QStringLiteral("MyHeritage Extracts"), 398, 3);
    m_btnMH = radio(m_GroupBox6, "btnMH", "Label37", 0, QStringLiteral("MyHeritage"),
                    QStringLiteral("Data is being downloaded directly from the MyHeritage website"), QStringLiteral("xx.."));
    m_btnMHDC = radio(m_GroupBox6, "btnMHDC", "Label40", 1, QStringLiteral("DNAGedcom Client"),
                      QStringLiteral("Data is being collected and downloaded via the DNAGedcom Client"),
                      QStringLiteral("..xx"));
    m_btnMHPT = radio(m_GroupBox6, "btnMHPT", "Label39", 2, QStringLiteral("Pedigree Thief"),
                      QStringLiteral("Data is being collected via the Pedigree Thief Chrome extension"),
                      QStringLiteral("..xx"));

    m_btnClear = PlaceButton(this, "btnClear", {10, 522, 160, 26}, QStringLiteral("Clear Selections"),
                        QStringLiteral("Clear basic import selections"));
    m_btnActivateTemplates = PlaceButton(this, "btnActivateTemplates", {314, 522, 160, 26},
                                    QStringLiteral("Activate Data Templates"),
                                    QStringLiteral("Activate associated data import templates from selections"));
    connect(m_btnClear, &CustomButton::MouseUp, this, &BasicTemplate::btnClear_MouseUp);
    connect(m_btnActivateTemplates, &CustomButton::MouseUp, this, &BasicTemplate::btnActivateTemplates_MouseUp);
}

QGroupBox* BasicTemplate::groupBox(const char* name, const QString& title, int top, int buttons)
{
    auto* box = new QGroupBox(title, this);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(BoxLeft, top, DesignWidth - 2 * BoxLeft, 24 + buttons * RowHeight);
    box->setFont(Look::georgia());
    box->setAccessibleName(title);
    return box;
}

// The radio buttons of one box form one group: the toolkit's automatic exclusion among
// the buttons of one parent.
CustomRadioButton* BasicTemplate::radio(QGroupBox* box, const char* name, const char* labelName, int index,
                                        const QString& text, const QString& help, const QString& marks)
{
    // The third row (index 2) starts at 20 + 2 * 24 = 68 and ends at 90, inside the height of 96
    // that groupBox gives a box of three. The count passed there must therefore match the rows
    // added here.
    const int top = 20 + index * RowHeight;
    auto* b = new CustomRadioButton(box);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(10, top, 170, 22);
    b->setText(text);
    b->setAccessibleName(text);
    b->Help = help;
    // Clear reaches only the buttons in this list, so a button made without this method would keep
    // its choice.
    m_radios << b;

    auto* row = new QLabel(box);
    row->setObjectName(QLatin1String(labelName));
    // Measured from the box, not the panel: 190 - 5 = 185 puts the row at the same left edge as
    // the heading.
    row->setGeometry(GridLeft - BoxLeft, top, 289, 22);
    row->setTextFormat(Qt::PlainText);
    row->setFont(gridFont());
    row->setText(gridMarks(marks));
    // A row of spaces and "x" means nothing when read aloud, so the label is announced by the
    // kinds it marks.
    row->setAccessibleName(gridKinds(marks));
    return b;
}

// Sets up the resizing once, on the first showing; later showings return at the flag. Init gets
// the design size, which the positions in the constructor are based on.
void BasicTemplate::Event_Open()
{
    if (m_opened)
        return;
    m_opened = true;
    m_kit->Init(this, DesignWidth, DesignHeight);
    m_kit->SizAll(this);
}

void BasicTemplate::showEvent(QShowEvent* event)
{
    // Runs first, so the controls are sized before the base class handles the showing.
    Event_Open();
    QWidget::showEvent(event);
}

void BasicTemplate::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_kit->SizAll(this);
}

// Stores every built-in line whose first two fields are this provider and source, in any letter
// case. Several lines can match one pair, and each is written in its own transaction, so a failure
// in one does not undo those stored before it.
void BasicTemplate::AddTemplates(const QString& provider, const QString& dataSource)
{
    // A local copy of the list, so the loop does not depend on the page's own list staying
    // unchanged while templates are written.
    const QStringList lines = mainWindow().OptionsPage()->DataTemplates()->BuiltinTemplates;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() < 2)
            continue;
        if (fields.at(0).compare(provider, Qt::CaseInsensitive) == 0 &&
            fields.at(1).compare(dataSource, Qt::CaseInsensitive) == 0)
            Globals::AddTemplateToDatabase(line);
    }
}

void BasicTemplate::btnActivateTemplates_MouseUp(int, int)
{
    // The list reload at the end yields; a second click meanwhile is not taken.
    if (m_activating)
        return;
    m_activating = true;
    // Clears the flag on every way out, including the return after a "No"; otherwise the button
    // would stay dead after one refusal.
    struct Done
    {
        BasicTemplate* panel;
        ~Done() { panel->m_activating = false; }
    } done{this};

    // Asked before anything is disabled: the question gives the keyboard back to where it
    // was, as every message does.
    if (!Globals::YesNo(QStringLiteral("Replace Existing Templates?"),
                        QStringLiteral("Do you want to replace data import templates named the same as the ones "
                                       "selected?"),
                        QStringLiteral("If yes, all templates of the same description will be replaced with the ones "
                                       "selected.")))
        return;

    {
        // The inner block ends before the closing message, so the button is enabled again while
        // that message shows. The flag outlives the block and still turns clicks away until the
        // method returns.
        m_btnActivateTemplates->setEnabled(false);
        struct Enable
        {
            BasicTemplate* panel;
            ~Enable() { panel->m_btnActivateTemplates->setEnabled(true); }
        } enable{this};

        using Pair = std::pair<const char*, const char*>;
        // Maps each button to the provider and source pairs it stands for. Two of the MyHeritage
        // methods need two pairs: the site's own templates plus those of the collecting tool, so
        // "Pedigree Thief" stores the lines of MyHeritage and of Pedigree Thief, both with
        // MyHeritage as source.
        const std::pair<CustomRadioButton*, QVector<Pair>> methods[] = {
            {m_btn529, {{"529andYou", "23andMe"}}},
            {m_btn23, {{"23andMe", "23andMe"}}},
            {m_btn23DG, {{"DNAGedcom", "23andMe"}}},
            {m_btnFTDNA, {{"FTDNA", "FTDNA"}}},
            {m_btnFTDG, {{"DNAGedcom", "FTDNA"}}},
            {m_btnGenesisBasic, {{"GedMatch", "GedMatch"}}},
            {m_btnGenesisTier1, {{"GedMatch Tier 1", "GedMatch"}}},
            {m_btnMHDC, {{"MyHeritage", "MyHeritage"}, {"DNAGedcom", "MyHeritage"}}},
            {m_btnMHPT, {{"MyHeritage", "MyHeritage"}, {"Pedigree Thief", "MyHeritage"}}},
            {m_btnMHDGC, {{"DNAGedcom", "GedMatch"}}},
            {m_btnMH, {{"MyHeritage", "MyHeritage"}}},
        };
        // The boxes are independent, so up to four buttons, one per box, can be checked and the
        // loop goes on after a hit.
        for (const auto& [radioButton, pairs] : methods) {
            if (!radioButton->isChecked())
                continue;
            for (const Pair& p : pairs)
                AddTemplates(QLatin1String(p.first), QLatin1String(p.second));
        }
        // Comes after all the writing, so one reload covers every template stored above.
        mainWindow().OptionsPage()->DataTemplates()->UpdateTemplateList();
    }
    Globals::ShowMsg(this,
                     QStringLiteral("Templates added.  Use Import Data in Top Menu to import data.  Use the Chrome "
                                    "Browser for copy/paste."),
                     QString());
}

// Resets only the choices on this panel; templates already stored stay as they are.
void BasicTemplate::btnClear_MouseUp(int, int)
{
    // A checked button of an exclusive group refuses to be unchecked; the exclusion is
    // lifted for the moment.
    for (CustomRadioButton* b : std::as_const(m_radios)) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        // Restored at once, so the next choice in a box again unchecks the others there.
        b->setAutoExclusive(true);
    }
}
