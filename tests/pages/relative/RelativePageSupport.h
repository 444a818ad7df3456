/*
 * Gives the tests of the Relative page a running main window, dialogs that record instead of
 * opening, and helpers that write test rows straight into the database. SetUp must finish before a
 * test adds relatives, since these are linked to the profiles it inserts. Rows added later reach
 * the page when it is told to load or list them, so tests insert first and then act.
 */
#pragma once

#include "../../ui/UiTestSupport.h"

#include "app/RowSet.h"
#include "pages/relative/LinkControl.h"
#include "pages/relative/NotesContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QPlainTextEdit>
#include <QTableView>

// Records the mail messages started instead of opening a mail client; with mailResult
// false there is no mail program to start one.
class MailDialogs : public UiDialogs
{
public:
    QStringList mails;
    bool mailResult = true;
    bool openMail(const QUrl& url) override
    {
        if (mailResult)
            mails << url.toString(QUrl::FullyEncoded);
        return mailResult;
    }
};

// The real main window on a fresh encrypted database with the profiles Alice (1, current)
// and Bob (2), and the Relative page shown.
class RelativePageFixture : public MainWindowTest
{
protected:
    static constexpr qint64 Alice = 1;
    static constexpr qint64 Bob = 2;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The recorder is set before the database opens, so that a message raised while opening
        // reaches it too.
        setDialogSeam(&dialogs);
        ASSERT_TRUE(openDatabase(QStringLiteral("Relatives.sqlite")));
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order, RelativeId) VALUES "
                            "(1, 'Alice', 'A', 1, 900), (2, 'Bob', 'B', 2, -1)"));
        // The names are loaded after the insert and before a profile is chosen, as the window has
        // to know Alice first.
        main->LoadProfileNames();
        main->SetProfile(Alice);
        ASSERT_TRUE(main->CurrentProfile);
        main->myPagePanel()->SetValue(Main::RelativeIndex);
        page()->LoadRelativeListOptions();
    }

    RelativeContainer* page() const { return main->RelativePage(); }

    // A relative with the given columns (name first), linked to the profiles given.
    void relative(qint64 id, const QString& name, const QVariantMap& columns = {},
                  const QVector<qint64>& profiles = {Alice})
    {
        QStringList names{QStringLiteral("Id"), QStringLiteral("Relative_Name")};
        QVariantList values{id, name};
        QVariantMap all{{QStringLiteral("Status"), 1}, {QStringLiteral("ConvertedLinks"), 1}};
        // Values from the caller replace the defaults of the same name: {"Status", 0} overrides
        // the 1 above.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            all[it.key()] = it.value();
        QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
        // Names, values and marks grow in one pass, which keeps each value under its own column.
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            names << it.key();
            values << it.value();
            marks << QStringLiteral("?");
        }
        exec(QStringLiteral("INSERT INTO Relatives (%1) VALUES (%2)").arg(names.join(','), marks.join(',')), values);
        // With an empty profile list the relative is stored but linked to nobody.
        for (qint64 p : profiles)
            exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared, Segments, "
                                "Relationship, Largest_Segment) VALUES (?, ?, 30, 2, 'Cousin', 20)"),
                 {p, id});
    }

    static QStringList column(const QTableView* list, int col)
    {
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            out << list->model()->index(r, col).data().toString();
        return out;
    }

    QStringList listed() const { return column(page()->RelativeList(), 0); }

    void chooseCriterion(const QString& text)
    {
        const int row = page()->ShowRelativeList()->findText(text);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_GE(row, 0) << text.toStdString();
        page()->ShowRelativeList()->SetListIndex(row);
    }

    static QString daysAgo(int days) { return QDate::currentDate().addDays(-days).toString(QStringLiteral("yyyy/MM/dd")); }

    MailDialogs dialogs;
};
