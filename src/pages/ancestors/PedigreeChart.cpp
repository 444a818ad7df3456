/*
 * Draws a five-generation pedigree and lets the persons in a relative's tree be edited. The chart
 * numbers its 31 boxes from one root, and each box looks its own number up in a list that the main
 * window already holds, so what is on show is as fresh as that list. A click hands the box to the
 * chart, which copies its texts into the update box and remembers it as the target of a save.
 * Saving writes the Ahnentafel table, then reloads the list, and only then asks the box to read
 * itself again. The dialog around the chart scales it and refreshes the relative's list on
 * leaving.
 */
#include "pages/ancestors/PedigreeChart.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "app/UserOptions.h"
#include "pages/ancestors/AncestorContainer.h"
#include "pages/relative/AhnentafelContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "platform/ElidedLabel.h"
#include "platform/ResizeMyControls.h"
#include "rules/StandardSurnames.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/RowWriter.h"
#include "shared/Text.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/Shapes.h"
#include "ui/ShownResult.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTableView>

namespace {

const QColor kTeal(0x40, 0x80, 0x80);
const QColor kLightTeal(0x8D, 0xC7, 0xC7);
const QColor kGrey(0xE5, 0xE5, 0xE5);
// The menu texts double as commands: ContextualMenuAction compares the chosen text with these two
// constants.
const QString kShow = QStringLiteral("Show Pedigree Chart");
const QString kReset = QStringLiteral("Reset Pedigree Chart");

// Design tops of boxes 1 to 31; the left of a box is that of its generation.
constexpr int kTops[31] = {244, 117, 370, 55,  179, 308, 432, 24,  86,  148, 210, 277, 339, 401, 463, 9,
                           40,  71,  102, 133, 164, 195, 226, 262, 293, 324, 355, 386, 417, 448, 479};
// Indexed by generationOf, 0 for the root's column to 4 for the last one.
constexpr int kLefts[5] = {190, 320, 414, 616, 818};

// Finds the position of the highest set bit, which is the generation in Ahnentafel numbering: box
// 1 gives 0, boxes 2 and 3 give 1, box 5 (binary 101) gives 2 and box 31 gives 4. The callers pass
// 1 to 31.
int generationOf(int box)
{
    int g = 0;
    while ((box >> (g + 1)) != 0)
        ++g;
    return g;
}

// Picks the list that stands for the tree on show. The two lists differ in their columns, so
// whoever reads cells must know which kind was asked for; see SetName.
QTableView* listOf(bool relative)
{
    Main& m = mainWindow();
    if (relative)
        return m.RelativePage()->AhnentafelPage()->RelativeListBox();
    return m.AncestorPage()->AncestorList();
}

// What a reader hears for a box that shows no name: its number, as the update box shows it.
QString numberName(qint64 sequence)
{
    return QStringLiteral("#%1").arg(sequence);
}

// Read afresh at each call, so a change of the option counts from the next click or save. Without
// loaded options privacy counts as off.
bool privacyOn()
{
    const App& a = app();
    return a.Options && a.Options->Privatize;
}

// Accepts nothing or up to four digits, so a year can be left blank. The field is the validator's
// parent and deletes it.
void yearField(QLineEdit* field)
{
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), field));
    field->setMaxLength(4);
}

} // namespace

