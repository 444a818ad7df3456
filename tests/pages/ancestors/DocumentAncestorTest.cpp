/*
 * Exercises the working-document window through its own button, menu and close handlers, on real
 * widgets and a real database. A test opens the window with the fixture's openDocument, acts on
 * it, then compares the text, the paragraph summary and the rows of WorkingDocuments with fixed
 * expectations. The hasChanged flag ties the steps together: edits of the text raise it, saving
 * lowers it, and the Close button asks while it is up. Questions are answered from
 * dialogs.answers, which has to be filled before the handler that asks is called.
 */
#include "NarrativeFixture.h"

#include "pages/ancestors/AncestorContainer.h"
#include "pages/ancestors/AncestorListModel.h"

#include <QLocale>
#include <functional>
#include <memory>
#include <QMenu>

namespace {

class WorkingDocument : public NarrativeFixture
{
protected:
    // Drops all formatting and gives each paragraph break as "\n", so tabs and line ends compare
    // directly with plain literals.
    static QString raw(DocumentAncestor* w) { return w->editor().document()->toPlainText(); }
    // The first setPosition moves anchor and caret together, the second moves the caret alone, so
    // equal positions give no selection. textCursor() hands out a copy, hence the setTextCursor at
    // the end; without it the edit would keep its old selection.
    static void select(QTextEdit* edit, int from, int to)
    {
        QTextCursor c = edit->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
    }
    // Flattens a menu into strings by calling itself for submenus, whose entries are joined by
    // blanks behind the submenu's own data. It reads the data of the actions, not their captions,
    // because the data is also what Narrative_ContextualMenuAction receives.
    static QStringList shape(QMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                out << QStringLiteral("-");
            else if (a->menu())
                out << a->data().toString() + QStringLiteral(": ") + shape(a->menu()).join(QLatin1Char(' '));
            else
                out << a->data().toString();
        }
        return out;
    }
};

} // namespace

// Both buttons work on the pieces of the selection between breaks, not on whole lines. In
// "ab\ncd\nef" positions 1 to 4 hold "b\nc", so the tabs go before "b" and before "c".
TEST_F(WorkingDocument, IndentAndUnindentCutTheSelectionAtParagraphBreaks)
{
    struct Case
    {
        QString text;
        // Character positions in which a paragraph break counts as one: in "ab\ncd\nef" the breaks
        // sit at 2 and 5, and "ef" starts at 6.
        int from, to;
        bool indent;
        QString expected;
    };
    // In the second case positions 0 to 3 hold "ab" and its break. The cut leaves an empty last
    // piece, which still gets its tab, and that tab lands in front of "cd".
    const QVector<Case> cases = {
        {"ab\ncd\nef", 0, 5, true, "\tab\n\tcd\nef"},      // two lines
        {"ab\ncd\nef", 0, 3, true, "\tab\n\tcd\nef"},      // ends right after a break: the next line too
        {"ab\ncd\nef", 1, 4, true, "a\tb\n\tcd\nef"},      // begins inside a line
        {"ab\ncd", 1, 1, true, "a\tb\ncd"},                // no selection: a tab at the caret
        {"\t\tab\ncd\nef", 0, 7, false, "\tab\ncd\nef"},   // one tab less, the line without any unchanged
        {"  ab\ncd", 0, 7, false, "  ab\ncd"},             // blanks are never removed
        {"\tab", 1, 1, false, "\tab"},                     // no selection: nothing
    };
    DocumentAncestor* w = openDocument(4, "Mary Smith");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        w->Narrative()->setPlainText(c.text);
        // Takes the text just set as the baseline, so that hasChanged below speaks of the button
        // alone.
        w->editor().markUnchanged();
        select(w->Narrative(), c.from, c.to);
        if (c.indent)
            w->btnIndent_MouseUp();
        else
            w->btnUnindent_MouseUp();
        EXPECT_EQ(raw(w), c.expected);
        // Cases whose expected text equals the input, such as unindenting blanks, must also leave
        // the flag down.
        EXPECT_EQ(w->hasChanged(), c.expected != c.text);
    }
    // A change of style alone leaves the document unchanged.
    w->editor().document()->clear();
    // An empty character format starts the run without bold, italic or underline, so marks seen
    // later come from the toggles.
    QTextCursor(w->editor().document()).insertText("styled", QTextCharFormat());
    w->editor().markUnchanged();
    // Positions 0 to 3 cover "sty" of "styled". Bold there splits the line into two runs, and
    // paragraphs() prints a mark only if every run has it, so no "b" appears until 0 to 6 is
    // toggled.
    select(w->Narrative(), 0, 3);
    w->editor().ToggleBold();
    w->editor().AlignSelection(Qt::AlignRight);
    EXPECT_FALSE(w->hasChanged());
    EXPECT_EQ(paragraphs(w->editor().document()).first(), "R |styled");
    w->editor().ToggleBold();
    EXPECT_EQ(paragraphs(w->editor().document()).first(), "R |styled");
    select(w->Narrative(), 0, 6);
    w->editor().ToggleBold();
    EXPECT_EQ(paragraphs(w->editor().document()).first(), "R b|styled");
    delete w;
}

