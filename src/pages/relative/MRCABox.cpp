// The MRCA box of the DNA comparison tab: the ancestors and groups it offers, showing a
// segment in it, the side buttons, and saving it with the group's register row.
#include "pages/relative/MRCAContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segments/MainReach.h"
#include "pages/segments/MatchListBox.h"
#include "rules/Ancestors.h"
#include "rules/Groups.h"
#include "rules/StandardSurnames.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/RowStream.h"
#include "shared/RowWriter.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"
#include "ui/WindowRules.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Moves one DNA segment between its Matches row and the widgets of the box. LoadMRCABox reads the
// row, has the profile's pedigree split into mlist and plist, lets the side action fill the two
// ancestor boxes from them, and then lets FindGroup select in those boxes, so that order matters.
// Saving reads the widgets back, updates the row, then the group register, and reloads the list.
// SelectedMatch, MatchProfileId and SideSet tell what is loaded. The untouched flags tell whether
// an ancestor box still stands as the segment was shown, and any refill of the boxes clears them.
const QString kMalePrompt = QStringLiteral("Select Male MRCA");
const QString kFemalePrompt = QStringLiteral("Select Female MRCA");

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The first row of the box whose text equals the text (letter case ignored); -1 for none.
int findRow(const QComboBox* box, const QString& text, int from = 0)
{
    for (int i = from; i < box->count(); ++i)
        if (sameText(box->itemText(i), text))
            return i;
    return -1;
}

// The value of column i as the query layer's row sets hold it, given the column's SQLite
// type name.
QVariant storedValue(const StreamRow& r, int i, QByteArrayView type)
{
    if (type == "integer")
        return QVariant::fromValue<qint64>(r.integer(i));
    if (type == "real")
        return r.real(i);
    if (type == "text")
        return r.text(i);
    // The bytes are copied here, so the value stays valid after the stream has moved to the next
    // row.
    if (type == "blob")
        return QByteArray(r.utf8(i).data(), r.utf8(i).size());
    // A NULL column has the type name "null", which matches no branch above and gives an invalid
    // QVariant.
    return {};
}

} // namespace

// --- pedigree, ancestors and groups ---

// Qt hands the focus to a hidden field too, and the keys typed next would go into a field
// nobody sees: the note takes it only while the DNA comparison shows it. A relative opened
// from a list loads while its page is still hidden and keeps the focus its page gives.
void MRCAContainer::focusNote()
{
    if (m_MatchNote->isVisible())
        m_MatchNote->setFocus();
}

// Fills mlist and plist with the pedigree of the profile. It does not touch the entries of the
// ancestor boxes; a side action has to run afterwards to offer the new names.
void MRCAContainer::LoadAncestorList(qint64 profileId)
{
    // Only the columns the choices need, each read as a row set would read it: the
    // pedigree is reloaded after every change to it, and a heavy one has 10,000 entries.
    enum { qId, qName, qGeneration, qGroup, qSex, qMaternal, qPaternal, qColumns };
    QVector<AncestorList> read;
    const qint64 n = Globals::StreamRows(
        QStringLiteral("SELECT Id, Name, Generation, GrpName, Sex, isMaternal, isPaternal, typeof(Id), typeof(Name), "
                       "typeof(Generation), typeof(GrpName), typeof(Sex), typeof(isMaternal), typeof(isPaternal) "
                       "FROM ProfileAhnentafel Where ProfileId = ? Order By Name"),
        {profileId}, [&](const StreamRow& r) {
            // The typeof columns follow the value columns in the same order, so the type of column
            // i stands at qColumns + i: Name is column 1 and its type column 8. A column added to
            // the enum must be added to both halves of the SELECT.
            const auto value = [&](int i) { return storedValue(r, i, r.utf8(qColumns + i)); };
            // A root imported with neither flag counts as the father's side.
            QString side = QStringLiteral("P");
            // Maternal alone gives "M", both flags give "B", and paternal alone or neither flag
            // leaves "P".
            if (RowSet::booleanOf(value(qMaternal)))
                side = RowSet::booleanOf(value(qPaternal)) ? QStringLiteral("B") : QStringLiteral("M");
            read.append(AncestorList(RowSet::integerOf(value(qId)), RowSet::textOf(value(qName)),
                                     RowSet::integerOf(value(qGeneration)), side, RowSet::textOf(value(qGroup)),
                                     RowSet::textOf(value(qSex))));
        });
    // Without rows both lists are emptied, so that the ancestors of the profile read before are
    // not offered for this one.
    if (n <= 0) {
        mlist.clear();
        plist.clear();
        return;
    }
    Ancestors = std::move(read);
    mlist.clear();
    plist.clear();
    m_MaternalMRCA->setEnabled(true);
    m_PaternalMRCA->setEnabled(true);
    m_GroupName->setEnabled(true);
    for (const AncestorList& a : std::as_const(Ancestors)) {
        // An entry of side "B" goes into both lists, so either side button offers it.
        if (a.Side == QLatin1String("M") || a.Side == QLatin1String("B"))
            mlist.append(a);
        if (a.Side == QLatin1String("P") || a.Side == QLatin1String("B"))
            plist.append(a);
    }
    Ancestors.clear();
    focusNote();
}