// Lookarounds stand in for \b because a surname may begin or end with a character that is no
// letter, such as a closing bracket, where \b would not match. Unicode properties make accented
// letters count as word characters. "Ann Lee" with surname "Lee" gives "Ann"; an empty surname
// leaves the name whole. The surname is handed back as it came, untrimmed.
PedigreeName SplitRelativeName(const QString& name, const QString& surname)
{
    QString given = name;
    const QString word = surname.trimmed();
    if (!word.isEmpty()) {
        // Only the surname itself: a longer word that begins with it keeps its letters.
        const QRegularExpression whole(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(word) +
                                           QStringLiteral("(?!\\w)"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        const QRegularExpressionMatch m = whole.match(given);
        if (m.hasMatch())
            given.remove(m.capturedStart(), m.capturedLength());
    }
    return {given.trimmed(), surname};
}

// The part taken from the comma onwards still holds that comma, so removing commas drops it
// together with later ones: "Lee, Ann, Jr" gives the surname "Lee" and the given names "Ann Jr".
PedigreeName SplitProfileName(const QString& name)
{
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {name.trimmed(), QString()};
    QString given = name.mid(comma);
    given.remove(QLatin1Char(','));
    return {given.trimmed(), name.left(comma)};
}

// --- the box ---

PedigreeContainer::PedigreeContainer(Pedigree* chart, QWidget* parent) : QWidget(parent), m_chart(chart)
{
    // Qt holds back the resize event of a widget that is not yet shown, so resizeEvent does not
    // run before the kit below exists.
    resize(190, 26);
    m_Rectangle10 = PlaceFrame(this, "Rectangle10", {0, 0, 190, 26}, QColor(0xE8, 0xE8, 0xE8), kTeal, kLightTeal, 1);
    // A long name is cut with a mark and shown whole in the box's tooltip.
    auto* name = new ElidedLabel(this);
    name->setToolTipHolder(this);
    m_pname = Look::PlaceLabel(name, "pname", {8, 3, 175, 20}, QString());
    // Label and frame cover the box; letting the mouse through them makes presses and releases
    // arrive at the box's own handlers.
    m_pname->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_Rectangle10->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ResizeMyControls1 = new ResizeMyControls(this);
    m_ResizeMyControls1->Init(this, 190, 26);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // A plain widget does not paint its palette's window colour unless it fills its background.
    setAutoFillBackground(true);
    Pressable::Make(this);
    Pressable::MarkFocus(this);
    connect(this, &PedigreeContainer::MouseUp, this, &PedigreeContainer::Event_MouseUp);
}

// The label's text is also the box's state: MenuItems takes an empty one to mean that nobody is
// shown. Sequence must already be set, since an empty box is announced by its number, such as
// "#12".
void PedigreeContainer::showName(const QString& shown)
{
    m_pname->setText(shown);
    m_pname->setAccessibleName(shown);
    setAccessibleName(shown.isEmpty() ? numberName(Sequence) : shown);
}

// The number and the kind are stored before the search, because they have to hold even when no row
// matches: showName falls back on the number, and the chart derives the parents' numbers from it.
// A missing list or model counts as an empty one.
void PedigreeContainer::SetName(qint64 number, bool relative)
{
    isRelative = relative;
    Sequence = number;
    const QString key = QString::number(number);
    const QTableView* view = listOf(relative);
    const QAbstractItemModel* model = view ? view->model() : nullptr;
    const int rows = model ? model->rowCount() : 0;
    for (int r = 0; r < rows; ++r) {
        // The number is compared as text with the first column, and the first match ends the
        // search.
        if (model->index(r, 0).data().toString().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        const auto cell = [&](int c) { return model->index(r, c).data().toString(); };
        const QString shown = cell(1);
        showName(shown);
        const PedigreeName split = relative ? SplitRelativeName(shown, cell(2)) : SplitProfileName(shown);
        GivenName = split.GivenName;
        Surname = split.Surname;
        // Born, birth place, died and death place follow each other in both lists: columns 3 to 6
        // for a relative, 2 to 5 for the profile.
        const int first = relative ? 3 : 2; // the profile's list has no surname column
        Born = cell(first);
        BirthPlace = cell(first + 1);
        Died = cell(first + 2);
        DeathPlace = cell(first + 3);
        // The row's id travels in a data role of the first cell; a cell without one gives -1.
        const QVariant tag = model->index(r, 0).data(Globals::RowTagRole);
        Id = tag.isValid() ? static_cast<qint64>(Text::leadingNumber(tag.toString())) : -1;
        return;
    }
    // No row has this number. The texts go but Sequence stays, so a relative's empty box can still
    // be selected and saved as a new person.
    showName(QString());
    GivenName.clear();
    Surname.clear();
    Born.clear();
    BirthPlace.clear();
    Died.clear();
    DeathPlace.clear();
}

QStringList PedigreeContainer::MenuItems() const
{
    if (m_pname->text().isEmpty())
        return {};
    return {kShow, kReset};
}

// Showing makes this box's person the new root, in the same kind of tree; resetting goes back to
// root 1. The refill also renumbers this box, which does no harm to the root as it is passed by
// value.
void PedigreeContainer::ContextualMenuAction(const QString& item)
{
    if (item == kShow)
        isRelative ? m_chart->AddSeqNums(Sequence) : m_chart->AddAncestorSeqNums(Sequence);
    else if (item == kReset)
        isRelative ? m_chart->AddSeqNums(1) : m_chart->AddAncestorSeqNums(1);
}

void PedigreeContainer::Event_MouseUp()
{
    m_chart->SelectBox(this);
}

void PedigreeContainer::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from passing on to the chart and makes Qt send the matching
    // release here.
    event->accept();
}

void PedigreeContainer::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Other buttons end here without a click; the right one has its menu through contextMenuEvent.
    if (event->button() == Qt::LeftButton)
        Q_EMIT MouseUp(event->position().toPoint().x(), event->position().toPoint().y());
}

void PedigreeContainer::contextMenuEvent(QContextMenuEvent* event)
{
    const QStringList items = MenuItems();
    if (items.isEmpty())
        return;
    // The menu runs its own event loop and returns null when it is dismissed. The command is read
    // from the action's data, so it does not depend on how the caption is displayed.
    QMenu menu(this);
    for (const QString& text : items)
        menu.addAction(text)->setData(text);
    if (QAction* chosen = menu.exec(event->globalPos()))
        ContextualMenuAction(chosen->data().toString());
}

void PedigreeContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_ResizeMyControls1->SizAll(this);
}

