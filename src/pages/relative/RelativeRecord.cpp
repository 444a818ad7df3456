// The relative shown on the Relative page: its display, its one write step, its status,
// keys and record commands, and the About tab's field rules and menus.

#include "pages/relative/RelativeContainer.h"

#include "app/App.h"
#include "app/MainWindowSeam.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/relative/AhnentafelContainer.h"
#include "pages/relative/LinkControl.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/merge/MergeContainer.h"
#include "pages/relative/NewRelativeAdd.h"
#include "pages/relative/NotesContainer.h"
#include "pages/segments/MatchListBox.h"
#include "rules/Ancestors.h"
#include "rules/NameRules.h"
#include "rules/Relationship.h"
#include "shared/Deletes.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace {

// Holds the case-folded source name that LoadRelativeKeys puts on the first cell of each key row.
// The offset from Qt::UserRole keeps it clear of Qt's own roles.
constexpr int SortKeyRole = Qt::UserRole + 7;

// Counts as off while no options object exists, so names are then handled as plain text.
bool privacyOn()
{
    return app().Options && app().Options->Privatize;
}

// The main window may have no status label at the time; the text is then dropped.
void setStatus(const QString& text)
{
    if (QLabel* status = mainWindow().Status())
        status->setText(text);
}

// One decimal, and no integer digit below 1: 0 is ".0", 0.5 is ".5".
QString oneDecimal(double value)
{
    // Rounding comes before the zero is cut, so 0.96 has already become "1.0" and stays whole,
    // while -0.5 gives "-0.5" and then "-.5". In the negative case the zero stands at index 1,
    // after the sign.
    QString s = QString::number(value, 'f', 1);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

// Gives an empty string when the platform offers no clipboard, which callers treat like an empty
// clipboard.
QString clipboardText()
{
    const QClipboard* clip = QGuiApplication::clipboard();
    return clip ? clip->text() : QString();
}

// Text areas give their text with "\n"; other line ends may come in by paste.
QString normalisedLines(QString text)
{
    // The pair must be replaced before the lone "\r"; the other way round, one "\r\n" would turn
    // into two line breaks and so into an empty place in the saved list.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // U+2029 is Unicode's paragraph separator, which Qt's text classes can use as a line end.
    text.replace(QChar(0x2029), QLatin1Char('\n'));
    return text;
}

// The surname list as the save shows it again: the normalised names joined by ", ".
QString shownSurnames(const QString& typed)
{
    // The formatted list is expected with ";" between names, so "Smith;Jones" is shown as "Smith,
    // Jones". SaveRelative compares the field with this text to see whether it must be rewritten.
    return QString(Globals::ToFormatedSurnameList(typed, QStringLiteral(","))).replace(QLatin1Char(';'), QStringLiteral(", "));
}

} // namespace

// --- display ---

void RelativeContainer::LoadRelativeRecord(qint64 relativeId, qint64 segmentId)
{
    // Opens a relative in a fixed order: settle the pending edits of the one on show, switch
    // RelativeId, read the row, fill the fields, and only at the end take the baseline and lift
    // m_loadBroken. A segmentId of -1 asks for no particular segment. Without a profile nothing
    // happens at all.
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return;
    // A key row remembered from the last menu command belongs to the list before this load, so it
    // must not steer the scrolling of the new one.
    ScrollToKey = -1;
    if (relativeId < 0)
        return;
    // Must run while RelativeId still names the old relative, because the save writes to that id.
    // It may also let go of a relative whose row has gone, which sets RelativeId to -1.
    CheckForChange(false);
    m_Links->LoadSources();
    // Removing before appending keeps each id once, with the newest at the end: opening 5 with 3,
    // 5, 7 in the history leaves 3, 7, 5.
    LastRelative.removeAll(relativeId);
    LastRelative.append(relativeId);
    // Opening the same relative again is a reload: the segment chosen in the match list is kept
    // unless the caller named one. Another relative starts with the segment displays emptied,
    // since they still describe the previous one.
    if (relativeId == RelativeId) {
        QTableView* segments = m_mrca->MatchList();
        const QModelIndexList chosen = segments->selectionModel() ? segments->selectionModel()->selectedRows()
                                                                  : QModelIndexList();
        // The segment's id hangs on the first column of the row, whichever column the selection
        // model reports.
        if (segmentId == -1 && !chosen.isEmpty())
            segmentId = chosen.first().sibling(chosen.first().row(), 0).data(Globals::RowTagRole).toLongLong();
    } else {
        m_mrca->SelectedMatch = -1;
        if (MatchListBox* overlaps = m_mrca->OverlappingSegmentList())
            overlaps->listModel()->clear();
        m_mrca->DNAComparison()->setText(QStringLiteral("No Segment Selected"));
        m_mrca->SegmentsLabel()->setText(QStringLiteral("Right click to set Relative's Display Option"));
        RelativeId = relativeId;
        m_RelativeKey->setText(QString::number(relativeId));
        if (app().Options)
            app().Options->LastRelativeId = relativeId;
    }
    m_mrca->MutuallyICW = false;

    DbError failure;
    RelativeRecord = Globals::ToRelative(relativeId, &failure);
    // RelativeId is already the new one while the fields still hold the old relative's text.
    // Setting m_loadBroken makes CheckForChange discard edits instead of writing that text to the
    // wrong row.
    if (failure.failed()) {
        Globals::myDatabaseException(QStringLiteral("Relative"), failure, false);
        m_loadBroken = true;
        clearFlags();
        return;
    }
    // No row without a failure means that the relative does not exist, which is a different case
    // from a read that failed above.
    if (!RelativeRecord) {
        showMissingRelative(relativeId);
        return;
    }
    // Until the load is complete the form mixes two relatives and must not be saved.
    m_loadBroken = true;
    // The profile whose note is on the form. SaveRelative writes the note to this one, so a save
    // made during a change of profile still reaches the profile the note was typed for.
    m_editProfile = profile;
    m_aPagePanel->setEnabled(true);
    LoadRelativeBasics();
    // The fills yield: a relative opened meanwhile has taken the page, and this load of the
    // one before goes no further (its matches and lists would join the other's form).
    if (!RelativeRecord || RelativeId != relativeId)
        return;
    LoadRelativeToProfileData();
    m_Links->LoadRelativeLinks(RelativeId, RelativeRecord->boolean(QStringLiteral("ConvertedLinks")));
    if (app().Options)
        m_mrca->btnCalc()->setChecked(app().Options->CalcRelationship);
    m_mrca->LoadMatches(relativeId, segmentId);
    m_ahnentafel->LoadListBox();
    if (RelativeId != relativeId)
        return;
    // Set by LoadRelativeToProfileData when its read failed. Returning here leaves m_loadBroken
    // true, so the half-filled form cannot be saved.
    if (m_loadFailed) {
        m_loadFailed = false;
        clearFlags();
        return;
    }
    // The fills above ran the change handlers and may have set isDataChanged, so it is cleared
    // only now, when the last of them is done.
    m_loadBroken = false;
    isDataChanged = false;
    // Has to follow every fill, the administrator shown as contact included; a field filled after
    // the baseline was taken would look like the user's edit.
    rememberShownRecord();
    m_btnDeleteRelative->setEnabled(true);
    m_merge->LoadToRelative(relativeId, listCriterion(), SelectedRelative);
}

// Fills the form from RelativeRecord, which the caller must have read already; with no record or
// an empty one the form stays as it is. It touches neither the change flags nor the baseline,
// which are left to LoadRelativeRecord.
void RelativeContainer::LoadRelativeBasics()
{
    if (!RelativeRecord || RelativeRecord->eof())
        return;
    const RowSet& r = *RelativeRecord;
    m_Relative_Name->setFocus();
    // The MRCA note is the profile's own or the relative's: the check box first, so the
    // shared column knows whether it is the one on show.
    QString note = Globals::GetProfileMRCANote(Globals::CurrentProfileId(), RelativeId);
    // A leading "~" tells the profile's own note from the shared one: "~Smith line" ticks the box
    // and shows "Smith line", while "Smith line" leaves the box clear.
    const bool specific = note.startsWith(QLatin1Char('~'));
    if (specific)
        note.remove(0, 1);
    m_Note->setPlainText(note);
    m_ProfileMRCA->setChecked(specific);
    // Short_Note is left out because the note field has just been filled with the text that
    // applies to this profile.
    for (const RecordField& f : recordFields())
        if (QLatin1String(f.column) != QLatin1String("Short_Note"))
            showStoredColumn(QLatin1String(f.column), r);
    m_RelativeResearch->LoadNotes(-1);
    LoadRelativeAncestors();
    m_lblCommon->setText(QStringLiteral("Surnames in Common"));
    m_Summary->clear();
    LoadRelativeKeys(RelativeId);
}

