/*
 * Lets the user pick a second relative and shows, field by field, what the kept relative would
 * hold after a merge. LoadToRelative must come first: it fills the field grid from the kept
 * relative and sets where the candidates come from. Selecting a candidate then loads its values,
 * keys and segments beside it. Ticks decide which values are taken over, and the grid's last
 * column previews the result, so its stored text has to be read again when a tick goes. MergeTo
 * and MergeFrom hold the two ids, and m_quiet separates ticks set by code from those of the user.
 */
#include "pages/relative/merge/MergeContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "app/RowSet.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relative/merge/CandidateModel.h"
#include "platform/ResizeMyControls.h"
#include "shared/ColumnWidths.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/ListRowDelegate.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Shapes.h"
#include "ui/ShownPage.h"

#include <QAction>
#include <QButtonGroup>
#include <QDateTime>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStandardItemModel>
#include <QTableView>
#include <QWheelEvent>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// A row's text colour: that of the source whose code stands in column 1.
QColor sourceColour(const QModelIndex& index)
{
    // Column 1 is hidden in both lists that use this, but its data can still be reached through
    // the sibling index.
    return Globals::ColorMe(index.sibling(index.row(), 1).data().toString().toDouble());
}

// The candidate list: text in the colour of the candidate's source, the selected row bold.
class CandidateDelegate : public ListRowDelegate
{
public:
    explicit CandidateDelegate(QTableView* list) : ListRowDelegate(BothRules, list), m_list(list)
    {
        setTextColor(sourceColour);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills in the option first; the bold set afterwards would otherwise be
        // overwritten by it.
        ListRowDelegate::initStyleOption(option, index);
        const QModelIndexList chosen = m_list->selectionModel() ? m_list->selectionModel()->selectedRows()
                                                                : QModelIndexList();
        // With nothing selected the font stays as the base class left it.
        if (!chosen.isEmpty())
            option->font.setBold(chosen.first().row() == index.row());
    }

private:
    QTableView* m_list;
};

QString number0(double v)
{
    // Halves round away from zero, so 12.5 shows as 13.
    return QString::number(qRound64(v));
}

// The key list: text in the colour of the key's source; the selected row keeps its row's
// background.
class KeyDelegate : public ListRowDelegate
{
public:
    explicit KeyDelegate(QObject* parent) : ListRowDelegate(BothRules, parent)
    {
        setTextColor(sourceColour);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The option is const, so the selected state is removed from a copy. The row remains
        // selected in the selection model, from which the menu and its actions take their row.
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_Selected;
        ListRowDelegate::paint(painter, plain, index);
    }
};

// Gives -1 when nothing is selected or the list has no selection model yet; callers test for a
// negative row before using it.
int selectedRow(const QTableView* list)
{
    const QModelIndexList rows = list->selectionModel() ? list->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

} // namespace

// The controls have to exist before Event_Open, which uses the resize kit and fills the choice
// popup.
MergeContainer::MergeContainer(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    buildControls();
    Event_Open();
}

MergeContainer::~MergeContainer() = default;