// --- the chart ---

Pedigree::Pedigree(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ThePedigree"));
    resize(DesignWidth, DesignHeight);
    m_Rectangle1 = PlaceFrame(this, "Rectangle1", {0, 0, DesignWidth, DesignHeight}, kGrey, kTeal, kLightTeal, 5);
    m_ResizeMyControls1 = new ResizeMyControls(this);
    for (int k = 1; k <= 31; ++k) {
        auto* box = new PedigreeContainer(this, this);
        box->setObjectName(QStringLiteral("p%1").arg(k));
        // Box 5, for example, is in generation 2 and so stands at left 414, top 179.
        box->setGeometry(kLefts[generationOf(k)], kTops[k - 1], 190, 26);
        // Numbers until the first fill: the root and its parents have their own, the others 0.
        box->Sequence = k <= 3 ? k : 0;
        box->setAccessibleName(numberName(box->Sequence));
        m_boxes[k - 1] = box;
    }
    m_Label1 = Look::PlaceLabel(this, "Label1", {20, 9, 288, 49}, QStringLiteral("Pedigree Chart"),
                                [] {
                                    QFont f = Look::georgia(true, true);
                                    f.setPointSize(20);
                                    return f;
                                }());
    m_btnClose = PlaceButton(this, "btnClose", {480, 486, 60, 22}, QStringLiteral("Close"), QString());

    m_UpdateBox = PlaceFrame(this, "UpdateBox", {9, 339, 285, 145}, kGrey, kTeal, kTeal, 1);
    m_UpdateBox->setCorners(16, 16);
    // The update box's controls sit on it, so they follow its enabled state; their design
    // places are chart places.
    const auto on = [](int x, int y, int w, int h) { return QRect(x - 9, y - 339, w, h); };
    m_BoxTitle = Look::PlaceLabel(m_UpdateBox, "BoxTitle", on(21, 344, 262, 20), QStringLiteral("Ancestor Details"),
                                  Look::georgia(), Qt::AlignCenter);
    m_SeqSelected = Look::PlaceLabel(m_UpdateBox, "SeqSelected", on(9, 369, 45, 20), QStringLiteral("#"), Look::georgia(),
                                     Qt::AlignRight | Qt::AlignVCenter);
    m_Name = Look::PlaceField(m_UpdateBox, "Name", on(59, 368, 126, 22), QStringLiteral("Given Name"), Qt::white);
    m_Surname = Look::PlaceField(m_UpdateBox, "Surname", on(188, 368, 95, 22), QStringLiteral("Surname"), Qt::white);
    m_Label2 = Look::PlaceLabel(m_UpdateBox, "Label2", on(9, 396, 45, 20), QStringLiteral("born"), Look::georgia(),
                                Qt::AlignRight | Qt::AlignVCenter);
    m_Birth = Look::PlaceField(m_UpdateBox, "Birth", on(59, 395, 44, 22), QStringLiteral("Born"), Qt::white);
    yearField(m_Birth);
    m_BirthPlace = Look::PlaceField(m_UpdateBox, "BirthPlace", on(105, 395, 178, 22),
                                    QStringLiteral("Birth Location"), Qt::white);
    m_Label3 = Look::PlaceLabel(m_UpdateBox, "Label3", on(9, 423, 45, 20), QStringLiteral("died"), Look::georgia(),
                                Qt::AlignRight | Qt::AlignVCenter);
    m_Death = Look::PlaceField(m_UpdateBox, "Death", on(59, 422, 44, 22), QStringLiteral("Died"), Qt::white);
    yearField(m_Death);
    m_DeathPlace = Look::PlaceField(m_UpdateBox, "DeathPlace", on(105, 422, 178, 22),
                                    QStringLiteral("Death Location"), Qt::white);
    m_btnSave = PlaceButton(m_UpdateBox, "btnSave", on(223, 455, 60, 22), QStringLiteral("Save"), QString());
    m_Instruction = Look::PlaceLabel(this, "Instruction", {9, 485, 285, 20},
                                     QStringLiteral("Click on Ancestor to view details"), Look::georgia(false, true),
                                     Qt::AlignCenter);
    for (CustomButton* b : {m_btnClose, m_btnSave}) {
        b->TopLeft = kTeal;
        b->BottomRight = QColor(0x2C, 0x58, 0x58);
    }
    // Each call puts the second field straight after the first, so the chain has to be built in
    // reading order.
    setTabOrder(m_Name, m_Surname);
    setTabOrder(m_Surname, m_Birth);
    setTabOrder(m_Birth, m_BirthPlace);
    setTabOrder(m_BirthPlace, m_Death);
    setTabOrder(m_Death, m_DeathPlace);
    // Nothing can be typed until SelectBox enables the box for a relative's ancestor.
    m_UpdateBox->setEnabled(false);

    connect(m_btnSave, &CustomButton::MouseUp, this, &Pedigree::btnSave_MouseUp);
    connect(m_btnClose, &CustomButton::MouseUp, this, &Pedigree::btnClose_MouseUp);
    m_ResizeMyControls1->Init(this, DesignWidth, DesignHeight);
}

