/*
 * Works on the tab's list through AhnentafelListModel and on the stored tree through the database.
 * The paste import is the part with state: ImportAhnentafel notes the relative, opens the import
 * window with this tab as its target and reads the outcome as soon as Open returns. The methods
 * after it are what the tab offers such a target. ClearList and Stored leave the flags that decide
 * whether the list is left alone, reloaded, or regrouped, reloaded and saved.
 */
#include "pages/relative/AhnentafelContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "import/trees/widgets/ImportAhnentafel.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relative/ahnentafel/AhnentafelListModel.h"
#include "pages/relative/ahnentafel/TreeWork.h"
#include "rules/Groups.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/RowStream.h"
#include "shared/Text.h"

#include <QTableView>

// The tools of the Ahnentafel tab: scrolling to a number, the X path, the profile's
// ancestor names and the pasted pedigree.

void AhnentafelContainer::ScrollTo(qint64 seq)
{
    const int row = m_rows->firstRowOfNumber(seq);
    if (row >= 0)
        m_RelativeListBox->scrollTo(m_rows->index(row, 0), QAbstractItemView::PositionAtTop);
}

void AhnentafelContainer::MarkSeq(qint64 seq, bool onPath)
{
    // A number with no row is passed over, as a tree may have gaps.
    const int row = m_rows->firstRowOfText(seq);
    if (row >= 0)
        m_rows->setCell(row, AhnentafelListModel::ColXPath, Text::boolToText(onPath));
}

// Leaves only the ancestors who can have passed on X DNA. A man has his X from his mother alone, a
// woman from both parents; the father of n is 2n and the mother 2n + 1, so above 1 even numbers
// are men. With a man at 1, 2 is off and 3 is on; 3 puts 6 and 7 on; 6 puts 12 off and 13 on; 4
// and 5 stay off because 2 is.
void AhnentafelContainer::ShowXList()
{
    // Starts from the full list, since an earlier run has taken rows off it.
    LoadListBox();
    const bool man = Globals::YesNo(this, QStringLiteral("Male or Female"),
                                    QStringLiteral("Is the person listed at sequence #1 Male?"), QString());
    const QString yes = Text::boolToText(true), no = Text::boolToText(false);
    // MarkSeq's rule, with the marks written quietly: the rows are taken off right after.
    const auto mark = [&](qint64 seq, bool onPath) {
        // The marks don't touch the "#" cells, so the look-up table built for the first mark
        // serves the whole walk.
        const int row = m_rows->firstRowOfText(seq);
        if (row >= 0)
            m_rows->setCellQuietly(row, AhnentafelListModel::ColXPath, onPath ? yes : no);
    };
    const auto onPath = [this](int r) {
        return Globals::StringToBoolean(m_rows->cell(r, AhnentafelListModel::ColXPath));
    };
    // Children stand before their parents, so a row's mark is set before its parents' turn.
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        const qint64 n = m_rows->number(r);
        if (n < 1)
            continue; // no person of the tree: it passes nothing on
        // The sex of number 1 can't be read from the number, so the answer decides whether the
        // father is on the path. The mother is on it either way.
        if (n == 1) {
            m_rows->setCellQuietly(r, AhnentafelListModel::ColXPath, yes);
            mark(2, !man);
            mark(3, true);
            continue;
        }
        const bool on = onPath(r);
        mark(2 * n, Globals::isEven(n) ? false : on);
        mark(2 * n + 1, on);
    }
    m_rows->keepRows(onPath);
}

QStringList AhnentafelContainer::toAncestorNames() const
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return {};
    QStringList keys;
    // The names follow the Id order of the rows. Rows that give no key are left out, while
    // repeated keys stay in.
    Globals::StreamRows(QStringLiteral("SELECT Name, Birth_Date, Death_Date FROM ProfileAhnentafel WHERE ProfileId = ? "
                                       "ORDER BY Id"),
                        {profile}, [&](const StreamRow& r) {
                            const QString key = TreeWork::AncestorNameKey(r.text(0), r.text(1), r.text(2));
                            if (!key.isEmpty())
                                keys << key;
                        });
    return keys;
}

// --- the paste import ---