// Shows one column by its table entry. A column without an entry changes nothing.
void RelativeContainer::showStoredColumn(const QString& column, const RowSet& r)
{
    for (const RecordField& f : recordFields())
        if (column == QLatin1String(f.column)) {
            f.show(*this, r, column);
            return;
        }
}

// The one table behind showing, reading, watching and saving the fields. Each entry has a column,
// a function that shows the stored value, one that reads the value to store, and the control to
// watch. An invalid QVariant from the reader means that the column is not to be written; a null
// control means that the code setting the value must mark the change itself. A new field needs an
// entry here to take part in load, save, refresh and undo.
const std::vector<RelativeContainer::RecordField>& RelativeContainer::recordFields()
{
    using Page = RelativeContainer;
    static const std::vector<RecordField> fields = {
        {"Relative_Name",
         [](Page& p, const RowSet& r, const QString& c) {
             // The real name is kept apart from the text shown, which may be disguised. Clearing
             // m_nameEdited makes nameValue answer with this stored text while privacy is on, so
             // the disguise is not taken for the name.
             p.m_storedName = r.text(c);
             p.m_Relative_Name->setText(Globals::ToPrivitizedName(p.m_storedName));
             p.m_nameEdited = false;
             p.m_RelativeName->setText(p.m_Relative_Name->text());
             p.m_mrca->SegmentTitle()->setText(QStringLiteral("DNA Segments for ") + p.m_RelativeName->text().left(28));
         },
         [](const Page& p) -> QVariant { return p.nameValue().trimmed(); },
         [](const Page& p) -> QWidget* { return p.m_Relative_Name; }},
        {"Contact_Name",
         [](Page& p, const RowSet& r, const QString& c) {
             p.m_storedContact = r.text(c);
             p.m_Contact->setText(Globals::ToPrivitizedName(p.m_storedContact));
             p.m_contactEdited = false;
         },
         [](const Page& p) -> QVariant { return p.contactValue().trimmed(); },
         [](const Page& p) -> QWidget* { return p.m_Contact; }},
        {"Contact_Phone", [](Page& p, const RowSet& r, const QString& c) { p.m_Phone->setText(r.text(c)); },
         [](const Page& p) -> QVariant { return p.m_Phone->text().trimmed(); },
         [](const Page& p) -> QWidget* { return p.m_Phone; }},
        {"Sex", [](Page& p, const RowSet& r, const QString& c) { p.m_Sex->setText(r.text(c)); },
         [](const Page& p) -> QVariant { return p.m_Sex->text().trimmed(); },
         [](const Page& p) -> QWidget* { return p.m_Sex; }},
        {"Ethnicity", [](Page& p, const RowSet& r, const QString& c) { p.m_Ethnicity->setPlainText(r.text(c)); },
         [](const Page& p) -> QVariant { return p.m_Ethnicity->toPlainText(); },
         [](const Page& p) -> QWidget* { return p.m_Ethnicity; }},
        {"Paternal_Haplogroup",
         [](Page& p, const RowSet& r, const QString& c) { p.m_Paternal_Haplogroup->setText(r.text(c)); },
         [](const Page& p) -> QVariant { return p.m_Paternal_Haplogroup->text().trimmed(); },
         [](const Page& p) -> QWidget* { return p.m_Paternal_Haplogroup; }},
        {"Maternal_Haplogroup",
         [](Page& p, const RowSet& r, const QString& c) { p.m_Maternal_Haplogroup->setText(r.text(c)); },
         [](const Page& p) -> QVariant { return p.m_Maternal_Haplogroup->text().trimmed(); },
         [](const Page& p) -> QWidget* { return p.m_Maternal_Haplogroup; }},
        // A profile's own note lives in its profile row and stays on show; the shared column
        // is the field's only while the check box is clear.
        {"Short_Note",
         [](Page& p, const RowSet& r, const QString& c) {
             if (!p.m_ProfileMRCA->isChecked())
                 p.m_Note->setPlainText(r.text(c));
         },
         [](const Page& p) -> QVariant {
             // The invalid value keeps Short_Note out of formColumns, so editing the profile's own
             // note leaves the note shared by other profiles alone.
             return p.m_ProfileMRCA->isChecked() ? QVariant() : QVariant(p.m_Note->toPlainText());
         },
         [](const Page& p) -> QWidget* { return p.m_Note; }},
        {"Family_Locations",
         [](Page& p, const RowSet& r, const QString& c) {
             // The first separator found decides alone, tried as colon, semicolon, then carriage
             // return. "Kerry:Cork;Clare" is therefore split at the colon only, and the semicolon
             // stays inside the second place.
             const QString value = r.text(c);
             QStringList lines;
             if (value.contains(QLatin1Char(':')))
                 lines = Globals::ToUniqueSortedList(value, QStringLiteral(":"));
             else if (value.contains(QLatin1Char(';')))
                 lines = Globals::ToUniqueSortedList(value, QStringLiteral(";"));
             else if (value.contains(App::CR()))
                 lines = Globals::ToUniqueSortedList(value, App::CR());
             else
                 lines = QStringList{value};
             QString shown = lines.join(QLatin1Char('\n'));
             shown.remove(QStringLiteral("&AMP"), Qt::CaseInsensitive);
             p.m_FamilyLocations->setPlainText(shown);
         },
         [](const Page& p) -> QVariant {
             // The form's lines go back to the colon form: "Cork" and "Kerry" on two lines are
             // stored as "Cork:Kerry". Line ends are unified first so that each gives exactly one
             // colon.
             QString places = normalisedLines(p.m_FamilyLocations->toPlainText());
             return places.replace(QLatin1Char('\n'), QLatin1Char(':'));
         },
         [](const Page& p) -> QWidget* { return p.m_FamilyLocations; }},
        {"Contact_Email", [](Page& p, const RowSet& r, const QString& c) { p.m_Links->ShowEmail(r.text(c)); },
         [](const Page& p) -> QVariant { return p.m_Links->EmailValue(); },
         [](const Page& p) -> QWidget* { return p.m_Links->Email(); }},
        // The stored status is no change of status: no history lines. The status and its
        // date are set by the status popup and the e-mail command, which mark the change.
        {"Status",
         [](Page& p, const RowSet& r, const QString& c) {
             // LastStatus is set before the list index, so if the change handler runs for it, it
             // finds the row equal to LastStatus and adds no history.
             p.LastStatus = r.integer(c);
             p.m_btnStatusSelect->SetListIndex(static_cast<int>(p.LastStatus));
         },
         [](const Page& p) -> QVariant {
             // With no row chosen there is no status to store, and the invalid value keeps the
             // column out of the save.
             const int row = p.m_btnStatusSelect->ListIndex();
             return row >= 0 ? QVariant(row) : QVariant();
         },
         nullptr},
        {"Status_Date",
         [](Page& p, const RowSet& r, const QString& c) { p.m_StatusDate->setText(Globals::ToYYYYMMDD(r.text(c))); },
         [](const Page& p) -> QVariant { return Globals::ToYYYYMMDD(p.m_StatusDate->text()); }, nullptr},
        // Set by the Ahnentafel tab's lock commands.
        {"Ahnentafel_is_Locked", [](Page& p, const RowSet& r, const QString& c) { p.isLocked = r.boolean(c); },
         [](const Page& p) -> QVariant { return p.isLocked ? 1 : 0; }, nullptr},
        {"FamilyGroup", [](Page& p, const RowSet& r, const QString& c) { p.m_FamilyGroup->setEditText(r.text(c)); },
         [](const Page& p) -> QVariant { return p.m_FamilyGroup->currentText(); },
         [](const Page& p) -> QWidget* { return p.m_FamilyGroup; }},
        {"UserDefined", [](Page& p, const RowSet& r, const QString& c) { p.m_UserDefined->setText(r.text(c)); },
         [](const Page& p) -> QVariant { return p.m_UserDefined->text(); },
         [](const Page& p) -> QWidget* { return p.m_UserDefined; }},
        // Last: the surnames in common are looked up from the list shown.
        {"Surname_List",
         [](Page& p, const RowSet& r, const QString& c) {
             // Both "|" and ";" separate stored names, and blanks around them are dropped:
             // "Smith|Jones; Lee" is shown as "Smith, Jones, Lee".
             QString surnames = r.text(c);
             surnames.replace(QLatin1Char('|'), QLatin1Char(';'));
             QStringList names = surnames.split(QLatin1Char(';'));
             for (QString& n : names)
                 n = n.trimmed();
             p.m_SurnameList->setPlainText(names.join(QStringLiteral(", ")));
             p.LoadCommonSurnames(p.m_SurnameList->toPlainText(), true, true);
         },
         [](const Page& p) -> QVariant {
             // Goes from the shown commas back to stored semicolons. The blanks that follow each
             // semicolon do no harm on the next load, which trims every name.
             return shownSurnames(p.m_SurnameList->toPlainText()).replace(QLatin1Char(','), QStringLiteral("; "));
         },
         [](const Page& p) -> QWidget* { return p.m_SurnameList; }},
    };
    return fields;
}