void Pedigree::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_ResizeMyControls1->SizAll(this);
}

// Brings back the state the constructor leaves. Clearing TheContainer also stops a save, which
// returns when no box is selected. The Save button is shown again because a view-only selection
// hides it.
void Pedigree::showNoSelection()
{
    TheContainer = nullptr;
    m_BoxTitle->setText(QStringLiteral("Ancestor Details"));
    m_Instruction->setText(QStringLiteral("Click on Ancestor to view details"));
    m_SeqSelected->setText(QStringLiteral("#"));
    for (QLineEdit* f : {m_Name, m_Surname, m_Birth, m_BirthPlace, m_Death, m_DeathPlace})
        f->clear();
    m_UpdateBox->setEnabled(false);
    m_btnSave->setVisible(true);
}

// Numbers the chart from its root: root 5 gives 10 and 11 in boxes 2 and 3, 20 to 23 in boxes 4 to
// 7, and 16 x 5 + 15 = 95 in box 31. The limit is tested on both sides of zero before anything
// changes, so a refused root leaves the boxes and the selection as they were.
void Pedigree::fill(qint64 root, bool relative)
{
    if (root > kLargestPedigreeRoot || root < -kLargestPedigreeRoot)
        return;
    // Every box gets a new number, so texts shown for one person must not stay up to be
    // saved under another's.
    showNoSelection();
    m_boxes[0]->SetName(root, relative);
    // The order must be ascending. An even box doubles the number of box k / 2, an odd one adds 1
    // to that of the box before it, and both must already carry their new numbers: box 5 takes box
    // 4's number plus 1.
    for (int k = 2; k <= 31; ++k) {
        const qint64 father = m_boxes[k / 2 - 1]->Sequence * 2;
        m_boxes[k - 1]->SetName(k % 2 == 0 ? father : m_boxes[k - 2]->Sequence + 1, relative);
    }
}

