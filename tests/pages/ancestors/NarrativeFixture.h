#pragma once

#include "ui/UiTestSupport.h"

#include "pages/ancestors/ConfirmAncestors.h"
#include "pages/ancestors/DocumentAncestor.h"
#include "pages/analysis/AnalysisList.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

// Answers like the test dialogs and keeps what goes to the clipboard.
class NarrativeDialogs : public UiDialogs
{
public:
    // Starts with a text of its own, so a test can tell "nothing was copied" from "an empty text
    // was copied".
    QString clipboard = QStringLiteral("untouched");
    void setClipboardText(const QString& text) override { clipboard = text; }
};

// The two narrative windows on a real database with one current profile (1, "Ana Lopez").
class NarrativeFixture : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        setDialogSeam(&dialogs);
        // A failed ASSERT in SetUp makes the test framework skip the test body, so no test runs
        // without its tables.
        ASSERT_TRUE(openDatabase(QStringLiteral("Narratives.sqlite")));
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name) VALUES (1, 'Ana Lopez'), (2, 'Rui Costa')"));
        main->SetCurrentProfile(1);
    }

    // Empties the slot but does not delete the window; that is left to the test.
    void TearDown() override
    {
        app().DocumentAncestorWindow = nullptr;
        MainWindowTest::TearDown();
    }

    // A pedigree entry of the profile.
    void entry(qint64 seq, const QString& name, const QString& group = QString(), const QString& born = QString(),
               const QString& died = QString(), const QString& summary = QString(), qint64 profile = 1)
    {
        // Values are bound in column order, which differs from the argument order: profile comes
        // last above and first here.
        exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Name, GrpName, Birth_Date, Death_Date, "
                            "Event_Summary) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {profile, seq, name, group, born, died, summary});
    }
    // A relative of the profile; status 5 is "MRCA".
    void relative(qint64 id, const QString& name, qint64 status = 5, const QString& family = QString(),
                  const QString& note = QString(), bool linked = true)
    {
        exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name, Status, FamilyGroup, Short_Note) VALUES (?, ?, ?, ?, ?)"),
             {id, name, status, family, note});
        // With linked set to false the relative exists without a row tying it to profile 1.
        if (linked)
            exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared) VALUES (1, ?, 50)"), {id});
    }
    // Writes for profile 1 throughout. Side is the last argument but the fourth column, so mind
    // the order when adding a field.
    void segment(qint64 relative, const QString& grp, qint64 chr, double start, double end, double cms = 10,
                 const QString& side = QStringLiteral("M"))
    {
        exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Grp, Side, Chr, Start_Point, End_Point, cMs) "
                            "VALUES (1, ?, ?, ?, ?, ?, ?, ?)"),
             {relative, grp, side, chr, start, end, cms});
    }
    void icw(qint64 a, qint64 b, qint64 chr = 0)
    {
        // Stores the pair once, in the order given; a test that needs the reverse pair has to add
        // it itself.
        exec(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, Chr) VALUES (?, ?, ?)"), {a, b, chr});
    }
    void key(qint64 relative, qint64 source)
    {
        exec(QStringLiteral("INSERT INTO MatchKeys (RelativeId, MatchSource, MatchKey) VALUES (?, ?, 'k')"), {relative, source});
    }
    // The years are QVariant so that they can be left unset, which is different from a year 0.
    void treePerson(qint64 relative, qint64 seq, const QString& name, const QString& grp = QString(), QVariant born = {},
                    QVariant died = {})
    {
        exec(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name, GrpName, BirthYear, DeathYear) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {relative, seq, name, grp, born, died});
    }

    static QStringList column(const AnalysisListModel* m, int c)
    {
        QStringList out;
        for (int r = 0; r < m->RowCount(); ++r)
            out << m->Cell(r, c);
        return out;
    }
    static void selectRows(QTableView* list, const QVector<int>& rows)
    {
        QItemSelectionModel* s = list->selectionModel();
        // Clears first, then adds row by row, so rows with gaps between them work and an empty
        // list leaves nothing selected.
        s->clearSelection();
        for (int r : rows)
            s->select(list->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Every paragraph as its letter, its style marks and its text: "C bu|Title".
    static QStringList paragraphs(const QTextDocument* doc)
    {
        QStringList out;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            QString marks;
            // length() counts the paragraph separator, so an empty paragraph has length 1 and
            // starts without marks. Starting from true would print "biu" for it, as there is no
            // run to clear them.
            bool bold = b.length() > 1, italic = bold, underline = bold;
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                // Each run can only take a mark away: a bold run followed by a plain one gives no
                // "b". Weights above Medium, such as DemiBold, count as bold.
                bold = bold && f.fontWeight() > QFont::Medium;
                italic = italic && f.fontItalic();
                underline = underline && f.fontUnderline();
            }
            marks = QStringLiteral("%1%2%3").arg(bold ? "b" : "", italic ? "i" : "", underline ? "u" : "");
            out << NarrativeEditor::LetterOf(b) + QLatin1Char(' ') + marks + QLatin1Char('|') + b.text();
        }
        return out;
    }

    ConfirmAncestors* openReport(qint64 n)
    {
        auto* w = new ConfirmAncestors(main.get());
        w->AddGroups(n);
        app().ConfirmAncestorsWindow = w;
        return w;
    }
    // Seq and the name must be set before LoadNarrative, which finds the saved text by number and
    // puts the name at the head of a new document.
    DocumentAncestor* openDocument(qint64 seq, const QString& name)
    {
        auto* w = new DocumentAncestor(main.get());
        w->Seq = seq;
        w->AncestorName()->setText(name);
        w->LoadNarrative();
        app().DocumentAncestorWindow = w;
        return w;
    }
    // Inserts at the end wherever the caret was, and leaves the caret there. No key events are
    // sent, so it works on a window that is not shown.
    static void type(QTextEdit* edit, const QString& text)
    {
        QTextCursor c = edit->textCursor();
        c.movePosition(QTextCursor::End);
        c.insertText(text);
        edit->setTextCursor(c);
    }

    NarrativeDialogs dialogs;
};