void MergeContainer::buildControls()
{
    auto rectangle = [this](QWidget* parent, const char* name, const QRect& place, const QColor& fill) {
        auto* r = new RectangleShape(parent);
        r->setObjectName(QLatin1String(name));
        r->setGeometry(place);
        r->setBorderWidth(5);
        r->setFillColor(fill);
        r->setBorderTopLeftColor(QColor(64, 128, 128));
        r->setBorderBottomRightColor(QColor(141, 199, 199));
        return r;
    };
    m_BoxMerge = rectangle(this, "BoxMerge", QRect(0, 0, DesignWidth, DesignHeight), QColor(197, 228, 218));
    m_Rectangle26 = rectangle(this, "Rectangle26", QRect(0, 0, 210, DesignHeight), QColor(165, 214, 198));

    m_DisplayChoice = new CustomPopupMenu(this);
    m_DisplayChoice->setObjectName(QStringLiteral("DisplayChoice"));
    m_DisplayChoice->setGeometry(8, 8, 194, 22);
    m_DisplayChoice->setToolTip(QStringLiteral("Change Merge List"));
    m_DisplayChoice->setAccessibleName(QStringLiteral("Merge Candidates"));
    // The filter is what lets eventFilter see the popup's wheel events before the popup does.
    m_DisplayChoice->installEventFilter(this);
    connect(m_DisplayChoice, &CustomPopupMenu::Change, this, [this] { DisplayChoice_Change(); });

    m_candidates = new CandidateModel(this);
    m_MergeFromList = Look::PlaceList(this, "MergeFromList", QRect(8, 36, 194, 300), m_candidates,
                                      QAbstractItemView::SingleSelection, 22);
    m_MergeFromList->setToolTip(QStringLiteral("Select Relative to Merge"));
    // The source code column is hidden, not left out, because the delegate takes the text colour
    // from it.
    m_MergeFromList->setColumnHidden(1, true);
    // No label captions the merge lists: each is named after its heading.
    m_MergeFromList->setAccessibleName(QStringLiteral("Relative to Merge"));
    m_MergeFromList->setItemDelegate(new CandidateDelegate(m_MergeFromList));
    // Selecting a row, by hand or from code, is the one trigger that loads the candidate.
    // LoadToRelative and ShownNow rely on this when they call selectRow.
    connect(m_MergeFromList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { MergeFromList_Change(); });

    // Column 0 carries the key record's Id in its tag role, column 1 the source code for the
    // colour and column 2 the key as shown.
    m_keys = new QStandardItemModel(0, 3, this);
    m_keys->setHorizontalHeaderLabels({QStringLiteral("Source"), QStringLiteral(" "), QStringLiteral("Key")});
    m_MergeKeys = Look::PlaceList(this, "MergeKeys", QRect(8, 342, 194, 163), m_keys,
                                  QAbstractItemView::SingleSelection, 22);
    m_MergeKeys->setToolTip(QStringLiteral("Right click for menu"));
    m_MergeKeys->setColumnHidden(1, true);
    m_MergeKeys->setAccessibleName(QStringLiteral("Merge Keys"));
    Globals::SetColumnWidths(*m_MergeKeys, QStringLiteral("56,0,*"));
    m_MergeKeys->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_MergeKeys, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showKeyMenu(at); });
    m_MergeKeys->setItemDelegate(new KeyDelegate(m_MergeKeys));

    m_fields = new QStandardItemModel(0, 4, this);
    m_fields->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral(" *"),
                                         QStringLiteral("Merge from Relative"), QStringLiteral("to Relative ")});
    m_FieldListBox = Look::PlaceList(this, "FieldListBox", QRect(215, 8, 800, 322), m_fields,
                                     QAbstractItemView::ExtendedSelection, 20);
    m_FieldListBox->setShowGrid(true);
    m_FieldListBox->setGridStyle(Qt::DotLine);
    m_FieldListBox->setAccessibleName(QStringLiteral("Fields to Merge"));
    Globals::SetColumnWidths(*m_FieldListBox, QStringLiteral("160,24,328,*"));
    ListRowDelegate::Attach(m_FieldListBox, ListRowDelegate::RowBackground);
    // Changes to a cell's text and font raise itemChanged too, hence the test for column 1. The
    // quiet flag keeps ticks set by setTicked from rebuilding a preview that their caller sets
    // itself.
    connect(m_fields, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (!m_quiet && item->column() == 1)
            FieldListBox_CellAction(item->row(), 1);
    });

    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    auto summary = [&](const char* name, const QRect& place, const QString& tip) {
        auto* t = new QPlainTextEdit(this);
        t->setObjectName(QLatin1String(name));
        t->setGeometry(place);
        t->setReadOnly(true);
        // The segment lines are aligned by padding with spaces, which needs a fixed pitch font and
        // no wrapping.
        t->setFont(fixed);
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        t->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #ECECEC; }"));
        t->setToolTip(tip);
        t->setAccessibleName(tip);
        return t;
    };
    m_r1Matches = summary("r1Matches", QRect(215, 334, 400, 148), QStringLiteral("DNA Segments of From Relative"));
    m_r2Matches = summary("r2Matches", QRect(615, 334, 400, 148), QStringLiteral("DNA Segments of To Relative"));

    m_AutoCheck = new CustomCheckBox(this);
    m_AutoCheck->setObjectName(QStringLiteral("AutoCheck"));
    m_AutoCheck->setGeometry(215, 486, 110, 22);
    m_AutoCheck->setFont(Look::georgia());
    m_AutoCheck->setText(QStringLiteral("Auto Check"));
    m_AutoCheck->Help = QStringLiteral("Automatically check boxes to merge");
    m_AutoCheck->setChecked(true);

    m_btnClearChecks = PlaceButton(this, "btnClearChecks", QRect(330, 486, 120, 22), QStringLiteral("Clear Checked"),
                                   QString());
    m_btnClearChecks->TopLeft = QColor(64, 128, 128);
    m_btnClearChecks->BottomRight = QColor(44, 88, 88);
    connect(m_btnClearChecks, &CustomButton::MouseUp, this, [this] { btnClearChecks_MouseUp(); });

    m_Label2 = Look::PlaceLabel(this, "Label2", QRect(455, 486, 200, 22), QStringLiteral("From and To Relatives are:"),
                                Look::georgia(false, true), Qt::AlignRight | Qt::AlignVCenter);

    auto radio = [this](const char* name, const QRect& place, const QString& caption) {
        auto* r = new CustomRadioButton(this);
        r->setObjectName(QLatin1String(name));
        r->setGeometry(place);
        r->setFont(Look::georgia(false, true));
        r->setText(caption);
        return r;
    };
    m_btnSame = radio("btnSame", QRect(660, 486, 110, 22), QStringLiteral("Same Person"));
    m_btnOther = radio("btnOther", QRect(770, 486, 90, 22), QStringLiteral("Other"));
    m_btnOther->setToolTip(QStringLiteral("From relative is child, cousin, etc."));
    // The group makes the two buttons exclusive, so SamePerson can judge the mode from one of
    // them.
    auto* mode = new QButtonGroup(this);
    mode->addButton(m_btnSame);
    mode->addButton(m_btnOther);
    m_btnSame->setChecked(true);
    // The signal comes for switching off as well, and just switching on acts. Going back to Same
    // Person therefore does not turn Auto Check on again.
    connect(m_btnOther, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            btnOther_Action();
    });

    m_btnMergeRelatives = PlaceButton(this, "btnMergeRelatives", QRect(890, 486, 120, 22), QStringLiteral("Merge"),
                                      QString());
    m_btnMergeRelatives->TopLeft = QColor(64, 128, 128);
    m_btnMergeRelatives->BottomRight = QColor(44, 88, 88);
    connect(m_btnMergeRelatives, &CustomButton::MouseUp, this, [this] { btnMergeRelatives_MouseUp(); });

    m_kit = new ResizeMyControls(this);
    m_kit->setObjectName(QStringLiteral("ResizeMyControls1"));
}