// What a save would store at this moment, column by column. Comparing it with m_shownColumns tells
// which fields the user changed; a column that is absent has nothing to store.
QVariantMap RelativeContainer::formColumns() const
{
    QVariantMap c;
    for (const RecordField& f : recordFields())
        if (const QVariant value = f.read(*this); value.isValid())
            c.insert(QLatin1String(f.column), value);
    return c;
}

// Connects every control named in the table to the change flag, so a field added there is watched
// without further code. Entries with a null control, such as the status and the lock, are passed
// over.
void RelativeContainer::markChangesOfFields()
{
    // With no relative shown an edit belongs to no record, so it marks nothing. The names
    // while privacy is on show a disguise, whose showing marks nothing: the user's own edit
    // of them does.
    const auto mark = [this] { Paternal_Haplogroup_TextChange(); };
    for (const RecordField& f : recordFields()) {
        QWidget* control = f.control ? f.control(*this) : nullptr;
        if (!control)
            continue;
        // The two name fields need two signals. textChanged also fires for setText, and its
        // handler ignores it while privacy is on; textEdited fires for the user's own typing and
        // is what marks a change then.
        if (control == m_Relative_Name || control == m_Contact) {
            auto* name = static_cast<CustomTextField*>(control);
            const bool isName = control == m_Relative_Name;
            connect(name, &QLineEdit::textChanged, this, [this] { Contact_TextChange(); });
            // Besides marking the relative changed, this records that the field now holds real
            // text, so nameValue and contactValue stop answering with the stored name.
            connect(name, &QLineEdit::textEdited, this, [this, isName] {
                (isName ? m_nameEdited : m_contactEdited) = true;
                if (RelativeId >= 0)
                    isDataChanged = true;
            });
        } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
            connect(line, &QLineEdit::textChanged, this, mark);
        } else if (auto* area = qobject_cast<QPlainTextEdit*>(control)) {
            connect(area, &QPlainTextEdit::textChanged, this, mark);
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            connect(combo, &QComboBox::currentTextChanged, this, mark);
            connect(combo, &QComboBox::currentIndexChanged, this, mark);
        }
    }
}

// Takes two baselines. m_storedColumns holds the raw database values and shows later whether
// another command wrote a column; m_shownColumns holds the form's own reading and shows whether
// the user edited it. They can differ with no edit at all, because showing a value may reformat
// it, as with "Smith|Jones" shown with commas.
void RelativeContainer::rememberShownRecord()
{
    m_storedColumns.clear();
    if (RelativeRecord && !RelativeRecord->eof())
        for (const RecordField& f : recordFields())
            if (RelativeRecord->hasColumn(QLatin1String(f.column)))
                m_storedColumns.insert(QLatin1String(f.column), RelativeRecord->value(QLatin1String(f.column)));
    m_shownColumns = formColumns();
    m_shownNote = m_Note->toPlainText();
    m_shownSpecific = m_ProfileMRCA->isChecked();
}

// Brings in values that other commands stored since the relative was shown, without losing the
// user's edits. If the stored phone went from "1" to "2", an untouched field now shows "2"; a
// field where the user typed "3" keeps "3", and the next save writes it.
void RelativeContainer::RefreshStoredFields()
{
    if (RelativeId < 0 || m_loadBroken)
        return;
    DbError failure;
    auto row = Globals::ToRelative(RelativeId, &failure);
    // A failed read is reported where it matters, at the save; a relative gone is told there.
    if (!row || row->eof())
        return;
    const QVariantMap form = formColumns();
    // Showing a value runs the change handlers, so the flag is put back afterwards: a refresh
    // neither creates a pending edit nor hides one.
    const bool changed = isDataChanged;
    QStringList shown;
    for (const RecordField& f : recordFields()) {
        const QString column = QLatin1String(f.column);
        if (!row->hasColumn(column))
            continue;
        const QVariant now = row->value(column);
        if (m_storedColumns.value(column) == now)
            continue;
        // The raw baseline moves on even where the user's edit stays. m_shownColumns is left alone
        // in that case, so the save still sees the field as edited.
        m_storedColumns.insert(column, now);
        // The user's own edit of the field stays, to be saved over the stored value.
        if (form.value(column) != m_shownColumns.value(column))
            continue;
        f.show(*this, *row, column);
        shown << column;
    }
    isDataChanged = changed;
    RelativeRecord = std::move(row);
    if (shown.isEmpty())
        return;
    // The form is read again instead of taking the stored values, since fields such as places and
    // surnames read back in a normalised form.
    const QVariantMap after = formColumns();
    for (const QString& column : std::as_const(shown))
        m_shownColumns.insert(column, after.value(column));
}

// Drops all pending edits by showing what is stored, used when the user answers No. Fields, note,
// links and research notes are each put back, and then the baselines and flags start afresh.
void RelativeContainer::showStoredRecord()
{
    if (RelativeId < 0)
        return;
    DbError failure;
    // If the row cannot be read now, the record read earlier serves instead, so declined text
    // leaves the form all the same.
    if (auto row = Globals::ToRelative(RelativeId, &failure); row && !row->eof())
        RelativeRecord = std::move(row);
    if (RelativeRecord && !RelativeRecord->eof()) {
        const RowSet& r = *RelativeRecord;
        // The administrator shown in place of an empty contact stays so.
        const QString admin = r.text(QStringLiteral("Ancestry_Admin"));
        // A baseline contact equal to the administrator's name means that the name stood in for an
        // empty contact. Showing the stored columns empties the field again, hence the step after
        // the loop.
        const bool adminShown =
            !admin.isEmpty() && m_shownColumns.value(QStringLiteral("Contact_Name")).toString() == admin.trimmed();
        // The box must be back in its old state before the loop below, because the Short_Note
        // entry shows the shared note only while the box is clear.
        if (m_ProfileMRCA->isChecked() != m_shownSpecific || m_Note->toPlainText() != m_shownNote) {
            // The note as it was shown: the profile's own note was stored so then.
            m_ProfileMRCA->setChecked(m_shownSpecific);
            m_Note->setPlainText(m_shownNote);
        }
        for (const RecordField& f : recordFields())
            f.show(*this, r, QLatin1String(f.column));
        if (adminShown)
            showAdminAsContact();
    }
    if (m_Links->FTChanged || m_Links->ProfileLinkChanged)
        m_Links->LoadRelativeLinks(RelativeId, true);
    if (m_RelativeResearch->hasDataChanged) {
        // Reading the notes again puts the keyboard there; the user stays where they were.
        const QPointer<QWidget> focus = QApplication::focusWidget();
        m_RelativeResearch->LoadNotes(m_RelativeResearch->NotesId);
        if (focus && QApplication::focusWidget() != focus)
            focus->setFocus();
    }
    rememberShownRecord();
    clearFlags();
}