void Pedigree::SelectBox(PedigreeContainer* box)
{
    if (!box)
        return;
    m_Name->setText(box->GivenName);
    m_Surname->setText(box->Surname);
    m_Birth->setText(box->Born);
    m_BirthPlace->setText(box->BirthPlace);
    m_Death->setText(box->Died);
    m_DeathPlace->setText(box->DeathPlace);
    TheContainer = box;
    // With privacy on the boxes hold made-up names, which must never be stored: a
    // relative's chart is then only viewed.
    if (box->isRelative && !privacyOn()) {
        m_BoxTitle->setText(QStringLiteral("Update Ancestor Details"));
        m_UpdateBox->setEnabled(true);
        m_btnSave->setVisible(true);
        m_Instruction->setText(QStringLiteral("Click on Ancestor to update details"));
    } else {
        m_BoxTitle->setText(QStringLiteral("View Ancestor Details"));
        m_UpdateBox->setEnabled(false);
        m_btnSave->setVisible(false);
    }
    // Qt gives no focus to a disabled field, so after a view-only selection this call changes
    // nothing and the box can still have the focus below.
    m_Name->setFocus();
    m_SeqSelected->setText(QString::number(box->Sequence));
    // Where the details are only viewed the keyboard stays on the box: readers hear them there.
    if (box->hasFocus()) {
        // Collects what is read aloud, leaving out blank parts: "View Ancestor Details, Ann Lee,
        // born 1850 York" for a person without death details.
        QStringList told{m_BoxTitle->text()};
        const auto add = [&told](const QString& before, const QString& part) {
            if (!part.trimmed().isEmpty())
                told << before + part.trimmed();
        };
        add(QString(), box->GivenName + QLatin1Char(' ') + box->Surname);
        add(QStringLiteral("born "), box->Born + QLatin1Char(' ') + box->BirthPlace);
        add(QStringLiteral("died "), box->Died + QLatin1Char(' ') + box->DeathPlace);
        AccessibleControls::TellShown(box, told.join(QStringLiteral(", ")));
    }
}

