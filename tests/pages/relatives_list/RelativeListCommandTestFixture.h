/*
 * Sets up a Relatives list test in layers: SetUp opens the database and picks the profile, the
 * insert helpers write rows straight into its tables, and show() turns chosen relatives into grid
 * rows. A test then selects rows by position and passes a command's text to run(). The inserts
 * don't touch the grid, so a relative has to be written before show() is asked for it, and show()
 * called before select(). Results can be read from the grid through tags() or from the database
 * through name().
 */
#pragma once

#include "../../ui/UiTestSupport.h"

#include "app/RowSet.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/relatives_list/RelativeListModel.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"

#include <QDateTime>
#include <QItemSelectionModel>
#include <QTableView>

#include <initializer_list>

// The Relatives list page of the real main window on a real encrypted database: profiles
// Alice (1, current) and Bob (2), relatives written by the test, and the grid holding the
// rows the test lists.
class RelativeListCommandFixture : public MainWindowTest
{
protected:
    static constexpr qint64 Alice = 1, Bob = 2;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
        // The ids are given explicitly so that they match the Alice and Bob constants. The insert
        // comes after the database is opened and before LoadProfileNames, which would otherwise
        // run with neither profile in the table.
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order) VALUES "
                            "(1, 'Alice', 'A', 1), (2, 'Bob', 'B', 2)"));
        main->LoadProfileNames();
        main->SetProfile(Alice);
        ASSERT_TRUE(main->CurrentProfile);
        page = main->DetailedList();
    }

    // Writes the Relatives row alone; a link to a profile needs rtp() as well.
    void relative(qint64 id, const QString& name, const QString& email = QString(), qint64 source = 1,
                  qint64 status = 0, const QString& date = QString())
    {
        exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name, Contact_Email, Data_Source, Status, Status_Date) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {id, name, email, source, status, date});
    }
    void rtp(qint64 profile, qint64 rel, double cm, const QString& side = QString())
    {
        exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared, Segments, Side) VALUES "
                            "(?, ?, ?, 1, ?)"),
             {profile, rel, cm, side});
    }
    // The segment ends at start + 5, so the default runs from 10 to 15. The stored name is the
    // fixed 'old name', which lets a test tell whether a command rewrote it.
    void segment(qint64 profile, qint64 rel, qint64 chr, double cm, const QString& side = QString(),
                 const QString& group = QString(), double start = 10)
    {
        exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Relative_Name, Match_Source, Side, Grp, Chr, "
                            "Start_Point, End_Point, cMs, SNPs) VALUES (?, ?, 'old name', 1, ?, ?, ?, ?, ?, ?, 1000)"),
             {profile, rel, side, group, chr, start, start + 5, cm});
    }
    // Stores a single row with the pair in the order given; no mirrored row is added.
    void tri(qint64 r1, qint64 r2, qint64 chr, double cm = 10)
    {
        exec(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, Chr, Start_Point, End_Point, cMs) "
                            "VALUES (?, ?, ?, 1, 2, ?)"),
             {r1, r2, chr, cm});
    }

    // Lists the relatives in this order, as rows carrying what the commands read: the
    // name (0), side (1), group (2), status name (7), day count (11, 99999 for an
    // unreadable date) and source (12). Nothing is written.
    void show(const QVector<qint64>& ids)
    {
        QVector<RelativeListRow> rows;
        for (qint64 id : ids) {
            const std::unique_ptr<RowSet> r = Globals::ToRelative(id);
            // A missing id ends show() before the model is cleared, so the earlier rows stay
            // listed. The assertion returns from this helper only, and the calling test carries
            // on.
            ASSERT_TRUE(r) << id;
            RelativeListRow row;
            row.Tag = id;
            row.Cells[0] = Globals::ToPrivitizedName(r->text(QStringLiteral("Relative_Name")));
            const std::unique_ptr<RowSet> p = Globals::ToProfileToRelative(id, Alice);
            const QString side = p ? p->text(QStringLiteral("Side")) : QString();
            // The side comes from Alice's link whichever profile is current; no link and an empty
            // side both give "?".
            row.Cells[1] = side.isEmpty() ? QStringLiteral("?") : side;
            row.Cells[2] = r->text(QStringLiteral("FamilyGroup"));
            row.Cells[7] = Globals::ToStatusName(r->integer(QStringLiteral("Status")));
            row.Cells[11] = QString::number(
                Globals::DaysApart(r->text(QStringLiteral("Status_Date")), QDateTime::currentDateTime()));
            row.Cells[12] = QString::number(r->integer(QStringLiteral("Data_Source")));
            row.Cells[15] = QStringLiteral("-1");
            rows << row;
        }
        page->Model()->Clear();
        page->Model()->AppendRows(rows);
    }

    // Takes zero-based row positions, not relative ids: after show({5, 7}), select({1}) picks
    // relative 7. The current index is not moved.
    void select(std::initializer_list<int> rowNumbers)
    {
        QItemSelectionModel* s = page->RelativeListBox()->selectionModel();
        s->clearSelection();
        for (int r : rowNumbers)
            s->select(page->Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QVector<qint64> tags() const { return page->ListedIds(); }

    bool run(const QString& command) { return page->RelativeListBox_ContextualMenuAction(command); }

    QString name(qint64 rel) { return scalar(QStringLiteral("SELECT Relative_Name FROM Relatives WHERE Id = ?"), {rel}); }

    // The texts of the messages and questions shown so far.
    QStringList shown() const
    {
        QStringList out;
        for (const MessageRequest& m : ui.messages)
            out << m.text;
        return out;
    }

    // The override cursor belongs to the whole application, so true after a command means an
    // override is still in place.
    bool waitPointer() const { return QApplication::overrideCursor() != nullptr; }

    RelativeListContainer* page = nullptr;
};