// Fills what depends on the pair of relative and current profile. A failed read sets m_loadFailed
// for the caller to act on; a pair without a row is no error and just leaves the details empty.
void RelativeContainer::LoadRelativeToProfileData()
{
    m_AncestryDetails->clear();
    DbError failure;
    const auto rtp = Globals::ToProfileToRelative(RelativeId, Globals::CurrentProfileId(), &failure);
    if (failure.failed()) {
        Globals::myDatabaseException(QStringLiteral("Relative"), failure, false);
        m_loadFailed = true;
        return;
    }
    if (!rtp)
        return;
    QString relationship = rtp->text(QStringLiteral("Relationship"));
    const double shared = rtp->real(QStringLiteral("DNA_Shared"));
    // A missing relationship is worked out from the shared DNA and stored at once, without passing
    // through the change flags. With no shared DNA it stays empty.
    if (relationship.isEmpty() && shared > 0) {
        relationship = Globals::CalcRelationship(shared);
        app().dbExecute(QStringLiteral("UPDATE RelativeToProfile SET Relationship = ? WHERE Id = ?"),
                        {relationship, rtp->integer(QStringLiteral("Id"))});
    }
    if (shared == 0) {
        const DbError summary = Globals::SummarizeSharedCMS(RelativeId, false);
        if (summary.failed())
            Globals::myDatabaseException(QStringLiteral("SummarizeSharedCMS"), summary, false);
    }
    showAdminAsContact();
    // Three lines, for example the relationship, "5 Segments for 120.5 cMs" and "Largest Segment
    // 30.2 cMs". A value of 0 appears as ".0".
    m_AncestryDetails->setText(relationship + QLatin1Char('\n') + QString::number(rtp->integer(QStringLiteral("Segments"))) +
                               QStringLiteral(" Segments for ") + oneDecimal(shared) + QStringLiteral(" cMs") +
                               QLatin1Char('\n') + QStringLiteral("Largest Segment ") +
                               oneDecimal(rtp->real(QStringLiteral("Largest_Segment"))) + QStringLiteral(" cMs"));
}

// Fills only an empty contact and never replaces one. During a load it runs before the baseline is
// taken, so the name filled in does not count as an edit and is not written for that alone.
void RelativeContainer::showAdminAsContact()
{
    const QString admin = RelativeRecord ? RelativeRecord->text(QStringLiteral("Ancestry_Admin")) : QString();
    if (!admin.isEmpty() && m_Contact->text().isEmpty()) {
        // The administrator's name is shown like any other name; it is what a save keeps.
        m_storedContact = admin;
        m_Contact->setText(Globals::ToPrivitizedName(admin));
    }
}

// --- the write step ---

void RelativeContainer::clearFlags()
{
    // These are the four flags that CheckForChange looks at. Clearing them stores nothing, so it
    // is right only once the edits are saved, declined or without a record to go to.
    isDataChanged = false;
    m_Links->FTChanged = false;
    m_Links->ProfileLinkChanged = false;
    m_RelativeResearch->hasDataChanged = false;
}

// The name to work with, as opposed to the one on show. Only with privacy on and no edit by the
// user does the field hold a disguise, and then the stored name is returned.
QString RelativeContainer::nameValue() const
{
    return m_nameEdited || !privacyOn() ? m_Relative_Name->text() : m_storedName;
}

// The same choice as nameValue, with the contact's own edit flag, so editing one of the two fields
// does not release the disguise of the other as real text.
QString RelativeContainer::contactValue() const
{
    return m_contactEdited || !privacyOn() ? m_Contact->text() : m_storedContact;
}

// The gate that every leave of the page and the Save button pass through. It returns early when
// nothing is pending, asks if the options want it, and then saves notes, record and links. Callers
// must look at RelativeId again afterwards, since the relative may turn out to be gone.
void RelativeContainer::CheckForChange(bool saveWithoutAsking)
{
    App& a = app();
    // While the application is still starting, the flags may come from fields being set up, so
    // nothing is judged yet.
    if (!a.AppLoaded)
        return;
    // A form mixing two relatives, or edits with no relative to go to, are never written.
    if (m_loadBroken || RelativeId < 0) {
        clearFlags();
        return;
    }
    if (!isDataChanged && !m_Links->FTChanged && !m_Links->ProfileLinkChanged && !m_RelativeResearch->hasDataChanged)
        return;
    // A relative deleted or merged away meanwhile gets neither a question nor its notes.
    // The edits are the user's to be saved: a file that cannot even be read for them says
    // they were not saved. A damaged one is read no more, so the edits get their question as
    // always, and a Yes is told that they were not saved.
    if (const Globals::SaveRun saving; !(a.db && a.db->isDamaged()) && !shownRelativeStillStored())
        return;
    const QString question = QStringLiteral("Relative data changed.  Do you want save changes?");
    // The question needs both the option and a caller that allows it; without an options object
    // the save goes ahead unasked.
    const bool ask = a.Options && a.Options->ShowRelativeSaveMsg && !saveWithoutAsking;
    // A Yes heard earlier in this command whose save was refused: the command's other routes
    // past the leave (the settings saved before each copy it makes) neither ask nor try again.
    if (ask && Globals::AnsweredInCommand(question))
        return;
    if (ask && !Globals::YesNo(this, QStringLiteral("Relative Data Changed"), question,
                               QStringLiteral("If no, data may be lost."))) {
        // Declined edits are gone from the form too, so no later save can store them.
        showStoredRecord();
        return;
    }
    const Globals::SaveRun saving;
    // A failed write keeps every flag, so the edits stay pending and nothing says "updated".
    const bool saved =
        (!m_RelativeResearch->hasDataChanged || m_RelativeResearch->SaveNotes()) &&
        (!(isDataChanged || m_Links->FTChanged || m_Links->ProfileLinkChanged) || RelativeId < 0 || SaveRelative());
    // The notes are saved first and the first refusal ends the chain, so SaveRelative is not tried
    // after failed notes. The answer is remembered only if a question was really put.
    if (!saved) {
        if (ask)
            Globals::QuestionAnswered(question);
        return;
    }
    m_Links->FTChanged = false;
    m_Links->ProfileLinkChanged = false;
    isDataChanged = false;
    // Uses the text of the field, so with privacy on the status line shows the disguised name too.
    setStatus(m_Relative_Name->text() + QStringLiteral(" data updated"));
}