// Rereads the pedigree after a change and refills the boxes without losing the user's choices: the
// picks are noted first, the side action rebuilds the boxes, and the picks are then found again by
// their text.
void MRCAContainer::PedigreeChanged(qint64 profileId)
{
    // The box serves the segment on show, so the profile of its row takes precedence over the one
    // passed in. The argument counts when no row is selected or its cell holds no number.
    if (SelectedMatch >= 0 && SelectedMatch < m_MatchList->RowCount()) {
        bool ok = false;
        const qint64 shown = m_MatchList->Cell(static_cast<int>(SelectedMatch), ColProfileId).toLongLong(&ok);
        if (ok)
            profileId = shown;
    }
    // With -1 here the next LoadMRCABox reads the pedigree again, and with an empty SideSet the P
    // and M actions below do not return early.
    MatchProfileId = -1;
    SideSet.clear();
    LoadAncestorList(profileId);
    if (SelectedMatch < 0 || SelectedMatch >= m_MatchList->RowCount())
        return;
    // The segment on show offers the new pedigree at once: a click on the side already
    // chosen does nothing, so it would keep the old choices. What the user picked stays.
    void (MRCAContainer::*refill)() = m_btnP->isChecked()      ? &MRCAContainer::btnP_Action
                                      : m_btnM->isChecked()    ? &MRCAContainer::btnM_Action
                                      : m_btnBoth->isChecked() ? &MRCAContainer::btnBoth_Action
                                                               : nullptr;
    // For IBS, unknown or no side at all the boxes offer no choices from the pedigree, so there is
    // nothing to refill.
    if (!refill)
        return;
    // An untouched box may stand on the prompt because the old pedigree lacked the stored name, so
    // the name itself is taken and can be found in the new one. In a box the user changed, the
    // prompt means that no ancestor is wanted.
    const auto picked = [](const QComboBox* box, bool untouched, const QString& stored) {
        if (untouched)
            return stored;
        return box->currentIndex() > 0 ? box->currentText() : QString();
    };
    // Copied because the refill clears both flags; they are put back at the end, so that a later
    // save still keeps the stored names of a box the user left alone.
    const bool paternalUntouched = m_paternalUntouched, maternalUntouched = m_maternalUntouched;
    const QString paternal = picked(m_PaternalMRCA, paternalUntouched, pMRCA);
    const QString maternal = picked(m_MaternalMRCA, maternalUntouched, mMRCA);
    (this->*refill)();
    // The whole text is compared, generation included: "Smith, John (5)" is not found again when
    // the new pedigree offers "Smith, John (6)", and the box then stays on its prompt.
    for (const auto& [box, name] : {std::pair{m_PaternalMRCA, paternal}, std::pair{m_MaternalMRCA, maternal}}) {
        const int entry = name.isEmpty() ? -1 : findRow(box, name);
        if (entry >= 0)
            box->setCurrentIndex(entry);
    }
    m_paternalUntouched = paternalUntouched;
    m_maternalUntouched = maternalUntouched;
}

// Row 0 holds the prompt and means that nothing is chosen, which is why the code that reads these
// boxes tests for an index above 0.
void MRCAContainer::ResetMRCABox(QComboBox* box, const QString& prompt)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(prompt);
    box->setCurrentIndex(0);
}