void MergeContainer::Event_Open()
{
    // The kit takes the design size as its base here, before resizeEvent asks it to size the
    // controls.
    m_kit->Init(this, DesignWidth, DesignHeight);
    // Emptied first so that a further open does not double the rows of the grid.
    Fields.clear();
    // The first text is the column name used to read the value, the second the caption. The word
    // "merge" in a caption is more than a hint: isMergeRow looks for it to decide whether two
    // values are joined or one replaces the other, so rewording a caption can change how its field
    // is merged.
    const char* const table[][2] = {
        {"Relative_Name", "Relative Name"},
        {"Contact_Name", "Contact Name"},
        {"Contact_Phone", "Contact Phone"},
        {"Contact_Email", "Contact Email (merge)"},
        {"Sex", "Gender"},
        {"Maternal_Haplogroup", "Maternal Haplogroup"},
        {"Paternal_Haplogroup", "Paternal Haplogroup"},
        {"Ethnicity", "Ethnicity"},
        {"FamilyGroup", "Family Group"},
        {"UserDefined", "Other"},
        {"Surname_List", "Surname List (merge)"},
        {"Ancestor_List", "Ancestor List (merge)"},
        {"Family_Locations", "Family Locations (merge)"},
        {"Short_Note", "MRCA Note"},
        {"Research_Notes", "Research Notes (merge)"},
    };
    // The order of Fields becomes the order of the grid's rows, and LoadFromRelative uses one
    // index for both.
    for (const auto& row : table)
        Fields.append(FieldData(QLatin1String(row[0]), QLatin1String(row[1])));
    DisplayChoice_Open();
}

void MergeContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_kit->SizAll(this);
}

bool MergeContainer::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel never changes where the candidates come from.
    if (watched == m_DisplayChoice && event->type() == QEvent::Wheel)
        return true;
    return QWidget::eventFilter(watched, event);
}

// --- the field grid ---

QString MergeContainer::cell(int row, int column) const
{
    const QStandardItem* item = m_fields->item(row, column);
    return item ? item->text() : QString();
}

// The column name travels with the row in the caption's tag role, so a row can be read again
// without looking into Fields.
QString MergeContainer::fieldOfRow(int row) const
{
    const QStandardItem* item = m_fields->item(row, 0);
    return item ? item->data(Globals::RowTagRole).toString() : QString();
}

bool MergeContainer::isMergeRow(int row) const
{
    return Globals::Contains(cell(row, 0), QStringLiteral("merge"));
}

bool MergeContainer::ticked(int row) const
{
    const QStandardItem* item = m_fields->item(row, 1);
    return item && item->checkState() == Qt::Checked;
}

void MergeContainer::setTicked(int row, bool on)
{
    // The rollback puts back the earlier value instead of plain false. LoadFromRelative calls this
    // while it is quiet itself and has to stay so afterwards.
    const QScopedValueRollback quiet(m_quiet, true);
    if (QStandardItem* item = m_fields->item(row, 1))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Writes the last column, which shows the kept relative's stored value or, in bold, the value a
// merge would give. The stored text is overwritten in the grid, so undoing a preview means reading
// it from the database again.
void MergeContainer::setPreview(int row, const QString& text, bool bold)
{
    const QScopedValueRollback quiet(m_quiet, true);
    QStandardItem* item = m_fields->item(row, 3);
    if (!item)
        return;
    item->setText(text);
    QFont f = item->font();
    f.setBold(bold);
    item->setFont(f);
}

// Rebuilds one row's preview after its tick has changed.
void MergeContainer::FieldListBox_CellAction(int row, int column)
{
    if (row < 0 || row >= m_fields->rowCount() || column != 1)
        return;
    if (ticked(row)) {
        // Ticking relies on the last column still holding the stored value, which the untick below
        // puts back. In a merge row "Brown" from the candidate and "Smith" from the kept relative
        // give "Brown;Smith"; in other rows the candidate's value replaces the old one.
        const QString from = cell(row, 2);
        setPreview(row, isMergeRow(row) ? from + QLatin1Char(';') + cell(row, 3) : from, true);
    } else {
        setPreview(row, GetRelativeValue(MergeTo, fieldOfRow(row)), false);
    }
}

// Returns each row to the kept relative's stored value and removes its tick. The candidate's
// column is left as it is. Both setters are quiet, so the cell action does not run for these
// changes.
void MergeContainer::ClearCheckMarks()
{
    for (int row = 0; row < m_fields->rowCount(); ++row) {
        setPreview(row, GetRelativeValue(MergeTo, fieldOfRow(row)), false);
        setTicked(row, false);
    }
}

// Climbs the parent chain, since the panel may sit several widgets deep in the page. Gives null
// when no such page is above it, and pageListCopy then works with an empty list.
RelativeContainer* MergeContainer::relativePage() const
{
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* page = qobject_cast<RelativeContainer*>(p))
            return page;
    return nullptr;
}