TEST_F(WorkingDocument, SavedPerProfileAndNumberAndReadBackAfterARestart)
{
    DocumentAncestor* w = openDocument(12, "Mary Smith");
    EXPECT_EQ(paragraphs(w->editor().document()),
              (QStringList{"C b|Mary Smith", "C b|Working Document", "L |", "L |"}));
    EXPECT_FALSE(w->hasChanged());
    type(w->Narrative(), "Born in Leeds.");
    // Paragraphs count from 1, so ParagraphCount() addresses the last one, which is where type()
    // has just put its text.
    w->editor().AlignIt("r", w->editor().ParagraphCount());
    EXPECT_TRUE(w->hasChanged());
    w->btnSave_MouseUp();
    EXPECT_FALSE(w->hasChanged());
    // The second save must update the row of the first. group_concat joins all rows, so an extra
    // row would show up as a second group after a comma.
    w->btnSave_MouseUp();
    // ColumnAlignments holds one letter per paragraph, joined by "~": four paragraphs, the last
    // aligned right, give C~C~L~R.
    EXPECT_EQ(scalar("SELECT group_concat(ProfileId || '|' || Seq || '|' || AncestorName || '|' || ColumnAlignments) "
                     "FROM WorkingDocuments"),
              "1|12|Mary Smith|C~C~L~R");
    delete w;

    // Another current profile keeps its own document of the same number.
    main->SetCurrentProfile(2);
    // Number 12 has a row by now, but for profile 1. The lookup has to use both values, otherwise
    // Mary Smith's text would appear here.
    w = openDocument(12, "Other Name");
    EXPECT_EQ(paragraphs(w->editor().document()).first(), "C b|Other Name");
    w->btnSave_MouseUp();
    EXPECT_EQ(count("SELECT count(*) FROM WorkingDocuments"), 2);
    delete w;

    main->SetCurrentProfile(1);
    // The name handed over counts only when a document is started. With a saved row the stored
    // heading is shown, and the save below leaves AncestorName as it was; "Renamed" first appears
    // after the delete.
    w = openDocument(12, "Renamed");
    EXPECT_EQ(paragraphs(w->editor().document()),
              (QStringList{"C b|Mary Smith", "C b|Working Document", "L |", "R |Born in Leeds."}));
    w->btnSave_MouseUp();
    EXPECT_EQ(scalar("SELECT AncestorName FROM WorkingDocuments WHERE ProfileId = 1"), "Mary Smith");

    // Delete removes the row and starts a new document; the Close button then asks.
    w->btnDelete_MouseUp();
    EXPECT_EQ(count("SELECT count(*) FROM WorkingDocuments WHERE ProfileId = 1"), 0);
    EXPECT_EQ(paragraphs(w->editor().document()).first(), "C b|Renamed");
    EXPECT_TRUE(w->hasChanged());
    // An empty working document is stored like any other.
    w->editor().document()->clear();
    w->btnSave_MouseUp();
    // The brackets tell an empty string from NULL, because joining anything with NULL in SQL gives
    // NULL. A cleared document is thus stored with an empty alignment list.
    EXPECT_EQ(scalar("SELECT '[' || ColumnAlignments || ']' FROM WorkingDocuments WHERE ProfileId = 1"), "[]");
    delete w;
}