void MRCAContainer::ClearAncestors()
{
    ResetMRCABox(m_PaternalMRCA, kMalePrompt);
    ResetMRCABox(m_MaternalMRCA, kFemalePrompt);
    // An emptied box now counts as a decision for no ancestor, so a save writes an empty name.
    // LoadMRCABox sets the flags again after it has run the side action.
    m_paternalUntouched = m_maternalUntouched = false;
    // SelectedMatch stays: the box still shows its segment and refreshes for it.
    SideSet.clear();
}

// Rebuilds both boxes from one or two lists. The sex of the ancestor picks the box, not the side:
// the list of the father's side puts its women into the maternal box. Entries with a sex other
// than F or M are left out.
void MRCAContainer::AddAncestorsToList(const QVector<AncestorList>& first, const QVector<AncestorList>* second)
{
    ResetMRCABox(m_PaternalMRCA, kMalePrompt);
    m_PaternalMRCA->setEnabled(true);
    ResetMRCABox(m_MaternalMRCA, kFemalePrompt);
    m_MaternalMRCA->setEnabled(true);
    m_paternalUntouched = m_maternalUntouched = false;
    // The blockers inside ResetMRCABox ended with its return, so the additions and removals below
    // need their own to stay silent.
    const QSignalBlocker quietP(m_PaternalMRCA);
    const QSignalBlocker quietM(m_MaternalMRCA);
    const auto add = [this](const QVector<AncestorList>& list) {
        for (const AncestorList& a : list) {
            QComboBox* box = nullptr;
            if (sameText(a.Sex, QStringLiteral("F")))
                box = m_MaternalMRCA;
            else if (sameText(a.Sex, QStringLiteral("M")))
                box = m_PaternalMRCA;
            // The row reads like "Smith, John (5)", and its data holds the pedigree id. GetGenNum
            // later takes the generation from the text, and SaveGroupSurnames finds the surnames
            // by the id.
            if (box)
                box->addItem(a.Name + QStringLiteral(" (") + QString::number(a.Generation) + QLatin1Char(')'), a.Id);
        }
    };
    add(first);
    if (second)
        add(*second);
    for (QComboBox* box : {m_PaternalMRCA, m_MaternalMRCA}) {
        // Equal neighbours are merged from the end, so that a removal does not shift rows still to
        // be visited. Row 1 is not compared with the prompt in row 0.
        for (int i = box->count() - 1; i >= 1; --i)
            if (i - 1 >= 1 && sameText(box->itemText(i), box->itemText(i - 1)))
                box->removeItem(i);
        box->setCurrentIndex(0);
    }
}

// Selects the group and ancestors of the segment in boxes that must already be filled for its
// side. pMRCA and mMRCA receive the stored names when the group is among the offered ones and stay
// empty otherwise.
void MRCAContainer::FindGroup(const RowSet& segment)
{
    pMRCA.clear();
    mMRCA.clear();
    m_GroupName->setCurrentIndex(-1);
    const QString grp = segment.text(QStringLiteral("Grp"));
    if (grp.isEmpty()) {
        m_GroupName->setEditText(QString());
        return;
    }
    const int row = findRow(m_GroupName, grp);
    if (row >= 0) {
        m_GroupName->setCurrentIndex(row);
        pMRCA = segment.text(QStringLiteral("Paternal_MRCA"));
        mMRCA = segment.text(QStringLiteral("Maternal_MRCA"));
    }
    // The stored group stays in the box even without a register row, so that a save does
    // not blank it.
    m_GroupName->setEditText(grp);
    for (const auto& [box, name] : {std::pair{m_PaternalMRCA, pMRCA}, std::pair{m_MaternalMRCA, mMRCA}}) {
        if (name.isEmpty()) {
            box->setCurrentIndex(0);
            continue;
        }
        // A name that is not offered leaves the box where it stands; LoadMRCABox has put it on the
        // prompt and keeps the stored text for the save.
        const int entry = findRow(box, name);
        if (entry >= 0)
            box->setCurrentIndex(entry);
    }
}