// Reads from a record already loaded, which spares a query for each field. The notes are the
// exception: they are kept in pages of their own, and fetching them may first move an old note
// there.
QString MergeContainer::valueOf(const RowSet& relative, qint64 relativeId, const QString& field)
{
    if (field.compare(QLatin1String("Research_Notes"), Qt::CaseInsensitive) == 0)
        return GetRelativeNote(relativeId);
    return relative.text(field);
}

// --- loading the two relatives ---

void MergeContainer::LoadToRelative(qint64 relativeId, const QString& listName, qint64 rowIndex)
{
    // Everything of the former pair goes first, so if the relative cannot be loaded the panel
    // stays empty with both ids at -1.
    ResetMergeForm();
    ToRelative = Globals::ToRelative(relativeId);
    if (!ToRelative || ToRelative->eof()) {
        ToRelative.reset();
        return;
    }
    // Set before the choice below, because filling the candidates leaves out the relative whose id
    // is MergeTo.
    MergeTo = relativeId;
    {
        const QScopedValueRollback quiet(m_quiet, true);
        for (const FieldData& f : std::as_const(Fields)) {
            auto* caption = new QStandardItem(f.DisplayName);
            // The caption shows the display name while the tag holds the column name that
            // fieldOfRow returns.
            caption->setData(f.FieldName, Globals::RowTagRole);
            caption->setEditable(false);
            auto* tick = new QStandardItem();
            tick->setCheckable(true);
            tick->setCheckState(Qt::Unchecked);
            tick->setEditable(false);
            auto* from = new QStandardItem();
            from->setEditable(false);
            auto* to = new QStandardItem(valueOf(*ToRelative, MergeTo, f.FieldName));
            to->setEditable(false);
            m_fields->appendRow({caption, tick, from, to});
        }
    }
    // The two special list names select their own search; any other name, an empty one too, means
    // the search results.
    int choice = 0;
    if (listName.compare(QLatin1String("Relatives with Identical Names"), Qt::CaseInsensitive) == 0)
        choice = 1;
    else if (listName.compare(QLatin1String("Relatives with Identical Emails"), Qt::CaseInsensitive) == 0)
        choice = 2;
    // The reset emptied the candidates, so the rows counted next can only have come from the
    // popup's change handler during this call.
    m_DisplayChoice->SetListIndex(choice);
    const int candidates = m_candidates->rowCount();
    // The caller counts rows from 1, so row 4 of the search results selects index 3 and a row of 0
    // or less selects nothing. In the two identical lists the first candidate is taken whatever
    // row was given.
    const qint64 pick = choice > 0 ? 0 : rowIndex - 1;
    // A row past the candidates means the caller's list and this one disagree: none then.
    if (candidates > 0 && (choice > 0 || rowIndex > 0) && pick < candidates)
        m_MergeFromList->selectRow(static_cast<int>(pick));
    m_r2Matches->setPlainText(FormatMatchString(MergeTo));
}

void MergeContainer::LoadFromRelative(qint64 relativeId)
{
    // A relative that cannot be read leaves the grid as it was and FromRelative empty.
    FromRelative = Globals::ToRelative(relativeId);
    if (!FromRelative || FromRelative->eof()) {
        FromRelative.reset();
        return;
    }
    MergeFrom = relativeId;
    // No rows means no kept relative is loaded, so there is nothing to set the values against.
    if (m_fields->rowCount() == 0)
        return;
    const bool autoCheck = m_AutoCheck->isChecked();
    // Ticks and previews are set together below; without the quiet flag each tick would run the
    // cell action and join the values a second time.
    const QScopedValueRollback quiet(m_quiet, true);
    for (int i = 0; i < Fields.size() && i < m_fields->rowCount(); ++i) {
        const QString v = valueOf(*FromRelative, MergeFrom, Fields.at(i).FieldName);
        m_fields->item(i, 2)->setText(v);
        // With Auto Check off, or an empty value, the candidate's column is filled and the row is
        // otherwise left alone.
        if (!autoCheck || v.isEmpty())
            continue;
        // An empty field takes the candidate's value whether it is a merge row or not. The cell
        // then holds that value, so the test below finds it contained and does not add it again.
        if (cell(i, 3).isEmpty()) {
            setTicked(i, true);
            setPreview(i, v, true);
        }
        // A value already contained in the kept text is not added. With "Smith;Jones" kept,
        // "Jones" leaves the row unticked, while "Brown" gives "Brown;Smith;Jones". A filled row
        // that is not a merge row is left for the user to tick.
        if (isMergeRow(i) && !Globals::Contains(cell(i, 3), v)) {
            setTicked(i, true);
            const QString kept = cell(i, 3);
            setPreview(i, kept.isEmpty() ? v : v + QLatin1Char(';') + kept, true);
        }
    }
    m_r1Matches->setPlainText(FormatMatchString(MergeFrom));
}

// Clears both relatives, the grid, both lists and the segment texts. The popup's choice, Auto
// Check and the mode buttons keep their settings.
void MergeContainer::ResetMergeForm()
{
    MergeFrom = -1;
    MergeTo = -1;
    m_fields->removeRows(0, m_fields->rowCount());
    m_candidates->Clear();
    m_keys->removeRows(0, m_keys->rowCount());
    FromRelative.reset();
    ToRelative.reset();
    m_r1Matches->clear();
    m_r2Matches->clear();
}

