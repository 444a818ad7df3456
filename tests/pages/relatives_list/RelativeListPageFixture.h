/*
 * Gives the tests of the relatives list a database with two profiles and short ways to fill it,
 * set the filters and read the rows back. SetUp opens the database, makes profile 1 current and
 * clears the filters. The insert helpers write straight to the tables, so a list already filled
 * shows a new relative only after the next fill. Choosing a row in a popup runs the page's own
 * filter reaction, and the cell texts are then read from the model.
 */
#pragma once

#include "../../ui/UiTestSupport.h"

#include "app/UserOptions.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/relatives_list/RelativeListModel.h"
#include "shared/RecordAccess.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

#include <QTableView>

// The Relatives list on a real database with two profiles, "John Smith" (JS, current) and
// "Ann Brown" (AB), and the built-in sources.
class RelativeListPageFixture : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("RelativeList.sqlite")));
        exec("INSERT INTO Profiles (Id, Name, Profile_Initials) VALUES (1, 'John Smith', 'JS'), (2, 'Ann Brown', 'AB')");
        main->SetCurrentProfile(1);
        ASSERT_EQ(Globals::CurrentProfileId(), 1);
        page()->ResetSourceFilter();
    }

    RelativeListContainer* page() const { return main->DetailedList(); }
    RelativeListModel* model() const { return page()->Model(); }

    // A relative with the given columns of its Relatives row (Status 1 "Emailed" unless
    // given), and its summary for the profile when cM is 0 or more.
    qint64 relative(const QString& name, double cm = -1, qint64 segments = 0, const QString& side = QString(),
                    const QVariantMap& columns = {}, qint64 profile = 1)
    {
        QVariantMap c = columns;
        // The name argument replaces a Relative_Name in columns, while Status and Data_Source get
        // their defaults only when the caller left them out.
        c.insert(QStringLiteral("Relative_Name"), name);
        if (!c.contains(QStringLiteral("Status")))
            c.insert(QStringLiteral("Status"), 1);
        if (!c.contains(QStringLiteral("Data_Source")))
            c.insert(QStringLiteral("Data_Source"), 2);
        QStringList names;
        QStringList marks;
        QVariantList values;
        // One pass builds the three lists in the map's key order, so every mark meets its value. A
        // name alone gives "Data_Source,Relative_Name,Status" with "?,?,?".
        for (auto it = c.cbegin(); it != c.cend(); ++it) {
            names << it.key();
            marks << QStringLiteral("?");
            values << it.value();
        }
        exec(QStringLiteral("INSERT INTO Relatives (%1) VALUES (%2)").arg(names.join(','), marks.join(',')), values);
        // Finds the new row by the highest Id, so a caller that passes its own Id in columns must
        // choose one above those present.
        const qint64 id = count(QStringLiteral("SELECT max(Id) FROM Relatives"));
        // Without a summary the relative does not belong to the profile's list. 0 still writes
        // one, which is how a test stores a summary that needs recomputing.
        if (cm >= 0)
            summary(id, profile, cm, segments, side);
        return id;
    }

    void summary(qint64 id, qint64 profile, double cm, qint64 segments, const QString& side = QString(),
                 const QString& relationship = QString(), double largest = 0)
    {
        exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared, Segments, Side, Relationship, "
             "Largest_Segment) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {profile, id, cm, segments, side, relationship, largest});
    }

    // The source is the code that the source popup keeps as its row tag, such as 2 for FTDNA.
    void key(qint64 id, qint64 source, const QString& k)
    {
        exec("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId) VALUES (?, ?, ?)", {source, k, id});
    }

    // Start and end are fixed at 1 and 2; callers vary the chromosome, cMs and group.
    void segment(qint64 id, qint64 profile, qint64 chr, double cm, const QString& grp = QString())
    {
        exec("INSERT INTO Matches (ProfileId, RelativeId, Chr, Start_Point, End_Point, cMs, Grp) VALUES (?, ?, ?, 1, "
             "2, ?, ?)",
             {profile, id, chr, cm, grp});
    }

    // Chooses the source popup's row with that text.
    void chooseSource(const QString& text)
    {
        CustomPopupMenu* p = page()->SourceList();
        const int row = p->findText(text);
        // A failed ASSERT leaves only this helper, and the calling test goes on. It also requires
        // the helper to return void.
        ASSERT_GE(row, 0) << text.toStdString();
        p->SetListIndex(row);
    }

    static void choose(CustomPopupMenu* p, const QString& text)
    {
        const int row = p->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        p->SetListIndex(row);
    }

    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < model()->RowCount(); ++r)
            out << model()->CellText(r, c);
        return out;
    }

    QStringList names() const { return column(0); }

    static QStringList rows(const QComboBox* p)
    {
        QStringList out;
        for (int i = 0; i < p->count(); ++i)
            out << p->itemText(i);
        return out;
    }
};