// Reads the generation from the first parentheses of an entry: "Smith, John (5)" gives 5 and
// "(5.7)" gives 5. Text without any parenthesis gives 30; a closing one alone, or parentheses that
// do not begin with a number, give 0.
qint64 MRCAContainer::GetGenNum(const QString& entry)
{
    const int open = entry.indexOf(QLatin1Char('('));
    if (open < 0 && !entry.contains(QLatin1Char(')')))
        return 30;
    if (open < 0)
        return 0;
    QString inside = entry.mid(open + 1);
    const int stop = inside.indexOf(QRegularExpression(QStringLiteral("[()]")));
    if (stop >= 0)
        inside = inside.left(stop);
    inside = inside.trimmed();
    // The number the text in parentheses begins with, its fraction dropped.
    int digits = 0;
    if (digits < inside.size() && (inside.at(0) == QLatin1Char('-') || inside.at(0) == QLatin1Char('+')))
        ++digits;
    while (digits < inside.size() && inside.at(digits).isDigit())
        ++digits;
    // A lone sign, no digits or a number too large for 64 bits fails to convert and gives 0.
    bool ok = false;
    const qint64 n = inside.left(digits).toLongLong(&ok);
    return ok ? n : 0;
}

void MRCAContainer::LoadGroupNames()
{
    // A typed or shown group outlives the refill of the offered names.
    const QString shown = m_GroupName->currentText();
    const QSignalBlocker quiet(m_GroupName);
    m_GroupName->clear();
    m_GroupName->setCurrentIndex(-1);
    const QueryResult found = app().Query(QStringLiteral("SELECT GroupName FROM GroupNames"));
    if (found.hasRows()) {
        QStringList names;
        for (RowSet& r = *found.rows; !r.eof(); r.next())
            names << r.text(QStringLiteral("GroupName"));
        // Compares character codes, so capitals come before small letters: "Zeller" stands before
        // "adams".
        std::sort(names.begin(), names.end());
        m_GroupName->addItems(names);
        m_GroupName->setCurrentIndex(-1);
        focusNote();
    }
    // Comes last and also runs when no names were read, because clearing and refilling the box
    // changes its edit text.
    m_GroupName->setEditText(shown);
}

// Gives the form in which a group name is stored. Saving, the register and the bulk marking all
// pass through here, so that the Grp column and GroupNames hold the same text. Commas are dropped
// without a replacement: "Smith,Jones " becomes "SmithJones".
QString MRCAContainer::GroupKey(const QString& typed)
{
    return Globals::NoQuote(typed).remove(QLatin1Char(',')).trimmed();
}

void MRCAContainer::GroupName_KeyUp(QComboBox* box, const QString& key)
{
    WindowRules::DoubleQuoteKeyUp(box, key);
}

// --- showing a segment ---

void MRCAContainer::LoadMRCABox()
{
    if (SelectedMatch < 0 || SelectedMatch >= m_MatchList->RowCount())
        return;
    const int row = static_cast<int>(SelectedMatch);
    // The row tag is the id of the Matches row. When that row cannot be read, the box keeps what
    // it shows.
    const std::unique_ptr<RowSet> segment = Globals::GetMatch(m_MatchList->RowTag(row).toLongLong());
    if (!segment || segment->eof())
        return;
    // Set after the last early return, so each path that shows the wait pointer also reaches the
    // line that ends it.
    app().SetPointer(App::Pointer::Wait);
    const RowSet& s = *segment;
    const auto cell = [&](int c) { return m_MatchList->Cell(row, c); };
    // DeleteSegment builds its question from this text by replacing the word "Matches", so a
    // change of the wording shows there too.
    m_DNAComparison->setText(QStringLiteral("Matches ") + cell(ColProfile) + QStringLiteral(" on Chr ") +
                             cell(ColChr) + QStringLiteral(" from ") + cell(ColStart) + QStringLiteral(" to ") +
                             cell(ColEnd) + QStringLiteral(" (") + cell(ColCMs) + QStringLiteral(" cMs ") +
                             QString::number(s.integer(QStringLiteral("SNPs"))) + QStringLiteral(" SNPs)"));
    const qint64 profile = s.integer(QStringLiteral("ProfileId"));
    // Segments of the same profile share one reading of the pedigree. For another profile SideSet
    // must be emptied: going from a "P" segment to another "P" segment would otherwise keep the
    // names of the former profile.
    if (MatchProfileId != profile) {
        LoadAncestorList(profile);
        MatchProfileId = profile;
        SideSet.clear();
    }
    m_MatchNote->setText(s.text(QStringLiteral("Notes")));
    m_Hidden->setChecked(s.boolean(QStringLiteral("isHidden")));
    // Nothing of the segment shown before stays chosen for this one.
    m_PaternalMRCA->setCurrentIndex(0);
    m_MaternalMRCA->setCurrentIndex(0);
    // Must run before FindGroup, which can select just the ancestors that the side action has put
    // into the boxes.
    SelectSide(s.text(QStringLiteral("Side")));
    FindGroup(s);
    // Taken from the row and not from pMRCA and mMRCA, which FindGroup leaves empty for a group
    // that is not offered.
    m_storedPaternal = s.text(QStringLiteral("Paternal_MRCA"));
    m_storedMaternal = s.text(QStringLiteral("Maternal_MRCA"));
    // Set after SelectSide, whose action clears the flags when it refills the boxes.
    m_paternalUntouched = m_maternalUntouched = true;
    ShowRelatives(SelectBy);
    app().SetPointer(App::Pointer::Finger);
}