// A relative whose row has gone is never written, its links neither: the answer is False
// and the page lets go of it, saying that nothing was saved.
bool RelativeContainer::SaveRelative()
{
    // The profile the form was filled for comes before the current one, which may already be
    // another when a change of profile triggers this save.
    const qint64 profile = m_editProfile > 0 ? m_editProfile : Globals::CurrentProfileId();
    if (Globals::CurrentProfileId() < 1 || profile < 1)
        return true;
    // Not even the links of a relative that is gone are written.
    if (!shownRelativeStillStored())
        return false;
    // With edited fields the whole record step runs, lock included, since the lock is in the table
    // as well. The branch further down is only for a lock changed on its own.
    if (isDataChanged) {
        DbError failure;
        const auto stored = Globals::ToRelative(RelativeId, &failure);
        if (failure.failed()) {
            Globals::myDatabaseException(QStringLiteral("Relative"), failure, false);
            return false;
        }
        if (!stored) {
            showMissingRelative(RelativeId);
            return false;
        }
        // Only the columns whose fields changed here are written: another command may have
        // stored a newer value in any other since the relative was shown.
        const QVariantMap form = formColumns();
        // These lists grow together, so the nth placeholder belongs to the nth value. Changed
        // phone and sex give "Contact_Phone = ?, Sex = ?" with two values, and the id added after
        // the loop fills the WHERE.
        QStringList written;
        QStringList assignments;
        QVariantList values;
        for (const RecordField& f : recordFields()) {
            const QString column = QLatin1String(f.column);
            const auto at = form.constFind(column);
            // A column missing from the baseline counts as changed. That is how Short_Note gets
            // written after the box was cleared: it was absent while the profile's own note was on
            // show.
            if (at == form.cend() || (m_shownColumns.contains(column) && m_shownColumns.value(column) == *at))
                continue;
            written << column;
            assignments << column + QStringLiteral(" = ?");
            values << *at;
        }
        values << RelativeId;
        const QString name = form.value(QStringLiteral("Relative_Name")).toString();
        const QString contact = form.value(QStringLiteral("Contact_Name")).toString();
        const QString email = form.value(QStringLiteral("Contact_Email")).toString();
        const bool nameWritten = written.contains(QStringLiteral("Relative_Name"));
        const bool specific = m_ProfileMRCA->isChecked();
        const QString note = m_Note->toPlainText();
        // The profile row is written when the box was switched or the profile's own note was
        // edited. A shared note edited with the box clear goes out as the Short_Note column
        // instead.
        const bool noteWritten = specific != m_shownSpecific || (specific && note != m_shownNote);
        // The record, its segments' copies of the name and the note's profile row: all or
        // nothing.
        const bool saved = (written.isEmpty() && !noteWritten) ||
                           Globals::InOneTransaction(QStringLiteral("Relative"), [&](Database& db) {
            // Starts out as no failure, so a change of the note alone skips the first two
            // statements and goes straight to the profile row.
            DbError e;
            if (!written.isEmpty())
                e = db.exec(QStringLiteral("UPDATE Relatives SET ") + assignments.join(QStringLiteral(", ")) +
                                QStringLiteral(" WHERE Id = ?"),
                            values);
            if (e.failed())
                return e;
            // Matches keeps its own copy of the name, found by the relative's id, and it has to
            // change together with the record.
            if (nameWritten)
                e = db.exec(QStringLiteral("UPDATE Matches SET Relative_Name = ? WHERE RelativeId = ?"), {name, RelativeId});
            if (e.failed() || !noteWritten)
                return e;
            if (specific)
                return db.exec(QStringLiteral("UPDATE RelativeToProfile SET MRCA_Note = ?, Specific_Note = 1 "
                                              "WHERE RelativeId = ? AND ProfileId = ?"),
                               {note, RelativeId, profile});
            // Only the mark is taken back; the text in MRCA_Note stays in the row.
            return db.exec(QStringLiteral("UPDATE RelativeToProfile SET Specific_Note = 0 WHERE RelativeId = ? AND "
                                          "ProfileId = ?"),
                           {RelativeId, profile});
        });
        if (!saved)
            return false;
        // The field takes on the normalised list that was just stored. Rewriting it runs the
        // change handler, which is one reason the flag is cleared further down.
        if (written.contains(QStringLiteral("Surname_List"))) {
            const QString display = shownSurnames(m_SurnameList->toPlainText());
            if (m_SurnameList->toPlainText() != display)
                m_SurnameList->setPlainText(display);
        }
        // The stored names are renewed even if privacy is off now, because nameValue and
        // contactValue fall back on them as soon as it is turned on.
        m_storedName = name;
        m_storedContact = contact;
        m_Links->StoredEmail = email;
        m_RelativeName->setText(Globals::ToPrivitizedName(name));
        m_mrca->LoadMRCABox();
        // Cleared before the refresh, which gives back the flag in the state it found it.
        isDataChanged = false;
        // What the save wrote is now what is shown; the fields left alone show what is
        // stored now.
        RefreshStoredFields();
        // The refresh takes the written columns for user edits and leaves their shown baseline
        // alone. Here they get their new baseline, so a second save finds nothing to write.
        const QVariantMap now = formColumns();
        for (const QString& column : std::as_const(written))
            m_shownColumns.insert(column, now.value(column));
        m_shownNote = m_Note->toPlainText();
        m_shownSpecific = m_ProfileMRCA->isChecked();
        if (!m_ProfileMRCA->isChecked())
            m_shownColumns.insert(QStringLiteral("Short_Note"), m_shownNote);
        isDataChanged = false;
        UpdateRelativeList(RelativeRecord.get());
    } else if (RelativeRecord && !RelativeRecord->eof() &&
               RelativeRecord->boolean(QStringLiteral("Ahnentafel_is_Locked")) != isLocked) {
        // The tree's lock is set by the Ahnentafel tab without any field edit.
        if (!app().dbExecute(QStringLiteral("UPDATE Relatives SET Ahnentafel_is_Locked = ? WHERE Id = ?"),
                             {isLocked ? 1 : 0, RelativeId}))
            return false;
        // The record is read again so that the comparison above sees the new lock; with the old
        // record the same update would run at the next save.
        RelativeRecord = Globals::ToRelative(RelativeId);
        const QString lock = QStringLiteral("Ahnentafel_is_Locked");
        m_shownColumns.insert(lock, isLocked ? 1 : 0);
        if (RelativeRecord && !RelativeRecord->eof())
            m_storedColumns.insert(lock, RelativeRecord->value(lock));
    }
    // The links follow the record. If one fails, the record is already stored and its flag is
    // down, so a later try repeats only the links that are still pending.
    if (m_Links->FTChanged && !m_Links->SaveTreeLink(false))
        return false;
    if (m_Links->ProfileLinkChanged && !m_Links->SaveProfileLink(false))
        return false;
    return true;
}

// Pressing Save is itself the answer, so no question is asked.
void RelativeContainer::btnSave_MouseUp()
{
    CheckForChange(true);
}

// Fills the list with the names of codes 0, 1, 2 and so on until the name "None" ends it. Row and
// status code are therefore the same number, which the Status field relies on when it stores the
// row.
void RelativeContainer::btnStatusSelect_Open()
{
    // Emptying and filling the list moves its index, which must not be taken for the user choosing
    // a status.
    const QSignalBlocker quiet(m_btnStatusSelect);
    m_btnStatusSelect->RemoveAllRows();
    for (qint64 code = 0;; ++code) {
        const QString name = Globals::ToStatusName(code);
        if (name == QLatin1String("None"))
            break;
        m_btnStatusSelect->AddRow(name);
    }
    m_btnStatusSelect->setCurrentIndex(0);
}

void RelativeContainer::btnStatusSelect_Change()
{
    const int row = m_btnStatusSelect->ListIndex();
    // An empty list reports a negative row, and choosing the present status again is no change;
    // either would add a false history entry.
    if (row < 0 || row == LastStatus)
        return;
    // Has to come first: it reads LastStatus and the date field, and both are overwritten by the
    // next lines.
    SaveLastStatus();
    m_StatusDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    LastStatus = row;
    isDataChanged = true;
    m_Search->setFocus();
}

// Adds the outgoing status and its date to the research notes, below a dashed line. It must run
// before either value is replaced.
void RelativeContainer::SaveLastStatus()
{
    const QString previous = m_btnStatusSelect->itemText(static_cast<int>(LastStatus));
    m_RelativeResearch->AppendNotes(App::CRLF() + QStringLiteral("-----"));
    m_RelativeResearch->AppendNotes(App::CRLF() + QStringLiteral("Last Status:  ") + previous + QStringLiteral(" on ") +
                                    Globals::ToYYYYMMDD(m_StatusDate->text()));
}

// Takes over a new name decided elsewhere. The form is touched only if that relative is on show,
// while the copies in Matches are renewed for whichever relative it is. The row in Relatives is
// not written here.
void RelativeContainer::UpdateRelativeName(qint64 relativeId, const QString& name)
{
    if (relativeId == RelativeId) {
        m_RelativeName->setText(Globals::ToPrivitizedName(name));
        setFieldQuietly(m_Relative_Name, Globals::ToPrivitizedName(name));
        m_storedName = name;
        m_nameEdited = false;
        // Both baselines move to the new name, so neither a refresh nor a save takes it for a
        // difference.
        m_storedColumns.insert(QStringLiteral("Relative_Name"), name);
        m_shownColumns.insert(QStringLiteral("Relative_Name"), nameValue().trimmed());
    }
    app().dbExecute(QStringLiteral("UPDATE Matches SET Relative_Name = ? WHERE RelativeId = ?"), {name, relativeId});
}

// Sets a field without leaving a pending edit. The flag is restored afterwards and signals are not
// blocked, so whatever else listens to the field still hears of the new text.
void RelativeContainer::setFieldQuietly(CustomTextField* field, const QString& text)
{
    const bool changed = isDataChanged;
    field->setText(text);
    isDataChanged = changed;
}