void AhnentafelContainer::ImportAhnentafel(const QString& importType)
{
    RelativeContainer* page = relativePage();
    const qint64 id = relativeId();
    if (!page || id < 0) {
        Globals::ShowMsg(this, QStringLiteral("Select Relative First"), QString());
        return;
    }
    ImportType = importType;
    // An empty list takes a whole pedigree from number 1. Otherwise the selected row's number is
    // the point where the pasted ancestors are grafted on.
    qint64 start = 1;
    if (m_rows->rowCount() > 0) {
        const int row = SelectedRow();
        if (row < 0) {
            Globals::ShowMsg(this, QStringLiteral("Right click on Name to add Ancestors"), QString());
            return;
        }
        start = m_rows->number(row);
        if (start < 1)
            return; // no person of the tree to graft onto
        if (!Globals::YesNo(this, QStringLiteral("Import Ahnentafel"),
                            QStringLiteral("Import Ancestors for ") + m_rows->cell(row, AhnentafelListModel::ColName) +
                                QStringLiteral("?"),
                            QStringLiteral("This will remove any ancestors for this person currently in the Ahnentafel.")))
            return;
    }
    // Must be set before the window opens: RemoveAncestors and UpdateRelativeLists do no work
    // while it is negative. The two flags are cleared so that an earlier import can't decide this
    // one's outcome.
    m_pasteRelative = id;
    m_pasteTookList = false;
    m_pasteStored = false;
    // The window class, not this tab's command of the same name.
    ::ImportAhnentafel::Opening opening;
    opening.StartingSeq = start;
    opening.Title = importType;
    opening.RelativeId = id;
    opening.ImportType = importType;
    opening.RelativeTarget = this;
    ::ImportAhnentafel::Open(opening);
    // The outcome is copied first, so the fields are back at rest before the reload and save below
    // run.
    const bool stored = m_pasteStored;
    const bool tookList = m_pasteTookList;
    m_pasteRelative = -1;
    m_pasteTookList = m_pasteStored = false;
    if (!stored) {
        // A cancel changes nothing; a store that was rolled back shows the stored tree again.
        if (tookList)
            LoadListBox();
        return;
    }
    page->isLocked = true;
    page->isDataChanged = true;
    setWait(true);
    // Groups are assigned before the reload, so that the list is read with them in place.
    Globals::AssignGroupNames(id);
    LoadListBox();
    page->SaveRelative();
    setWait(false);
}

DbError AhnentafelContainer::RemoveAncestors(Database& db, qint64 startingSeq)
{
    // Outside an import there is no relative whose branch could be removed, so the caller gets an
    // error and the database is left untouched.
    if (m_pasteRelative < 0)
        return DbError{21, QStringLiteral("no relative is shown")};
    return TreeWork::RemoveBranch(db, m_pasteRelative, startingSeq);
}

void AhnentafelContainer::ClearList()
{
    // Records that the shown list no longer matches the stored tree. If nothing gets stored, this
    // flag makes ImportAhnentafel load the list again.
    m_pasteTookList = true;
    m_rows->clear();
}

void AhnentafelContainer::AddRow(const AhnentafelRow& row)
{
    // A pasted row has no group yet, and -1 marks it as not stored.
    AddARow(row.Seq, row.Name, row.Surname, row.BirthYear, row.BirthPlace, row.DeathYear, row.DeathPlace, QString(), -1,
            false);
}

DbError AhnentafelContainer::Store(Database& db, qint64 startingSeq)
{
    // A start of 1 means a whole tree and passes true; a graft at 2 or above passes false.
    return storeRows(db, startingSeq < 2, nullptr);
}

void AhnentafelContainer::Stored()
{
    // Set here and not in Store, because rows that were written can still be rolled back. Without
    // this call the import counts as not stored.
    m_pasteStored = true;
}

void AhnentafelContainer::UpdateRelativeLists()
{
    RelativeContainer* page = relativePage();
    if (!page || m_pasteRelative < 0)
        return;
    // Uses the relative noted when the import began, not a fresh relativeId().
    page->CheckForChange(false);
    UpdateLists(m_pasteRelative);
    page->LoadRelativeRecord(m_pasteRelative, -1);
}