void MergeContainer::LoadMergeKeys(qint64 relativeId)
{
    // Emptied before the query, so a relative without keys does not go on showing those of the one
    // before.
    m_keys->removeRows(0, m_keys->rowCount());
    const auto keys = app().GetData(QStringLiteral("Select * From MatchKeys Where RelativeId = ?"), {relativeId});
    if (!keys)
        return;
    for (; !keys->eof(); keys->next()) {
        const qint64 source = keys->integer(QStringLiteral("MatchSource"));
        auto* name = new QStandardItem(Globals::ToMatchSource(source, true));
        // The record's Id is kept because the text in column 2 has passed the privacy filter and
        // need not match the stored key; a delete goes by this Id.
        name->setData(keys->integer(QStringLiteral("Id")), Globals::RowTagRole);
        name->setEditable(false);
        auto* code = new QStandardItem(QString::number(source));
        code->setEditable(false);
        auto* key = new QStandardItem(Globals::ToPrivitizedName(keys->text(QStringLiteral("MatchKey"))));
        key->setEditable(false);
        if (keys->boolean(QStringLiteral("isPrimaryKey"))) {
            QFont f = key->font();
            f.setBold(true);
            key->setFont(f);
        }
        m_keys->appendRow({name, code, key});
    }
    // The header's arrow is set to agree with the sort that follows, which orders the keys by the
    // source's name.
    m_MergeKeys->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    m_keys->sort(0, Qt::AscendingOrder);
}

// Gives one text line for each segment under a heading, or an empty text without the heading when
// there are none.
QString MergeContainer::FormatMatchString(qint64 relativeId)
{
    const auto rows = Globals::ToMatches(relativeId);
    if (!rows || rows->eof())
        return {};
    // Remembers the initials by profile, so many segments of one profile cost a single lookup.
    QHash<qint64, QString> initials;
    QStringList lines;
    lines.reserve(rows->rowCount());
    for (; !rows->eof(); rows->next()) {
        const qint64 profile = rows->integer(QStringLiteral("ProfileId"));
        auto known = initials.constFind(profile);
        if (known == initials.cend())
            known = initials.insert(profile, Globals::ToProfileInitials(profile));
        // Positions are shown in whole megabases: a start of 5.2 and an end of 48.7 read 5-49 once
        // the padding is left aside.
        const QString segment = Globals::PadLeft(number0(rows->real(QStringLiteral("Start_Point"))), 3) +
                                QLatin1Char('-') + number0(rows->real(QStringLiteral("End_Point")));
        // The widths have to agree with the heading below: 8 for the initials, 2 for the
        // chromosome, a space, 7 for the segment and a space put the cMs at offset 19 in both. A
        // longer value pushes the rest of its line to the right.
        const QString line = Globals::PadRight(*known, 8) +
                             Globals::PadLeft(QString::number(rows->integer(QStringLiteral("Chr"))), 2) +
                             QLatin1Char(' ') + Globals::PadLeft(segment, 7) + QLatin1Char(' ') +
                             Globals::PadLeft(number0(rows->real(QStringLiteral("cMs"))), 3) + QLatin1Char(' ') +
                             rows->text(QStringLiteral("Side")) + QLatin1Char(' ') + rows->text(QStringLiteral("Grp"));
        lines << line.left(360);
    }
    // Sorting the finished lines orders them by initials and then by chromosome; the padding puts
    // chromosome 2 before 10. The heading is added afterwards so that it stays on top.
    lines.sort();
    lines.prepend(QStringLiteral("Profile  -Segment- cMs * Group"));
    return lines.join(QLatin1Char('\n'));
}

// --- field values and notes ---

QString MergeContainer::GetRelativeValue(qint64 relativeId, const QString& field)
{
    // Does the work of valueOf for a caller that has just an id: the field is asked for by id
    // instead of being read from a loaded record.
    if (field.compare(QLatin1String("Research_Notes"), Qt::CaseInsensitive) == 0)
        return GetRelativeNote(relativeId);
    return Globals::ToRelativeField(relativeId, field);
}

QString MergeContainer::GetRelativeNote(qint64 relativeId)
{
    // A relative whose note still stands in its own record has no page yet. Without this step the
    // query below would find nothing and the note would look empty.
    ConvertNotes(relativeId);
    // The page created last comes first, with the update time and then the Id settling ties. Just
    // that first page is used; older pages do not show in the grid.
    const auto page = app().GetData(QStringLiteral("Select * from RelativeNotes where RelativeId = ? "
                                                   "Order By DateCreated DESC, DateUpdated DESC, Id DESC"),
                                    {relativeId});
    return page ? page->text(QStringLiteral("Research_Notes")) : QString();
}