TEST_F(WorkingDocument, TheMenuAppendsItsPiecesAtTheEnd)
{
    // Mixes the three line ends \r\n, \r and \n, which must all split the summary. The first line,
    // the name, is left out of the timeline, and the closing \n yields an empty last line, seen
    // below as a bare "\t\t".
    entry(12, "Smith, Mary", QString(), QString(), QString(), "Mary Smith\r\nBorn 1850\rMarried 1870\n");
    // Same number under profile 2: its text would turn up in the timeline if the lookup ignored
    // the profile.
    entry(12, "Other, Person", QString(), QString(), QString(), "X\nnot this one", 2);
    entry(13, "Single, Line", QString(), QString(), QString(), "Only the name");
    DocumentAncestor* w = openDocument(12, "Mary Smith");
    dialogs.clipboard.clear();

    QMenu plain;
    EXPECT_TRUE(w->Narrative_ConstructContextualMenu(&plain, 0, 0));
    const QStringList items = {"Reset Font", "-",
                               "Append Section: Birth Marriage Death - Timeline - Biography Family Story - Eulogy Obituary - "
                               "References Research Notes",
                               "Append Confidence: Confident Circumstantial Speculative", "-", "Copy Text"};
    EXPECT_EQ(shape(&plain), items);
    // Delta alone leaves the menu as it was; the Signature entry appears once SignatureName is set
    // as well.
    app().Delta = true;
    QMenu noName;
    w->Narrative_ConstructContextualMenu(&noName, 0, 0);
    EXPECT_EQ(shape(&noName), items);
    app().Options->SignatureName = "A. Genealogist";
    QMenu signed_;
    w->Narrative_ConstructContextualMenu(&signed_, 0, 0);
    EXPECT_EQ(shape(&signed_), items + QStringList({"-", "Signature"}));

    // Whatever is selected, pieces land at the end and the selected text stays.
    select(w->Narrative(), 2, 6);
    const QString title = raw(w);
    EXPECT_TRUE(w->Narrative_ContextualMenuAction("Birth"));
    EXPECT_EQ(raw(w), title + "\nBirth\n");
    EXPECT_TRUE(w->Narrative_ContextualMenuAction("Timeline"));
    EXPECT_EQ(raw(w), title + "\nBirth\n\nTimeline\n\n\t\tBorn 1850\n\t\tMarried 1870\n\t\t\n");
    EXPECT_TRUE(w->Narrative_ContextualMenuAction("Confident"));
    // The window takes the time from this replaceable function. A fixed value makes the stamp
    // predictable, and formatting the expectation with QLocale too keeps the test independent of
    // the machine's language.
    w->Now = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 5)); };
    EXPECT_TRUE(w->Narrative_ContextualMenuAction("Signature"));
    // An unknown entry also returns true but adds nothing, as the text compared below ends with
    // the stamp.
    EXPECT_TRUE(w->Narrative_ContextualMenuAction("No Such Entry"));
    const QString stamp = QLocale().toString(QDateTime(QDate(2026, 3, 4), QTime(9, 5)), QLocale::ShortFormat);
    EXPECT_EQ(raw(w), title + "\nBirth\n\nTimeline\n\n\t\tBorn 1850\n\t\tMarried 1870\n\t\t\n(Confident)\n\n\nA. Genealogist\n"
                          + stamp + "\n");
    EXPECT_TRUE(w->hasChanged());
    const QStringList p = paragraphs(w->editor().document());
    // Checks that the style of one piece does not leak into the next: the paragraph after the
    // right-aligned signature is back to "L" without marks.
    const QStringList expectedTail = {"L |",           "C bu|Birth",   "L |",          "C bu|Timeline",  "L |",
                                      "L |\t\tBorn 1850", "L |\t\tMarried 1870", "L |\t\t", "C i|(Confident)", "L |",
                                      "L |",           "R |A. Genealogist", "R |" + stamp, "L |"};
    EXPECT_EQ(p.mid(p.size() - expectedTail.size()), expectedTail);

    // The timeline of an ancestor without a pedigree row, or with a one-line summary.
    const QString before = raw(w);
    // The timeline reads Seq at the moment of the call, so changing it on the open window is
    // enough. With no row for 99 not even the heading is added, while 13, whose single line is the
    // name, gets the heading alone.
    w->Seq = 99;
    w->Narrative_ContextualMenuAction("Timeline");
    EXPECT_EQ(raw(w), before);
    w->Seq = 13;
    w->Narrative_ContextualMenuAction("Timeline");
    EXPECT_EQ(raw(w), before + "\nTimeline\n\n");

    w->Narrative_ContextualMenuAction("Copy Text");
    EXPECT_EQ(dialogs.clipboard, raw(w));

    // Reset Font: every character in the area's own font, styles and alignment kept, all selected.
    QTextCursor c(w->editor().document());
    c.select(QTextCursor::Document);
    // Sets family and size only. Being merged, it leaves bold, underline and italic in place, so
    // their survival of Reset Font can be checked.
    QTextCharFormat big;
    big.setFontFamilies(QStringList{"Courier"});
    big.setFontPointSize(30);
    c.mergeCharFormat(big);
    w->Narrative_ContextualMenuAction("Reset Font");
    const QTextCursor all = w->Narrative()->textCursor();
    EXPECT_EQ(all.selectionStart(), 0);
    // characterCount() includes the final paragraph separator, so the last position a cursor can
    // reach is one less.
    EXPECT_EQ(all.selectionEnd(), w->editor().document()->characterCount() - 1);
    // indexOf counts from 0 and Paragraph from 1. The list p predates the later timeline heading,
    // but that was appended at the end, so the index of Birth still holds.
    const QTextBlock birth = w->editor().Paragraph(p.indexOf("C bu|Birth") + 1);
    const QTextCharFormat f = birth.begin().fragment().charFormat();
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), w->Narrative()->font().family());
    EXPECT_EQ(f.fontPointSize(), w->Narrative()->font().pointSizeF());
    EXPECT_TRUE(f.fontUnderline());
    EXPECT_EQ(NarrativeEditor::LetterOf(birth), "C");
    app().Delta = false;
    delete w;
}