// The combo box announces the new text like typed text, so with a relative on show this marks a
// change and the next save stores the group.
void RelativeContainer::UpdateFamilyGroup(const QString& groupName)
{
    m_FamilyGroup->setEditText(groupName);
}

void RelativeContainer::ClearRelativeForm()
{
    clearRecord(true);
}

// Empties the page. With withList false the search text and the list of relatives survive, so the
// user can go on from them when only the shown relative has vanished.
void RelativeContainer::clearRecord(bool withList)
{
    m_mrca->ClearMatchForm();
    if (withList)
        m_Search->clear();
    m_RelativeName->clear();
    for (CustomTextField* f : {m_Relative_Name, m_Contact, m_Phone, m_Sex, m_Paternal_Haplogroup, m_Maternal_Haplogroup})
        f->clear();
    m_Ethnicity->clear();
    m_Note->clear();
    m_storedName.clear();
    m_storedContact.clear();
    m_nameEdited = m_contactEdited = false;
    m_keys->removeRows(0, m_keys->rowCount());
    if (withList)
        clearRelativeList();
    m_merge->ResetMergeForm();
    m_FamilyLocations->clear();
    m_SurnameList->clear();
    m_ancestors->removeRows(0, m_ancestors->rowCount());
    m_Summary->clear();
    m_common->removeRows(0, m_common->rowCount());
    m_connections->removeRows(0, m_connections->rowCount());
    if (withList)
        m_ShowRelativeList->SetListIndex(0);
    m_FamilyGroup->setEditText(QString());
    m_UserDefined->clear();
    if (QAbstractItemModel* tree = m_ahnentafel->RelativeListBox()->model())
        tree->removeRows(0, tree->rowCount());
    m_Links->ClearLinkControl();
    // A baseline left from the old relative would be compared with the fields of no relative at
    // all.
    m_storedColumns.clear();
    m_shownColumns.clear();
    m_shownNote.clear();
    m_shownSpecific = false;
    // Stays last, since emptying the fields above runs their change handlers.
    isDataChanged = false;
}

// Takes the id out of the visited list and out of the option naming the last relative; other ids
// keep their order.
void RelativeContainer::dropFromHistory(qint64 relativeId)
{
    LastRelative.removeAll(relativeId);
    // Reopening the page must not reach for it again.
    if (app().Options && app().Options->LastRelativeId == relativeId)
        app().Options->LastRelativeId = -1;
}

// For a relative that no longer exists. The history loses it in any case, the page only if it is
// the one on show; the test for a negative id keeps the -1 of an empty page from matching.
void RelativeContainer::ForgetRelative(qint64 relativeId)
{
    dropFromHistory(relativeId);
    if (relativeId >= 0 && relativeId == RelativeId)
        showMissingRelative(relativeId);
}

// Puts the page into its state without a relative. The id comes by value on purpose: callers pass
// RelativeId itself, which is reset here before the old number is shown. That reset precedes the
// clearing, so emptied fields mark no change.
void RelativeContainer::showMissingRelative(qint64 relativeId)
{
    dropFromHistory(relativeId);
    // With no relative the guard, the field handlers and the notes panel write nothing.
    RelativeId = -1;
    RelativeRecord.reset();
    m_loadBroken = false;
    m_loadFailed = false;
    m_editProfile = -1;
    clearRecord(false);
    m_RelativeResearch->ClearNotes();
    clearFlags();
    m_btnDeleteRelative->setEnabled(false);
    m_RelativeKey->setText(QString::number(relativeId));
    m_RelativeName->setText(QStringLiteral("Relative not found"));
}

// False has two meanings. If the query failed, the page keeps the relative and its pending edits;
// if the row is gone, the page has let go of the relative and the user has been told.
bool RelativeContainer::shownRelativeStillStored()
{
    if (RelativeId < 0)
        return false;
    const QueryResult found = app().Query(QStringLiteral("SELECT Id FROM Relatives WHERE Id = ?"), {RelativeId});
    if (found.failed())
        return false;
    if (found.hasRows())
        return true;
    // Read before showMissingRelative replaces the label with its own text. A label that is empty
    // gives way to the id, as in "Relative 12".
    QString name = m_RelativeName->text();
    if (name.isEmpty())
        name = QStringLiteral("Relative ") + QString::number(RelativeId);
    const QString text = name + QStringLiteral(" not saved: the relative is no longer in the database");
    showMissingRelative(RelativeId);
    setStatus(text);
    Globals::ShowMsg(this, text, QString());
    return false;
}

// --- keys and record commands ---

void RelativeContainer::LoadRelativeKeys(qint64 relativeId)
{
    // Builds rows of source name, source number and key. The key's database id sits on the first
    // cell and the match name in the key's tooltip, where the menu commands look for them. The
    // list is emptied first, so it is also empty after a read without a result.
    m_keys->removeRows(0, m_keys->rowCount());
    const auto rows = app().GetData(QStringLiteral("Select * From MatchKeys Where RelativeId = ?"), {relativeId});
    if (!rows)
        return;
    for (; !rows->eof(); rows->next()) {
        const qint64 source = rows->integer(QStringLiteral("MatchSource"));
        auto* name = new QStandardItem(Globals::ToMatchSource(source, true));
        name->setData(rows->integer(QStringLiteral("Id")), Globals::RowTagRole);
        name->setData(name->text().toCaseFolded(), SortKeyRole);
        auto* code = new QStandardItem(QString::number(source));
        // Key and match name pass through the privacy display, so the copy commands, which take
        // their text from this list, copy what is shown here.
        auto* key = new QStandardItem(Globals::ToPrivitizedName(rows->text(QStringLiteral("MatchKey"))));
        QFont font = key->font();
        font.setBold(rows->boolean(QStringLiteral("isPrimaryKey")));
        key->setFont(font);
        key->setToolTip(Globals::ToPrivitizedName(rows->text(QStringLiteral("MatchName"))));
        for (QStandardItem* item : {name, code, key})
            item->setEditable(false);
        m_keys->appendRow({name, code, key});
        Yield::maybe();
    }
    m_keys->sort(0, Qt::AscendingOrder);
    // ScrollToKey is a row number from before the reload, so it is checked against the new count.
    // After the last of three keys is deleted, row 2 no longer exists and no scrolling is done.
    if (ScrollToKey >= 0 && ScrollToKey < m_keys->rowCount())
        m_SourceList->scrollTo(m_keys->index(static_cast<int>(ScrollToKey), 0), QAbstractItemView::PositionAtTop);
}

bool RelativeContainer::SourceList_ConstructContextualMenu(int rowUnderPointer, QStringList* items) const
{
    items->clear();
    const QModelIndexList selected = m_SourceList->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return false;
    // A click below the rows answers true with an empty list, which differs from the false given
    // when no key is selected.
    if (rowUnderPointer < 0 || rowUnderPointer >= m_keys->rowCount())
        return true;
    *items = {QStringLiteral("Copy Key to Clipboard"),
              QStringLiteral("Copy Match Name to Clipboard"),
              QStringLiteral("Copy All Keys to Clipboard"),
              QStringLiteral("-"),
              QStringLiteral("Delete Source Key"),
              QStringLiteral("-"),
              QStringLiteral("Toggle as Primary Key"),
              QStringLiteral("-"),
              QStringLiteral("Extract Segment Data for this Relative")};
    return true;
}