// Moves a note from the relative's record into a first page. True means there is nothing left to
// move, which includes a relative that does not exist; false means a read or a write failed.
bool MergeContainer::ConvertNotes(qint64 relativeId)
{
    App& a = app();
    // A failed read is told apart from an empty result. Taken for "no pages", it could lead to a
    // second page beside those that exist.
    const QueryResult pages = a.Query(QStringLiteral("Select Id from RelativeNotes where RelativeId = ?"), {relativeId});
    if (pages.failed())
        return false;
    if (pages.hasRows())
        return true;
    DbError failure;
    const auto relative = Globals::ToRelative(relativeId, &failure);
    if (failure.failed()) {
        Globals::myDatabaseException(QStringLiteral("ConvertNotes"), failure, false);
        return false;
    }
    if (!relative)
        return true;
    // An empty note makes a page too, so the next call stops at the test for pages and does not
    // come here again.
    const QString old = relative->text(QStringLiteral("Research_Notes"));
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The insert and the blanking belong together: done alone, the first would leave the note in
    // two places and the second would lose it. An error from the insert is returned before the
    // record is touched.
    return Globals::InOneTransaction(QStringLiteral("ConvertNotes"), [&](Database& db) {
        DbError e;
        db.insert(QStringLiteral("INSERT INTO RelativeNotes (RelativeId, DateCreated, DateUpdated, Research_Notes) "
                                 "VALUES (?, ?, ?, ?)"),
                  {relativeId, now, now, old}, &e);
        if (e.failed())
            return e;
        return db.exec(QStringLiteral("UPDATE Relatives SET Research_Notes = '' WHERE Id = ?"), {relativeId});
    });
}

// --- candidates ---

void MergeContainer::AddMergeListRow(qint64 relativeId, qint64 keptRelativeId)
{
    // Tested before the read, which spares a query for the kept relative; the overload tests again
    // for callers that already have a record.
    if (relativeId == keptRelativeId)
        return;
    if (const auto row = Globals::ToRelative(relativeId); row && !row->eof())
        AddMergeListRow(*row, keptRelativeId);
}

void MergeContainer::AddMergeListRow(const RowSet& relative, qint64 keptRelativeId)
{
    const qint64 id = relative.integer(QStringLiteral("Id"));
    if (relative.eof() || id == keptRelativeId)
        return;
    // The row is made from the filtered name, so the sort follows the names as the user sees them.
    m_candidates->Append(CandidateModel::MakeRow(id,
                                                 Globals::ToPrivitizedName(relative.text(QStringLiteral("Relative_Name"))),
                                                 QString::number(relative.integer(QStringLiteral("Data_Source")))));
}

// Takes the rows as they are. Unlike the single-row calls it does not leave out the kept relative,
// so the caller has to.
void MergeContainer::AddMergeListRows(QVector<CandidateModel::Row> rows)
{
    m_candidates->Append(std::move(rows));
}

void MergeContainer::SortCandidates()
{
    m_candidates->SortByName(Qt::AscendingOrder);
}

void MergeContainer::DisplayChoice_Open()
{
    // The position of each entry is its meaning: fillCandidates and LoadToRelative use 0, 1 and 2
    // for these three, so a new entry belongs at the end.
    m_DisplayChoice->RemoveAllRows();
    m_DisplayChoice->AddRow(QStringLiteral("Search Results"));
    m_DisplayChoice->AddRow(QStringLiteral("Identical Names"));
    m_DisplayChoice->AddRow(QStringLiteral("Identical Email"));
    m_DisplayChoice->SetListIndex(0);
}

void MergeContainer::DisplayChoice_Change()
{
    fillCandidates(m_DisplayChoice->ListIndex());
}

// Replaces the whole candidate list for one of the three choices. Choices 1 and 2 need a loaded
// kept relative; without one, or with an index outside 0 to 2, the list ends up empty.
void MergeContainer::fillCandidates(int choice)
{
    QVector<CandidateModel::Row> rows;
    if (choice == 0) {
        // The Relative page's list as shown, without the kept relative; the sorted copy of
        // the list is kept until the list changes.
        const QVector<CandidateModel::Row>& list = pageListCopy();
        rows.reserve(list.size());
        for (const CandidateModel::Row& r : list)
            if (r.id != MergeTo)
                rows.append(r);
        m_candidates->SetRows(std::move(rows));
        // Returns before the sort at the end, since the copy is in name order already and leaving
        // one row out does not disturb it.
        return;
    } else if ((choice == 1 || choice == 2) && ToRelative && !ToRelative->eof()) {
        QVector<QString> patterns;
        QString sql;
        if (choice == 1) {
            sql = QStringLiteral("Select Id, Relative_Name, Data_Source from Relatives where lower(Relative_Name) LIKE ?");
            // No wildcards are put round the name, so a part of a longer name does not match. Both
            // sides are lowered to ignore case.
            patterns << ToRelative->text(QStringLiteral("Relative_Name")).toLower();
        } else {
            // The field may hold several addresses parted by semicolons, and each becomes a search
            // of its own: "a;;b" gives the patterns "%a%" and "%b%".
            sql = QStringLiteral("Select Id, Relative_Name, Data_Source from Relatives where lower(Contact_Email) LIKE ?");
            // An empty part would be "%%", which offers every relative.
            for (const QString& part : ToRelative->text(QStringLiteral("Contact_Email")).split(QLatin1Char(';')))
                if (!part.isEmpty())
                    patterns << QLatin1Char('%') + part + QLatin1Char('%');
        }
        for (const QString& pattern : std::as_const(patterns)) {
            const auto found = app().GetData(sql, {pattern});
            for (; found && !found->eof(); found->next()) {
                const qint64 id = found->integer(QStringLiteral("Id"));
                if (id != MergeTo)
                    rows.append(CandidateModel::MakeRow(
                        id, Globals::ToPrivitizedName(found->text(QStringLiteral("Relative_Name"))),
                        QString::number(found->integer(QStringLiteral("Data_Source")))));
            }
        }
    }
    m_candidates->SetRows(std::move(rows));
    // The rows come in the database's order and perhaps from several searches, so they are put in
    // name order here.
    SortCandidates();
}