void MRCAContainer::ClearMatchForm()
{
    m_GroupName->setCurrentIndex(-1);
    m_GroupName->setEditText(QString());
    m_MatchNote->clear();
    m_DNAComparison->setText(QStringLiteral("No Segment Selected"));
    m_SegmentsLabel->setText(QStringLiteral("Right click to set Relative's Display Option"));
    if (m_OverlappingSegmentList)
        m_OverlappingSegmentList->listModel()->clear();
    ResetMRCABox(m_PaternalMRCA, kMalePrompt);
    ResetMRCABox(m_MaternalMRCA, kFemalePrompt);
    // With the flags off, ChosenMRCA cannot hand out the stored names of the segment shown last.
    m_paternalUntouched = m_maternalUntouched = false;
    ClearMatchList();
}

// The reverse of SelectSide. The result is empty when no button is on, and the writers then leave
// the Side column as it is.
QString MRCAContainer::CheckedSide() const
{
    if (m_btnM->isChecked())
        return QStringLiteral("M");
    if (m_btnP->isChecked())
        return QStringLiteral("P");
    if (m_btnBoth->isChecked())
        return QStringLiteral("B");
    if (m_btnIBS->isChecked())
        return QStringLiteral("I");
    if (m_btnUnknown->isChecked())
        return QStringLiteral("?");
    return {};
}

void MRCAContainer::SelectSide(const QString& side)
{
    struct Side
    {
        char code;
        CustomRadioButton* button;
        void (MRCAContainer::*action)();
    };
    const Side sides[] = {{'M', m_btnM, &MRCAContainer::btnM_Action},
                          {'P', m_btnP, &MRCAContainer::btnP_Action},
                          {'B', m_btnBoth, &MRCAContainer::btnBoth_Action},
                          {'I', m_btnIBS, &MRCAContainer::btnIBS_Action},
                          {'?', m_btnUnknown, &MRCAContainer::btnUnknown_Action}};
    const QString code = side.toUpper();
    for (const Side& s : sides)
        if (code.size() == 1 && code.at(0) == QLatin1Char(s.code)) {
            // Marks the change of the button as made by the code; the action is called directly
            // below instead.
            m_settingSide = true;
            s.button->setChecked(true);
            m_settingSide = false;
            // Runs also for a button that was already on, where setChecked raises nothing.
            (this->*s.action)();
            return;
        }
    // A side outside the five codes: no button stays on from the segment shown before.
    m_settingSide = true;
    for (const Side& s : sides) {
        // Qt does not let the checked button of an exclusive group be switched off, so exclusivity
        // is lifted for the moment of unchecking.
        s.button->setAutoExclusive(false);
        s.button->setChecked(false);
        s.button->setAutoExclusive(true);
    }
    m_settingSide = false;
}

// Returns at once when the side is already loaded, which keeps the ancestors picked in the boxes.
// Code that needs a refill empties SideSet first.
void MRCAContainer::btnP_Action()
{
    if (SideSet == QLatin1String("P"))
        return;
    SideSet = QStringLiteral("P");
    AddAncestorsToList(plist);
}

void MRCAContainer::btnM_Action()
{
    if (SideSet == QLatin1String("M"))
        return;
    SideSet = QStringLiteral("M");
    AddAncestorsToList(mlist);
}

void MRCAContainer::btnBoth_Action()
{
    ClearAncestors();
    // Set after ClearAncestors, which empties SideSet.
    SideSet = QStringLiteral("B");
    AddAncestorsToList(mlist, &plist);
}