// Works on the first selected row, not on the row under the pointer. False means that nothing was
// selected or that the key's row is no longer stored; a No to the question and a failed query both
// answer true.
bool RelativeContainer::SourceList_ContextualMenuAction(const QString& item)
{
    const QModelIndexList selected = m_SourceList->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return false;
    const int row = selected.first().row();
    const qint64 keyId = m_keys->index(row, 0).data(Globals::RowTagRole).toLongLong();
    // Remembered so that the reload after a delete or toggle can bring the list back to the same
    // place.
    ScrollToKey = row;
    const QString key = m_keys->index(row, 2).data().toString();
    App& a = app();
    if (item == QLatin1String("Copy Key to Clipboard")) {
        Globals::ToClipboard(key);
    } else if (item == QLatin1String("Copy Match Name to Clipboard")) {
        Globals::ToClipboard(m_keys->index(row, 2).data(Qt::ToolTipRole).toString());
    } else if (item == QLatin1String("Copy All Keys to Clipboard")) {
        QString text = m_RelativeName->text() + QStringLiteral(" keys") + App::CRLF();
        for (int r = 0; r < m_keys->rowCount(); ++r)
            text += m_keys->index(r, 0).data().toString() + QLatin1Char(' ') + m_keys->index(r, 2).data().toString() +
                    App::CRLF();
        Globals::ToClipboard(text);
    } else if (item == QLatin1String("Delete Source Key") || item == QLatin1String("Toggle as Primary Key")) {
        const bool remove = item == QLatin1String("Delete Source Key");
        if (remove && !Globals::YesNo(this, QStringLiteral("Delete Source Key?"),
                                      QStringLiteral("Delete ") + key + QStringLiteral(" as a source key for this relative?"),
                                      QStringLiteral("Existing DNA Match Segments will be retained but on import a new "
                                                     "relative record will be assigned for this key.")))
            return true;
        // The toggle turns round the value stored now, not the bold type on show. Only this key's
        // row is written, so marking one key as primary does not unmark another.
        const QueryResult found = a.Query(QStringLiteral("Select * from MatchKeys where Id = ?"), {keyId});
        if (found.failed())
            return true;
        if (!found.hasRows())
            return false;
        // A failed write is reported by the database layer and leaves the list as it was.
        const bool written =
            remove ? a.dbExecute(QStringLiteral("Delete from MatchKeys where Id = ?"), {keyId})
                   : a.dbExecute(QStringLiteral("UPDATE MatchKeys SET isPrimaryKey = ? WHERE Id = ?"),
                                 {found.rows->boolean(QStringLiteral("isPrimaryKey")) ? 0 : 1, keyId});
        if (written)
            LoadRelativeKeys(RelativeId);
    } else if (item == QLatin1String("Extract Segment Data for this Relative")) {
        ExportSegments(row);
    }
    return true;
}

// Deletes the shown relative after a question and then empties the page with its list. A relative
// tied to a profile is refused before the user is asked, and pending edits are not saved first, as
// their record goes.
void RelativeContainer::btnDeleteRelative_MouseUp()
{
    if (RelativeId == -1)
        return;
    if (Globals::IsProfileRelative(RelativeId, true))
        return;
    const QString name = m_RelativeName->text();
    if (!Globals::YesNo(this, QStringLiteral("Delete Relative?"),
                        QStringLiteral("Delete ") + name + QStringLiteral(" and all associated data from the database?"),
                        QStringLiteral("This will permanently remove DNA match segments, ICWs and Triangulations for "
                                       "this relative as well.")))
        return;
    // A failed delete is reported and changes nothing, so the page keeps the relative.
    const qint64 deleted = RelativeId;
    if (!Globals::DeleteRelative(deleted))
        return;
    // The segment grid may list its segments.
    if (MainWindowSeam* main = app().mainSeam())
        main->storedRowsDeleted();
    // Reset before the message and the clearing, so nothing that runs meanwhile can count as an
    // edit of the deleted relative.
    RelativeId = -1;
    m_btnDeleteRelative->setEnabled(false);
    Globals::ShowMsg(this, name + QStringLiteral(" records deleted"), QString());
    ClearRelativeForm();
    // Neither the history nor the notes panel keeps anything of it.
    dropFromHistory(deleted);
    m_RelativeResearch->ClearNotes();
    m_RelativeKey->clear();
    isDataChanged = false;
}

// Pending edits are saved without a question before the window for a new relative opens, and an
// earlier such window is shut first, so there is one at a time.
void RelativeContainer::btnAdd_MouseUp()
{
    CheckForChange(true);
    App& a = app();
    if (a.AddRelativeWindow)
        Globals::ShutDown(a.AddRelativeWindow);
    auto* window = new NewRelativeAdd();
    a.AddRelativeWindow = window;
    // The window gets the id as text; with no relative on show that is "-1".
    window->RelativeId()->setText(QString::number(RelativeId));
    window->RelativeName()->setText(m_RelativeName->text());
    Globals::ShowWindow(window);
    // This relies on ShowWindow returning only when the window is finished with. The shared
    // pointer is cleared before the window goes, and deleteLater lets its remaining events run
    // out.
    a.AddRelativeWindow = nullptr;
    window->deleteLater();
}

// Answers true for the return key alone; the work for that key is done on its release, in
// SurnameList_KeyUp.
bool RelativeContainer::SurnameList_KeyDown(const QString& key)
{
    return key == App::CR();
}

void RelativeContainer::SurnameList_KeyUp(const QString& key)
{
    if (key == App::Quotes() && m_SurnameList->toPlainText().contains(QLatin1Char('"'))) {
        // setPlainText puts the cursor at the start, so it is moved to the end for the user to go
        // on typing.
        m_SurnameList->setPlainText(Globals::NoDoubleQuote(m_SurnameList->toPlainText()));
        m_SurnameList->moveCursor(QTextCursor::End);
    }
    if (key == App::CR())
        LoadCommonSurnames(m_SurnameList->toPlainText(), true, true);
}

// --- field rules and menus ---

// With no relative shown an edit belongs to no record, so it marks nothing.

void RelativeContainer::Paternal_Haplogroup_TextChange()
{
    // Despite its name this serves all the watched fields except the two name fields, which go
    // through Contact_TextChange.
    if (app().AppLoaded && RelativeId >= 0)
        isDataChanged = true;
}

// Serves the name and the contact. While privacy is on, a changed text may be just a disguise
// being shown, so it marks nothing here; the textEdited connection catches real edits.
void RelativeContainer::Contact_TextChange()
{
    if (!privacyOn() && RelativeId >= 0)
        isDataChanged = true;
}

// A change of the text marks the relative changed (currentTextChanged); a key that changed
// nothing, as the release of the Tab that brought the focus here, does not.
void RelativeContainer::FamilyGroup_KeyUp(const QString& key)
{
    if (key == App::Quotes())
        m_FamilyGroup->setEditText(Globals::NoDoubleQuote(m_FamilyGroup->currentText()));
}

// Offers only what FieldMenuAction can carry out for the field, with "-" as a separator. A field
// without commands gets an empty list, and the MRCA command needs a group name to look up.
QStringList RelativeContainer::FieldMenu(const QWidget* field) const
{
    const QStringList shortMenu{QStringLiteral("Search"), QStringLiteral("-"), QStringLiteral("Copy"),
                                QStringLiteral("Paste")};
    if (field == m_Relative_Name || field == m_Contact)
        return shortMenu + QStringList{QStringLiteral("-"), QStringLiteral("Append"), QStringLiteral("-"),
                                       QStringLiteral("Title Case")};
    if (field == m_Paternal_Haplogroup || field == m_Maternal_Haplogroup || field == m_UserDefined)
        return shortMenu;
    if (field == m_FamilyGroup) {
        QStringList items{QStringLiteral("Search")};
        if (!m_FamilyGroup->currentText().trimmed().isEmpty())
            items << QStringLiteral("-") << QStringLiteral("Add MRCA to MRCA Note");
        return items;
    }
    return {};
}