// Gives the page's list as sorted rows, read again only after the list has changed. The reference
// points to a member that the next refresh rewrites, so callers should use it at once.
const QVector<CandidateModel::Row>& MergeContainer::pageListCopy()
{
    const RelativeContainer* page = relativePage();
    QAbstractItemModel* list = page && page->RelativeList() ? page->RelativeList()->model() : nullptr;
    // The page may have been given another model. The signals are then moved over to it, as
    // changes to the former one no longer matter.
    if (list != m_listModel) {
        if (m_listModel)
            disconnect(m_listModel, nullptr, this, nullptr);
        m_listModel = list;
        m_listCopyValid = false;
        if (list) {
            // A change just marks the copy as stale and the reading waits for the next use, so a
            // burst of signals costs one pass over the list.
            const auto stale = [this] { m_listCopyValid = false; };
            connect(list, &QAbstractItemModel::rowsInserted, this, stale);
            connect(list, &QAbstractItemModel::rowsRemoved, this, stale);
            connect(list, &QAbstractItemModel::rowsMoved, this, stale);
            connect(list, &QAbstractItemModel::modelReset, this, stale);
            connect(list, &QAbstractItemModel::layoutChanged, this, stale);
            connect(list, &QAbstractItemModel::dataChanged, this, stale);
        }
    }
    if (m_listCopyValid)
        return m_listCopy;
    m_listCopy.clear();
    const int count = list ? list->rowCount() : 0;
    m_listCopy.reserve(count);
    for (int r = 0; r < count; ++r) {
        const QModelIndex name = list->index(r, 0);
        m_listCopy.append(CandidateModel::MakeRow(name.data(Globals::RowTagRole).toLongLong(), name.data().toString(),
                                                  list->index(r, 1).data().toString()));
    }
    // Sorted once for all later uses, which is what allows fillCandidates to skip its own sort.
    CandidateModel::SortRows(m_listCopy, Qt::AscendingOrder);
    // Without a list the copy is empty and stays marked as stale.
    m_listCopyValid = list != nullptr;
    return m_listCopy;
}

// Keeps the copy usable after the given relatives have left the page's list. Their removal marks
// it as stale through the signals, so the caller passes the validity noted beforehand. The ids
// have to cover everything that changed, because the copy is then declared current without being
// read again.
void MergeContainer::dropFromPageListCopy(const QVector<qint64>& ids, bool wasValid)
{
    if (!wasValid)
        return;
    // Removing rows keeps the order of the rest, so no new sort is needed.
    m_listCopy.removeIf([&ids](const CandidateModel::Row& r) { return ids.contains(r.id); });
    m_listCopyValid = true;
}

// Notes what the panel shows and returns a function that brings it back later. The ids, ticks and
// chosen rows are copied into the function, but it works on this panel, which must still exist
// when it runs.
std::function<void()> MergeContainer::ShownNow()
{
    const qint64 kept = MergeTo;
    const qint64 from = MergeFrom;
    const int choice = m_DisplayChoice->ListIndex();
    // The fields by their column names, ticked or not.
    QHash<QString, Qt::CheckState> ticks;
    for (int row = 0; row < m_fields->rowCount(); ++row)
        ticks.insert(m_fields->item(row, 0)->data(Globals::RowTagRole).toString(), m_fields->item(row, 1)->checkState());
    // The chosen rows are noted apart from the ticks, as a row can be selected without being
    // ticked.
    const ChosenRows fields(m_FieldListBox);
    const ChosenRows keys(m_MergeKeys);
    return [=, this] {
        // The open empties the panel: the kept relative is loaded again.
        if (kept >= 0 && MergeTo != kept)
            LoadToRelative(kept, QString(), -1);
        // Stops when nothing was loaded at the time, or when the kept relative could not be loaded
        // again.
        if (kept < 0 || MergeTo != kept)
            return;
        // The choice comes before the candidate because changing it refills the list in which the
        // candidate is looked for.
        if (choice >= 0 && m_DisplayChoice->ListIndex() != choice)
            m_DisplayChoice->SetListIndex(choice);
        // The candidate is found by id, since its row may have moved. With no earlier candidate
        // the loop does not run at all.
        for (int row = 0; from >= 0 && row < m_candidates->rowCount(); ++row)
            if (m_candidates->Tag(row) == from) {
                // Selecting the row clears the ticks and may set others through Auto Check, so the
                // noted ticks have to follow later.
                if (selectedRow(m_MergeFromList) != row)
                    m_MergeFromList->selectRow(row);
                break;
            }
        // If the earlier candidate is not the one loaded now, its ticks would apply to another
        // pair of relatives, so they are dropped.
        if (MergeFrom != from)
            return;
        for (int row = 0; row < m_fields->rowCount(); ++row) {
            const auto tick = ticks.constFind(m_fields->item(row, 0)->data(Globals::RowTagRole).toString());
            // Set directly and not through setTicked: the cell action has to run here so that the
            // preview follows the tick.
            if (tick != ticks.cend() && m_fields->item(row, 1)->checkState() != *tick)
                m_fields->item(row, 1)->setCheckState(*tick);
        }
        // Comes last because loading the candidate refills the key list, which would lose a
        // selection made earlier.
        fields.chooseIn(m_FieldListBox);
        keys.chooseIn(m_MergeKeys);
    };
}