// Leaves both boxes with just their prompts. When LoadMRCABox runs it, the stored ancestors
// survive a save through the untouched flags; when it runs on a later change of side, a save
// writes empty names.
void MRCAContainer::btnIBS_Action()
{
    ClearAncestors();
    SideSet = QStringLiteral("I");
}

void MRCAContainer::btnUnknown_Action()
{
    ClearAncestors();
    SideSet = QStringLiteral("?");
}

void MRCAContainer::DNAComparison_ConstructContextualMenu(QMenu* base)
{
    QAction* copy = base->addAction(QStringLiteral("Copy"));
    copy->setData(QStringLiteral("Copy"));
}

bool MRCAContainer::DNAComparison_ContextualMenuAction(QAction* item)
{
    if (!item || !sameText(item->data().toString(), QStringLiteral("Copy")))
        return false;
    Globals::ToClipboard(m_DNAComparison->text());
    return true;
}

void MRCAContainer::btnCalc_Action()
{
    if (app().Options)
        app().Options->CalcRelationship = m_btnCalc->isChecked();
    LoadMRCABox();
}

// --- saving a segment ---

QString MRCAContainer::ChosenMRCA(QComboBox* box, bool untouched, const QString& stored) const
{
    // Suppose the segment stores "Smith, John (5)" and the box stands on row 0: untouched, the
    // stored text is returned, else an empty one.
    const int i = box->currentIndex();
    if (i > 0)
        return box->itemText(i);
    // A box left as the segment was shown keeps what the segment stores, also when its
    // ancestor is no longer offered.
    return untouched ? stored : QString();
}

QString MRCAContainer::GetGroupSurname(const QString& surname) const
{
    if (surname.toLower() == QLatin1String("unknown"))
        return surname;
    return Globals::ToStdSurname(surname);
}

qint64 MRCAContainer::RelativeIdShown() const
{
    if (!MainReach::mainExists() || !mainWindow().RelativePage())
        return -1;
    return mainWindow().RelativePage()->RelativeId;
}

QString MRCAContainer::RelativeNameShown() const
{
    if (!MainReach::mainExists() || !mainWindow().RelativePage())
        return {};
    return mainWindow().RelativePage()->RelativeName()->text();
}

void MRCAContainer::btnSaveMatch_MouseUp(int, int)
{
    // Without a group, one is made from the surnames of the chosen ancestors: "Smith, John (5)"
    // and "Jones, Mary (5)" give "Smith-Jones" when the standard forms equal the surnames. The
    // father alone gives "Smith", the mother alone "-Jones".
    if (m_GroupName->currentText().isEmpty() &&
        (m_PaternalMRCA->currentIndex() > 0 || m_MaternalMRCA->currentIndex() > 0)) {
        QString name;
        const auto surnameOf = [this](QComboBox* box) {
            const QString shown = box->currentText();
            const int comma = shown.indexOf(QLatin1Char(','));
            // The surname ends at the first comma and needs at least two characters. The prompt
            // has no comma and gives none.
            return comma >= 2 ? GetGroupSurname(shown.left(comma)) : QString();
        };
        const QString paternal = surnameOf(m_PaternalMRCA);
        if (!paternal.isEmpty())
            name = paternal;
        const QString maternal = surnameOf(m_MaternalMRCA);
        if (!maternal.isEmpty())
            name += QLatin1Char('-') + maternal;
        if (name.isEmpty()) {
            Globals::ShowMsg(this, QStringLiteral("Add group before saving"), QString());
            return;
        }
        // A name already offered is selected, so its own letter case is used; of several matches
        // the last one counts.
        int last = -1;
        for (int i = 0; i < m_GroupName->count(); ++i)
            if (sameText(m_GroupName->itemText(i), name))
                last = i;
        if (last >= 0)
            m_GroupName->setCurrentIndex(last);
        else
            m_GroupName->setEditText(name);
    }
    if (SelectedMatch < 0 || SelectedMatch >= m_MatchList->RowCount())
        return;
    const qint64 id = m_MatchList->RowTag(static_cast<int>(SelectedMatch)).toLongLong();
    // A failed read has been reported; a segment deleted since it was shown is told.
    const QueryResult segment = app().Query(QStringLiteral("SELECT Id FROM Matches WHERE Id = ?"), {id});
    if (segment.failed())
        return;
    if (!segment.hasRows()) {
        Globals::TellRowGone(QStringLiteral("Matches"));
        StoredRowsDeleted();
        return;
    }

    const QString paternal = ChosenMRCA(m_PaternalMRCA, m_paternalUntouched, m_storedPaternal);
    const QString maternal = ChosenMRCA(m_MaternalMRCA, m_maternalUntouched, m_storedMaternal);
    ColumnValues values;
    const QString side = CheckedSide();
    // Without a checked button the column is left out of the update, so a stored side outside the
    // five codes survives the save.
    if (!side.isEmpty())
        values << qMakePair(QStringLiteral("Side"), QVariant(side));
    values << qMakePair(QStringLiteral("Grp"), QVariant(GroupKey(m_GroupName->currentText())))
           << qMakePair(QStringLiteral("Paternal_MRCA"), QVariant(paternal))
           << qMakePair(QStringLiteral("Maternal_MRCA"), QVariant(maternal))
           << qMakePair(QStringLiteral("Notes"), QVariant(m_MatchNote->text()))
           << qMakePair(QStringLiteral("isHidden"), QVariant(m_Hidden->isChecked() ? 1 : 0));
    // On failure the method ends here, before the group register is touched and with the user's
    // input still in the box.
    const DbError failure = Rows::update(QStringLiteral("Matches"), id, values);
    if (failure.failed()) {
        Globals::myDatabaseException(QString(), failure, false);
        return;
    }
    SaveGroupSurnames(paternal, maternal);
    MainReach::setStatus(QStringLiteral("DNA Segment updated"));
    LoadMatches(RelativeIdShown(), id);
}