TEST_F(WorkingDocument, CloseAsksAboutUnsavedChangesAndTheListOpensTheDocument)
{
    entry(1, "Lopez, Ana");
    entry(12, "Smith, Mary Ann");
    AncestorContainer* page = main->AncestorPage();
    // Loads after the inserts, so that the list contains both entries.
    page->LoadAncestors();
    int row = -1;
    for (int r = 0; r < page->AncestorRows()->rowCount(); ++r)
        if (page->AncestorRows()->cell(r, AncestorContainer::ColSeq) == "12")
            row = r;
    // The row is searched by number instead of assuming an order; stopping here keeps -1 out of
    // selectRow.
    ASSERT_GE(row, 0);
    page->AncestorList()->selectRow(row);
    page->AncestorList_DoubleClick();
    QPointer<DocumentAncestor> w = qobject_cast<DocumentAncestor*>(app().DocumentAncestorWindow.data());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Seq, 12);
    // The pedigree stores "Smith, Mary Ann"; the window shows the given names first.
    EXPECT_EQ(w->AncestorName()->text(), "Mary Ann Smith");
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(w->windowTitle(), "Working Document");

    type(w->Narrative(), "note");
    dialogs.answers = {"No"};
    w->btnCancel_MouseUp();
    EXPECT_EQ(dialogs.messages.last().text, "Working Document has changed.  Do you want to close without saving?");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(raw(w).endsWith("note"));
    dialogs.answers = {"Yes"};
    w->btnCancel_MouseUp();
    EXPECT_TRUE(app().DocumentAncestorWindow.isNull());
    EXPECT_EQ(count("SELECT count(*) FROM WorkingDocuments"), 0);

    // The title-bar close asks nothing; a new double-click opens a fresh window.
    page->AncestorList()->selectRow(row);
    page->AncestorList_DoubleClick();
    auto* again = qobject_cast<DocumentAncestor*>(app().DocumentAncestorWindow.data());
    ASSERT_TRUE(again);
    type(again->Narrative(), "x");
    // The count is taken after typing, with the text unsaved, so any question asked by close()
    // would raise it.
    const auto asked = dialogs.messages.size();
    again->close();
    EXPECT_EQ(dialogs.messages.size(), asked);
    EXPECT_TRUE(app().DocumentAncestorWindow.isNull());
}