void MergeContainer::MergeFromList_Change()
{
    const int row = selectedRow(m_MergeFromList);
    // Losing the selection does not unload the candidate; its values stay until another row is
    // chosen.
    if (row < 0)
        return;
    // Has to come before the load: it puts the kept relative's stored values back into the last
    // column, and Auto Check compares with those. Otherwise the last candidate's previews would be
    // taken for stored text.
    ClearCheckMarks();
    MergeFrom = m_candidates->Tag(row);
    FromRelative = Globals::ToRelative(MergeFrom);
    if (FromRelative && !FromRelative->eof()) {
        LoadFromRelative(MergeFrom);
        LoadMergeKeys(MergeFrom);
    } else {
        FromRelative.reset();
    }
}

// --- the key list ---

QStringList MergeContainer::MergeKeys_ConstructContextualMenu(int rowUnderPointer) const
{
    // Needs a selected row as well as one under the pointer. The second decides just whether the
    // menu opens; the actions work on the selected row.
    const int selected = selectedRow(m_MergeKeys);
    if (selected < 0 || selected >= m_keys->rowCount() || rowUnderPointer < 0 || rowUnderPointer >= m_keys->rowCount())
        return {};
    return {QStringLiteral("Copy Key to Clipboard"), QStringLiteral("Copy All Keys to Clipboard"),
            QStringLiteral("Delete Source Key")};
}

void MergeContainer::showKeyMenu(const QPoint& at)
{
    const QStringList items = MergeKeys_ConstructContextualMenu(m_MergeKeys->rowAt(at.y()));
    if (items.isEmpty())
        return;
    QMenu menu(this);
    // The entry's text doubles as its command, so a caption changed in one place must be changed
    // in the comparisons of MergeKeys_ContextualMenuAction too.
    for (const QString& text : items)
        menu.addAction(text)->setData(text);
    // Closing the menu without a choice gives null and nothing is done.
    if (QAction* chosen = menu.exec(m_MergeKeys->viewport()->mapToGlobal(at)))
        MergeKeys_ContextualMenuAction(chosen->data().toString());
}

// Carries out one menu entry on the selected key. Each path returns true, a declined delete or an
// unknown entry included, so the result does not tell whether anything was done.
bool MergeContainer::MergeKeys_ContextualMenuAction(const QString& item)
{
    const int row = selectedRow(m_MergeKeys);
    if (row < 0 || row >= m_keys->rowCount())
        return true;
    const qint64 keyId = m_keys->item(row, 0)->data(Globals::RowTagRole).toLongLong();
    // This is the key as the list shows it, so the clipboard and the question get the filtered
    // form.
    const QString key = m_keys->item(row, 2)->text();
    if (item == QLatin1String("Copy Key to Clipboard")) {
        Globals::ToClipboard(key);
    } else if (item == QLatin1String("Copy All Keys to Clipboard")) {
        const int field = selectedRow(m_FieldListBox);
        QString text = (field >= 0 ? cell(field, 0) : QString()) + QStringLiteral(" keys") + kLineEnd;
        for (int r = 0; r < m_keys->rowCount(); ++r)
            text += m_keys->item(r, 0)->text() + QLatin1Char(' ') + m_keys->item(r, 2)->text() + kLineEnd;
        Globals::ToClipboard(text);
    } else if (item == QLatin1String("Delete Source Key")) {
        if (!Globals::YesNo(this, QStringLiteral("Delete Source Key?"),
                            QStringLiteral("Delete ") + key + QStringLiteral(" as a source key for this relative?"),
                            QStringLiteral("Existing DNA Match Segments will be retained but on import a new relative "
                                           "record will be assigned for this key.")))
            return true;
        App& a = app();
        // The record is looked up again after the question, as it may have gone while the dialog
        // was open.
        if (!a.GetData(QStringLiteral("Select Id from MatchKeys where Id = ?"), {keyId}))
            return true;
        // Only the key's record is deleted. The list is read again when that succeeds and
        // otherwise keeps showing the key.
        if (a.dbExecute(QStringLiteral("Delete from MatchKeys where Id = ?"), {keyId}))
            LoadMergeKeys(MergeFrom);
    }
    return true;
}

// --- buttons and mode ---

void MergeContainer::btnMergeRelatives_MouseUp()
{
    MergeTheseTwo();
}

void MergeContainer::btnClearChecks_MouseUp()
{
    ClearCheckMarks();
}

void MergeContainer::btnOther_Action()
{
    // Auto Check goes off first so that candidates picked from now on are not ticked by
    // themselves; the ticks already set are then cleared. The user can still tick fields or turn
    // Auto Check back on.
    m_AutoCheck->setChecked(false);
    ClearCheckMarks();
}

bool MergeContainer::SamePerson() const
{
    // The buttons are exclusive and Same Person starts checked, so false means that Other is
    // chosen.
    return m_btnSame->isChecked();
}