// Brings the register row of the group up to date with the saved segment. The names come from the
// caller, while surnames and generation come from the rows selected in the boxes.
void MRCAContainer::SaveGroupSurnames(const QString& paternalMRCA, const QString& maternalMRCA)
{
    const QString group = GroupKey(m_GroupName->currentText());
    m_GroupName->setEditText(group);
    if (group.isEmpty())
        return;
    QColor colour = Globals::GetGroupColor(group, 0);
    qint64 generation = 0;
    QStringList surnames;
    // A name kept merely as stored text has no selected row and so no id; it adds neither surnames
    // nor a generation.
    const auto chosen = [](QComboBox* box) { return box->currentIndex() > 0 && box->currentIndex() < box->count(); };
    if (chosen(m_PaternalMRCA)) {
        surnames = Globals::ToAncestorSurnames(m_PaternalMRCA->currentData().toLongLong());
        generation = GetGenNum(m_PaternalMRCA->currentText());
        colour = Globals::GetGroupColor(group, generation);
    }
    if (chosen(m_MaternalMRCA)) {
        surnames << Globals::ToAncestorSurnames(m_MaternalMRCA->currentData().toLongLong());
        // The maternal ancestor comes second and decides when both are chosen: paternal (5) and
        // maternal (6) give generation 6, and the colour follows it.
        generation = GetGenNum(m_MaternalMRCA->currentText());
        colour = Globals::GetGroupColor(group, generation);
    }
    // Black counts as no colour of its own and gives way to the colour of the generation, if one
    // above 0 is known.
    if (colour == app().ColorBlack && generation > 0)
        colour = app().GetColor(generation);
    const QString surnameText = Globals::ToUniqueSortedList(surnames.join(QLatin1Char(',')), QStringLiteral(","))
                                    .join(QLatin1Char(','));
    // An MRCA not chosen keeps the one the group's register row names.
    QString paternal = paternalMRCA;
    QString maternal = maternalMRCA;
    if (paternal.isEmpty() || maternal.isEmpty()) {
        // When several register rows bear this name, the one with the lowest Id supplies the
        // missing ancestors.
        const QueryResult stored = app().Query(
            QStringLiteral("SELECT Paternal_MRCA, Maternal_MRCA FROM GroupNames WHERE GroupName = ? Order By Id"),
            {group});
        if (stored.hasRows()) {
            if (paternal.isEmpty())
                paternal = stored.rows->text(QStringLiteral("Paternal_MRCA"));
            if (maternal.isEmpty())
                maternal = stored.rows->text(QStringLiteral("Maternal_MRCA"));
        }
    }
    Globals::UpdateGroup(group, colour, surnameText, paternal, maternal);
    // A group just added is offered from now on; the refill keeps the text shown in the box.
    LoadGroupNames();
}