// The user's way with both narrative windows: a line typed and selected, styled by clicks on
// the buttons, then End, Return and more typing. Every key after the clicks goes on in the
// text, not to the button last clicked (whose Return would press it again).
TEST_F(WorkingDocument, KeysAfterAClickOnAStyleButtonGoOnInTheText)
{
    // The keys as the platform delivers them: to the control with the focus.
    auto keys = [](const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    // The focus widget is looked up for each key. If a click had moved the focus to a button, the
    // keys would go there and the text checks would fail.
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), k, m); };
    // A click where the user clicks, on the caption at the button's middle.
    auto click = [](QWidget* button) {
        // childAt returns null when nothing lies over the button at that point. Otherwise the
        // click goes to the child, with the position converted to the child's coordinates.
        QWidget* at = button->childAt(button->rect().center());
        QWidget* target = at ? at : button;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(button, button->rect().center()));
    };
    using Buttons = std::function<QList<QWidget*>(NarrativeWindow*)>;
    struct Case
    {
        bool report;     // the confirmation report, else the working document
        // A function instead of a list of widgets, because the table is built before any window
        // exists.
        Buttons buttons; // clicked in turn on the selected line
        QString styled;  // that line afterwards
    };
    const QVector<Case> cases = {
        {true, [](NarrativeWindow* w) { return QList<QWidget*>{w->btnBold(), w->btnCenter()}; }, "C b|Plan"},
        {true, [](NarrativeWindow* w) { return QList<QWidget*>{w->btnItilac(), w->btnUnderline(), w->btnRight()}; },
         "R iu|Plan"},
        {false, [](NarrativeWindow* w) { return QList<QWidget*>{w->btnBold(), w->btnCenter()}; }, "C b|Plan"},
        {false,
         [](NarrativeWindow* w) {
             // The cast holds because this case has report set to false, for which the loop opens
             // a DocumentAncestor.
             auto* d = static_cast<DocumentAncestor*>(w);
             return QList<QWidget*>{d->btnIndent(), d->btnLeft()};
         },
         "L |\tPlan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.report ? "report " : "document ") + c.styled.toStdString());
        std::unique_ptr<NarrativeWindow> w(c.report ? static_cast<NarrativeWindow*>(openReport(1))
                                                    : openDocument(4, "Mary Smith"));
        // The unique_ptr owns the window, so closing must not delete it as well.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        activate(w.get());
        QTextEdit* text = w->Narrative();
        text->setFocus(Qt::TabFocusReason);
        // Goes to the end of the document and opens a new paragraph, so that Shift+Home later
        // selects "Plan" and nothing else.
        key(Qt::Key_End, Qt::ControlModifier);
        key(Qt::Key_Return);
        keys("Plan");
        key(Qt::Key_Home, Qt::ShiftModifier);
        for (QWidget* b : c.buttons(w.get())) {
            click(b);
            EXPECT_EQ(QApplication::focusWidget(), text) << b->objectName().toStdString();
        }
        // Drops the selection before Return, which would otherwise replace the selected line with
        // a break.
        key(Qt::Key_End);
        key(Qt::Key_Return);
        keys("next");
        const QStringList shown = paragraphs(w->editor().document());
        ASSERT_GE(shown.size(), 2);
        EXPECT_EQ(shown.at(shown.size() - 2), c.styled);
        // Only the text of the last line is checked, since a new paragraph may take over the style
        // of the one before.
        EXPECT_TRUE(shown.last().endsWith("|next")) << shown.last().toStdString();
        w->hide();
        app().ConfirmAncestorsWindow = nullptr;
        app().DocumentAncestorWindow = nullptr;
    }
    DocumentAncestor* document = openDocument(4, "Mary Smith");
    // A button that starts a command still takes the keyboard on a click.
    document->show();
    activate(document);
    document->Narrative()->setFocus();
    dialogs.answers = {"No"};
    click(document->btnDelete());
    EXPECT_EQ(QApplication::focusWidget(), document->btnDelete());
    document->hide();
    delete document;
}