// Writes the update box to the selected ancestor's row, or adds the row if the relative has none
// for that number. The conditions of SelectBox are tested again because privacy may have been
// switched on since the box was clicked.
void Pedigree::btnSave_MouseUp()
{
    PedigreeContainer* box = TheContainer;
    if (!box || !box->isRelative || privacyOn() || !m_UpdateBox->isEnabled())
        return;
    App& a = app();
    if (!a.db || !a.isConnected)
        return;
    const QString tag = QStringLiteral("PedigreeChart/Save");
    const qint64 relativeId = mainWindow().RelativePage()->RelativeId;
    if (relativeId < 0)
        return;
    const qint64 number = box->Sequence;
    DbError e;
    // The row is looked up by relative and number, not by the box's Id, so the same path serves a
    // box that shows nobody.
    QueryResult found = Rows::query(QStringLiteral("Select * from Ahnentafel where RelativeId = ? and Sequence = ?"),
                                    {relativeId, number}, &e);
    if (e.failed()) {
        // Not knowing whether the row is there, writing one could double it.
        Globals::myDatabaseException(tag, e, false);
        return;
    }
    // The Name column holds both parts, "Ann Lee" for "Ann" and "Lee"; SetName later takes the
    // surname out again with the help of the surname column.
    const QString name = m_Name->text().trimmed() + QLatin1Char(' ') + m_Surname->text().trimmed();
    box->pname()->setText(name);
    const ColumnValues values = {{QStringLiteral("Name"), name},
                                 {QStringLiteral("Surname"), m_Surname->text()},
                                 {QStringLiteral("BirthYear"), Text::leadingInteger(m_Birth->text())},
                                 {QStringLiteral("BirthPlace"), m_BirthPlace->text()},
                                 {QStringLiteral("DeathYear"), Text::leadingInteger(m_Death->text())},
                                 {QStringLiteral("DeathPlace"), m_DeathPlace->text()}};
    // A row that exists is changed in place. A new one also needs the relative and the number that
    // tie it to the tree.
    if (found.hasRows()) {
        e = Rows::update(QStringLiteral("Ahnentafel"), found.rows->integer(QStringLiteral("Id")), values);
    } else {
        ColumnValues row = {{QStringLiteral("RelativeId"), relativeId}, {QStringLiteral("Sequence"), number}};
        row << values;
        row << qMakePair(QStringLiteral("StdSurname"), QVariant(Globals::ToStdSurname(m_Surname->text())));
        Rows::insert(QStringLiteral("Ahnentafel"), row, &e);
    }
    found = {};
    if (e.failed()) {
        Globals::myDatabaseException(tag, e, false);
        box->SetName(box->Sequence, true); // the box shows what is stored, not what was typed
        return;
    }
    // The list must be reloaded before the box reads itself, since SetName looks in the list and
    // not in the table.
    mainWindow().RelativePage()->AhnentafelPage()->LoadListBox();
    box->SetName(box->Sequence, true);
}

void Pedigree::btnClose_MouseUp()
{
    // A chart without a parent is its own window and is left open.
    if (QWidget* w = window(); w && w != this)
        w->close();
}

// --- the window ---

PedigreeChart::PedigreeChart(QWidget* parent) : QDialog(parent)
{
    // The chart fills the dialog at the design size first; the kit is given that same size as its
    // base before the window is brought to the main window's scale.
    Look::SetUpDialog(this, "PedigreeChart", QStringLiteral("Pedigree Chart"), Pedigree::DesignWidth,
                      Pedigree::DesignHeight);
    m_ResizeMyControls1 = new ResizeMyControls(this);
    m_ThePedigree = new Pedigree(this);
    m_ThePedigree->setGeometry(0, 0, Pedigree::DesignWidth, Pedigree::DesignHeight);
    m_ResizeMyControls1->Init(this, Pedigree::DesignWidth, Pedigree::DesignHeight);
    OpenAtMainScale(this, Pedigree::DesignWidth, Pedigree::DesignHeight);
}

// The selection is only a condition here; the root comes from seq. The kind of tree is noted on
// the window because done needs it after the chart has been used.
PedigreeChart* PedigreeChart::Open(qint64 seq, bool relative)
{
    if (relative) {
        const QTableView* list = listOf(true);
        if (!list || !list->selectionModel() || !list->selectionModel()->hasSelection())
            return nullptr;
    }
    auto* window = new PedigreeChart();
    window->m_relative = relative;
    if (relative)
        window->ThePedigree()->AddSeqNums(seq);
    else
        window->ThePedigree()->AddAncestorSeqNums(seq);
    return window;
}

// Accepting, rejecting and closing a visible dialog all end here in Qt, so the reload does not
// depend on how the window was left. A profile's chart saves nothing and needs none.
void PedigreeChart::done(int result)
{
    QDialog::done(result);
    if (m_relative)
        mainWindow().RelativePage()->AhnentafelPage()->LoadListBox();
}

void PedigreeChart::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_ResizeMyControls1->SizAll(this);
}