// Carries out a FieldMenu command. The answer is true for all of them but the MRCA command, which
// answers whether the group was found.
bool RelativeContainer::FieldMenuAction(QWidget* field, const QString& item)
{
    const bool isName = field == m_Relative_Name;
    const bool isContact = field == m_Contact;
    // The group is a combo box, so its inner line edit takes the commands. A field that is no line
    // edit ends the method here.
    QLineEdit* edit = field == m_FamilyGroup ? m_FamilyGroup->lineEdit() : qobject_cast<QLineEdit*>(field);
    if (!edit)
        return true;
    QString column;
    if (isName)
        column = QStringLiteral("Relative_Name");
    else if (isContact)
        column = QStringLiteral("Contact_Name");
    else if (field == m_Paternal_Haplogroup)
        column = QStringLiteral("Paternal_Haplogroup");
    else if (field == m_Maternal_Haplogroup)
        column = QStringLiteral("Maternal_Haplogroup");
    else if (field == m_UserDefined)
        column = QStringLiteral("UserDefined");
    else
        column = QStringLiteral("FamilyGroup");
    // While privacy is on the name fields show a disguise: the commands work on the
    // stored text and show the result disguised again.
    const bool disguised = privacyOn() && (isName || isContact) && !(isName ? m_nameEdited : m_contactEdited);
    QString* stored = isName ? &m_storedName : isContact ? &m_storedContact : nullptr;
    if (item == QLatin1String("Search")) {
        // Searching takes the real name even while a disguise is shown, whereas Copy below hands
        // out the text as shown.
        const QString text = isName ? nameValue() : isContact ? contactValue() : edit->text();
        SearchSelection(column, text);
    } else if (item == QLatin1String("Copy")) {
        Globals::ToClipboard(edit->text());
    } else if (item == QLatin1String("Paste")) {
        edit->paste();
        if (isName)
            m_nameEdited = true;
        else if (isContact)
            m_contactEdited = true;
    } else if (item == QLatin1String("Append") || item == QLatin1String("Title Case")) {
        const bool append = item == QLatin1String("Append");
        const QString clip = clipboardText();
        // An empty clipboard must not add the joining blank. Otherwise "Ann" with "Lee" on the
        // clipboard becomes "Ann Lee".
        if (append && clip.isEmpty())
            return true;
        // stored is valid here, since disguised is true only for the name and the contact. The
        // change handler ignores the new text while privacy is on, so the change is marked by
        // hand.
        if (disguised) {
            *stored = append ? *stored + QLatin1Char(' ') + clip : Globals::ToTitleCase(*stored);
            edit->setText(Globals::ToPrivitizedName(*stored));
            isDataChanged = true;
        } else {
            edit->setText(append ? edit->text() + QLatin1Char(' ') + clip : Globals::ToTitleCase(edit->text()));
            if (isName)
                m_nameEdited = true;
            else if (isContact)
                m_contactEdited = true;
        }
    } else if (item == QLatin1String("Add MRCA to MRCA Note")) {
        bool found = false;
        addMRCAToNote(&found);
        return found;
    }
    return true;
}

void RelativeContainer::addMRCAToNote(bool* found)
{
    *found = false;
    // found stays false when there is no profile, no relative or no such group, and in those cases
    // nothing is changed.
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1 || RelativeId < 0)
        return;
    const QString group = m_FamilyGroup->currentText();
    const auto child = app().GetData(QStringLiteral("Select * from ProfileAhnentafel where ProfileId = ? and "
                                                    "Lower(GrpName) = ?"),
                                     {profile, group.toLower()});
    if (!child)
        return;
    *found = true;
    Globals::SetRTPField(RelativeId, QStringLiteral("Side"),
                         child->boolean(QStringLiteral("isPaternal")) ? QStringLiteral("P") : QStringLiteral("M"));
    // Ahnentafel numbering puts the father of person n at 2n and the mother at 2n + 1. A group at
    // 5 names the couple 10 and 11, joined by " m. ".
    const qint64 seq = child->integer(QStringLiteral("Seq"));
    QString couple = Globals::ReformatName(Globals::ReturnAncestorName(2 * seq)) + QStringLiteral(" m. ") +
                     Globals::ReformatName(Globals::ReturnAncestorName(2 * seq + 1));
    // The tree's column 7 is compared with the group, ignoring case, and the first match adds the
    // text of column 1 after " thru ". Without a match the couple stands alone.
    if (const QAbstractItemModel* tree = m_ahnentafel->RelativeListBox()->model()) {
        for (int row = 0; row < tree->rowCount(); ++row) {
            if (tree->index(row, 7).data().toString().compare(group, Qt::CaseInsensitive) == 0) {
                couple += QStringLiteral(" thru ") + tree->index(row, 1).data().toString();
                break;
            }
        }
    }
    // The couple goes on a new line below an existing note. It enters through the note field, so
    // it is a pending edit until the next save.
    const QString note = m_Note->toPlainText();
    m_Note->setPlainText(note.isEmpty() ? couple : note + QLatin1Char('\n') + couple);
}

// Clearing the box brings back the shared note of the record last read. Ticking it keeps the text,
// which becomes the start of the profile's own note. The change is marked by hand because the
// state of the box is stored even if the text stays the same.
void RelativeContainer::ProfileMRCA_MouseUp()
{
    isDataChanged = true;
    if (!m_ProfileMRCA->isChecked())
        m_Note->setPlainText(RelativeRecord && !RelativeRecord->eof() ? RelativeRecord->text(QStringLiteral("Short_Note"))
                                                                      : QString());
    m_btnSave->setEnabled(true);
}

// Keeps the same relative on show under the new profile. Only the note, the relationship details
// and the links are loaded again for it; the remaining fields are refreshed where the stored value
// moved.
void RelativeContainer::OnProfileChange()
{
    if (!app().AppLoaded || RelativeId < 0)
        return;
    // Comes before anything is replaced: the note still belongs to the old profile, which
    // m_editProfile names until further down.
    CheckForChange(false);
    if (RelativeId < 0)
        return;
    DbError failure;
    auto record = Globals::ToRelative(RelativeId, &failure);
    if (!record) {
        // A relative removed meanwhile is not kept on show under the new profile.
        if (!failure.failed())
            showMissingRelative(RelativeId);
        return;
    }
    RelativeRecord = std::move(record);
    const qint64 profile = Globals::CurrentProfileId();
    QString note = Globals::GetProfileMRCANote(profile, RelativeId);
    const bool specific = Globals::StartsWith(note, QStringLiteral("~"));
    if (specific)
        note.remove(0, 1);
    m_Note->setPlainText(note);
    m_ProfileMRCA->setChecked(specific);
    LoadRelativeToProfileData();
    m_Links->LoadRelativeLinks(RelativeId, RelativeRecord->boolean(QStringLiteral("ConvertedLinks")));
    // A failed read has been reported already. Left set, the flag would make the next
    // LoadRelativeRecord take its own load for a failed one.
    m_loadFailed = false;
    m_editProfile = profile;
    // The note is the new profile's; the other fields show what is stored now.
    m_shownNote = m_Note->toPlainText();
    m_shownSpecific = specific;
    // Mirrors what formColumns gives: Short_Note is absent while the profile's own note is shown,
    // so clearing the box later counts as a change.
    if (specific)
        m_shownColumns.remove(QStringLiteral("Short_Note"));
    else
        m_shownColumns.insert(QStringLiteral("Short_Note"), m_shownNote);
    // Needs the note's baseline set first, because it compares the form with m_shownColumns to
    // tell edits from untouched fields.
    RefreshStoredFields();
    isDataChanged = false;
}

// Refills the group list from GroupNames, sorted without regard to case, while the text of the
// shown relative stays even if it is not among the names.
void RelativeContainer::LoadGroupNames()
{
    // The shown relative keeps its group text through the refill.
    const QString shown = m_FamilyGroup->currentText();
    const bool changed = isDataChanged;
    {
        // Clearing the box also wipes its text. With signals on, that would reach the change
        // handler as if the user had emptied the group.
        const QSignalBlocker quiet(m_FamilyGroup);
        m_FamilyGroup->clear();
        m_FamilyGroup->setCurrentIndex(-1);
    }
    const auto rows = app().GetData(QStringLiteral("SELECT GroupName FROM GroupNames"));
    // Without a result the list stays empty, but the relative's own text is put back, so its group
    // does not look erased.
    if (!rows) {
        const QSignalBlocker quiet(m_FamilyGroup);
        m_FamilyGroup->setEditText(shown);
        isDataChanged = changed;
        return;
    }
    QStringList names;
    for (; !rows->eof(); rows->next()) {
        names << rows->text(QStringLiteral("GroupName"));
        Yield::maybe();
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    {
        const QSignalBlocker quiet(m_FamilyGroup);
        m_FamilyGroup->addItems(names);
        // Adding items to an empty combo box selects the first of them, so the selection is taken
        // away before the relative's text is restored.
        m_FamilyGroup->setCurrentIndex(-1);
        m_FamilyGroup->setEditText(shown);
    }
    isDataChanged = false;
}
