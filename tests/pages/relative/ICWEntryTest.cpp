/*
 * Follows shared matches from a copied web page into the database: text is parsed by
 * ReadSharedMatchesPage, shown in the NewRelativeAdd window and written by SaveRelativeData. The
 * first tests need no database; they feed hand-made HTML to the parser and check the clipboard
 * header that carries the page's address. The ICWEntryTest cases open the window the way the
 * Relative page does, fill it by helper, by paste or by keyboard, and compare messages and tables
 * after saving. A source has to be chosen before a save, and scripted answers or clipboard text
 * have to be in place before the call that uses them.
 */
#include "RelativePageSupport.h"

#include "pages/relative/NewRelativeAdd.h"
#include "pages/relative/SharedMatchesPage.h"
#include "rules/Relationship.h"
#include "shared/ClipboardHtml.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// The reader finds match links by this domain. It takes the relative's key from the page address
// and puts it in capitals, so bbbb-2222 below is expected back as BBBB-2222.
const QString kDomain = QStringLiteral("https://www.ancestry.com");
const QString kPageUrl =
    QStringLiteral("https://www.ancestry.com/discoveryui-matches/compare/aaaa-0000/with/bbbb-2222/sharedmatches");

// One shared match as the page shows it: its link, its name line, its shared DNA and
// the column after it; an ancestor hint adds its marker and another column.
QString match(const QString& key, const QString& name, const QString& dna, bool hint = false, int links = 1)
{
    QString html;
    for (int i = 0; i < links; ++i)
        html += QStringLiteral("<a href=\"%1/discoveryui-matches/compare/aaaa-0000/with/%2\">").arg(kDomain, key);
    html += QStringLiteral("<span class=\"n\">%1</span><div class=\"relationshipCol\">cousin</div>").arg(name);
    html += QStringLiteral("<div class=\"d\">Shared DNA: %1</div><div class=\"additionalInfoCol\"></div>").arg(dna);
    if (hint)
        html += QStringLiteral("<span class=\"h\">Common ancestor</span><div class=\"additionalInfoCol\"></div>");
    return html;
}

// Wraps the body as a browser's copy would arrive. The placeholder text supplies the relative's
// name, Jane Doe, and the header written by WithHeader supplies the address that holds the key.
QString copied(const QString& body)
{
    return ClipboardHtml::WithHeader(
        QStringLiteral("<html><body><!--StartFragment--><input placeholder=\"Search for Jane Doe in shared matches\">") +
            body + QStringLiteral("<!--EndFragment--></body></html>"),
        kPageUrl);
}

// Flattens each row to name|key|cM|segments|hint, so one comparison covers the fields and the
// order of the rows.
QStringList rowTexts(const SharedMatchesPage& p)
{
    QStringList out;
    for (const auto& r : p.rows)
        out << QStringList{r.name, r.key, r.cM, r.segments, r.hint}.join('|');
    return out;
}

TEST(SharedMatchesPageTest, ReadsMatchesKeyNameAndHints)
{
    // A marker before any hint finds no match to mark; a doubled link counts once; the
    // second match has a hint.
    const QString body = QStringLiteral("<span class=\"h\">Common ancestor</span><div class=\"additionalInfoCol\"></div>") +
                         match(QStringLiteral("K1"), QStringLiteral("John Smith"), QStringLiteral("45 cM across 3 segments"),
                               false, 2) +
                         match(QStringLiteral("k2"), QStringLiteral("Ann Lee"), QStringLiteral("12.5 cM across 1 segment"),
                               true) +
                         match(QStringLiteral("K1"), QStringLiteral("John Again"), QStringLiteral("45 cM across 3 segments"));
    const SharedMatchesPage p = ReadSharedMatchesPage(copied(body), kDomain);
    ASSERT_TRUE(p.ok());
    // The relative's key is put in capitals, but the keys of the rows keep their case: k2 stays k2
    // below.
    EXPECT_EQ(p.relativeKey, QStringLiteral("BBBB-2222"));
    EXPECT_EQ(p.relativeName, QStringLiteral("Jane Doe"));
    EXPECT_EQ(rowTexts(p), (QStringList{QStringLiteral("John Smith|K1|45|3|No"), QStringLiteral("Ann Lee|k2|12.5|1|Yes"),
                                        QStringLiteral("John Again|K1|45|3|No")}))
        << "equal keys that are not neighbours both stay";
}

TEST(SharedMatchesPageTest, FailuresAndEmptyPages)
{
    // A manager's line names no match: with a real name beside it the rows still line up.
    const QString managed = QStringLiteral("<span class=\"m\">Managed by Sam Lee</span><div class=\"userCardSubTitle "
                                           "managedText\"></div>");
    SharedMatchesPage p = ReadSharedMatchesPage(
        copied(match(QStringLiteral("K1"), QStringLiteral("John Smith"), QStringLiteral("45 cM across 3 segments")) + managed),
        kDomain);
    EXPECT_TRUE(p.ok());
    EXPECT_EQ(p.rows.size(), 1);

    // A match named only by its manager's line: one name fewer than keys.
    QString noName = QStringLiteral("<a href=\"%1/discoveryui-matches/x/K9\">").arg(kDomain) + managed +
                     QStringLiteral("<div class=\"d\">Shared DNA: 9 cM across 1 segment</div><div "
                                    "class=\"additionalInfoCol\"></div>");
    p = ReadSharedMatchesPage(copied(noName), kDomain);
    // The two flags tell different things: the text could be read, but its names and keys do not
    // pair up. No rows are returned then, rather than rows with a name beside the wrong key.
    EXPECT_TRUE(p.readable);
    EXPECT_FALSE(p.consistent);
    EXPECT_TRUE(p.rows.isEmpty());
    EXPECT_EQ(p.relativeName, QStringLiteral("Jane Doe")) << "the fields are still read";

    // Five words of shared DNA give no value.
    p = ReadSharedMatchesPage(copied(QStringLiteral("<a href=\"%1/discoveryui-matches/x/K1\"><span class=\"n\">A</span><div "
                                                    "class=\"relationshipCol\"><i title=\"Shared DNA: 45 cM across 3\">")
                                         .arg(kDomain)),
                              kDomain);
    EXPECT_TRUE(p.readable);
    EXPECT_FALSE(p.consistent);

    // Without a quoted part there is nothing to read, and the key is left unset.
    p = ReadSharedMatchesPage(QStringLiteral("no quotes at all"), kDomain);
    EXPECT_FALSE(p.readable);
    EXPECT_FALSE(p.relativeKey);

    // One quoted part is enough to be readable. There are no matches and so nothing to disagree,
    // which makes an empty page a valid result; the name may also run to the end of the text.
    p = ReadSharedMatchesPage(QStringLiteral("a/b\"c\"Search for Solo"), kDomain);
    EXPECT_TRUE(p.ok());
    EXPECT_TRUE(p.rows.isEmpty());
    EXPECT_FALSE(p.relativeKey) << "three parts give no key";
    EXPECT_EQ(p.relativeName, QStringLiteral("Solo"));
}

TEST(SharedMatchesPageTest, ClipboardBuildsTheHeaderFromTheBrowsersFlavours)
{
    // The ë takes two bytes in UTF-8, so offsets counted in characters would miss the end of the
    // fragment.
    const QString html = QStringLiteral("<html><body class=\"x\"><!--StartFragment-->Zoë<!--EndFragment--></body></html>");
    QMimeData data;
    // A byte order mark stands before the HTML. It must not reach the result, where <html>
    // directly follows the SourceURL line.
    data.setData(QStringLiteral("text/html"), QByteArray("\xEF\xBB\xBF") + html.toUtf8());
    // Browsers give the address flavour in UTF-16, followed by the page's title.
    const QString moz = kPageUrl + QStringLiteral("\nShared matches");
    // moz.size() counts UTF-16 units of two bytes each, hence the doubling. The title after the
    // line break must be cut off, since the expected SourceURL line ends with the address.
    data.setData(QStringLiteral("text/x-moz-url"),
                 QByteArray(reinterpret_cast<const char*>(moz.utf16()), moz.size() * 2));
    const QString text = ClipboardHtml::FromMimeData(data);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Version:0.9\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nSourceURL:") + kPageUrl + QStringLiteral("\r\n<html>")));
    // The header's offsets count bytes, so the checks work on the UTF-8 form and not on the
    // QString.
    const QByteArray bytes = text.toUtf8();
    // Reads the ten characters after a label as a number, which relies on offsets padded with
    // zeros to ten digits. The first hit is the header's own label because the header comes before
    // the HTML.
    const auto offset = [&](const char* name) {
        const qsizetype at = bytes.indexOf(name) + qstrlen(name);
        return bytes.mid(at, 10).toLongLong();
    };
    EXPECT_EQ(bytes.mid(offset("StartHTML:"), 6), QByteArray("<html>"));
    EXPECT_EQ(offset("EndHTML:"), bytes.size());
    EXPECT_EQ(bytes.mid(offset("StartFragment:"), offset("EndFragment:") - offset("StartFragment:")),
              QStringLiteral("Zoë").toUtf8());
    EXPECT_EQ(ReadSharedMatchesPage(text, kDomain).relativeKey, QStringLiteral("BBBB-2222"));

    // Plain text alone gives an empty result; no header is built around it.
    QMimeData plain;
    plain.setText(QStringLiteral("just text"));
    EXPECT_TRUE(ClipboardHtml::FromMimeData(plain).isEmpty());
}

// The clipboard of a copied page.
class PageDialogs : public MailDialogs
{
public:
    // Set this before the window's paste action runs, because the clipboard is read during that
    // call.
    QString htmlFormat;
    QString clipboardHtmlFormat() override { return htmlFormat; }
};

// Drives the entry window with pageDialogs in the dialog seam, so its messages, questions and
// clipboard come from the test.
class ICWEntryTest : public RelativePageFixture
{
protected:
    static constexpr qint64 Source = 50;

    void SetUp() override
    {
        RelativePageFixture::SetUp();
        setDialogSeam(&pageDialogs);
        // Source 0, Combined, is stored so that a test can check that the window's list leaves it
        // out.
        exec(QStringLiteral("INSERT INTO Sources (SourceCode, SourceName) VALUES (50, 'Alpha'), (51, 'Beta'), "
                            "(0, 'Combined')"));
    }

    // A window opened as the Relative page's add button opens it.
    std::unique_ptr<NewRelativeAdd> open()
    {
        auto w = std::make_unique<NewRelativeAdd>();
        w->RelativeId()->setText(QString::number(page()->RelativeId));
        w->RelativeName()->setText(page()->RelativeName()->text());
        return w;
    }

    // Looks the source up by its code in the row tag, not by name or position. Choosing it also
    // makes the window look up the relative's key for that source, and a code that is not listed
    // changes nothing.
    static void chooseSource(NewRelativeAdd& w, qint64 code)
    {
        for (int i = 0; i < w.SourceList()->count(); ++i)
            if (w.SourceList()->RowTag(i).toLongLong() == code)
                w.SourceList()->SetListIndex(i);
    }

    // Adds the row through the menu action, as a user would, and fills the last row from the left:
    // name, key, cM, segments, hint. Cells not given keep what the window put there.
    static void addRow(NewRelativeAdd& w, const QStringList& cells)
    {
        w.ICWListbox_ContextualMenuAction(QStringLiteral("Add ICW"));
        const int r = w.ICWRows()->rowCount() - 1;
        for (int c = 0; c < cells.size(); ++c)
            w.ICWRows()->item(r, c)->setText(cells.at(c));
    }

    // The stored name is 'old', so a key row written by the test can be told from one written by a
    // save.
    void key(qint64 relativeId, const QString& key, qint64 source = Source)
    {
        exec(QStringLiteral("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId, IsNew, MatchName, isPrimaryKey) "
                            "VALUES (?, ?, ?, 0, 'old', 1)"),
             {source, key, relativeId});
    }

    // With no texts yet the index is -1, and value() then returns an empty string instead of
    // reading out of range.
    QString lastText() const { return pageDialogs.texts().value(pageDialogs.texts().size() - 1); }

    PageDialogs pageDialogs;
};

TEST_F(ICWEntryTest, OpeningShowsTheRelativesSummaryAndFirstKey)
{
    relative(1, QStringLiteral("Mary Jones"));
    // 47.26 is shown with one decimal, so the field is expected to read 47.3.
    exec(QStringLiteral("UPDATE RelativeToProfile SET DNA_Shared = 47.26, Segments = 3 WHERE RelativeId = 1"));
    // key-b is stored first although KEY-A comes first both by text and by source code, so the
    // order of storing decides which key the window opens with.
    key(1, QStringLiteral("key-b"), 51);
    key(1, QStringLiteral("KEY-A"));
    page()->LoadRelativeRecord(1, -1);
    auto w = open();
    EXPECT_EQ(w->SourceList()->itemText(0), QStringLiteral("Source"));
    EXPECT_EQ(w->SourceList()->findText(QStringLiteral("Combined")), -1);
    EXPECT_EQ(w->SourceList()->currentText(), QStringLiteral("Beta")) << "the first key's source";
    EXPECT_EQ(w->RelativeKey()->text(), QStringLiteral("key-b"));
    EXPECT_EQ(w->TotalCMS()->text(), QStringLiteral("47.3"));
    EXPECT_EQ(w->NumSegments()->text(), QStringLiteral("3"));
    EXPECT_EQ(w->Id, 1);
    EXPECT_FALSE(w->RelativeName()->isEnabled());

    // Capitals: the key field and the key cells, never the names.
    addRow(*w, {QStringLiteral("ann"), QStringLiteral("abc")});
    // The button is checked before its action is called, since the action is expected to apply the
    // checked state.
    w->btnCaps()->setChecked(true);
    w->btnCaps_Action();
    EXPECT_EQ(w->RelativeKey()->text(), QStringLiteral("KEY-B"));
    EXPECT_EQ(w->ICWRows()->item(0, 1)->text(), QStringLiteral("ABC"));
    EXPECT_EQ(w->ICWRows()->item(0, 0)->text(), QStringLiteral("ann"));
    // Another source replaces the key in the field with the one stored for that source.
    chooseSource(*w, Source);
    EXPECT_EQ(w->RelativeKey()->text(), QStringLiteral("KEY-A"));

    QMenu menu;
    w->ICWListbox_ConstructContextualMenu(&menu);
    EXPECT_EQ(menu.actions().size(), 1);
    // Delta adds the Copy/Paste entry. The flag belongs to the shared application object, so it is
    // switched off again before the ASSERT, which could otherwise leave the test with it still
    // set.
    app().Delta = true;
    QMenu withDelta;
    w->ICWListbox_ConstructContextualMenu(&withDelta);
    app().Delta = false;
    ASSERT_EQ(withDelta.actions().size(), 2);
    EXPECT_EQ(withDelta.actions().at(1)->data().toString(), QStringLiteral("Copy/Paste"));

    // Turns the window from relative 1 to a new one: the id goes to -1, the name can be edited and
    // the rows are cleared.
    w->btnNew_MouseUp();
    EXPECT_EQ(w->RelativeId()->text(), QStringLiteral("-1"));
    EXPECT_TRUE(w->RelativeName()->isEnabled());
    EXPECT_EQ(w->ICWRows()->rowCount(), 0);
}

TEST_F(ICWEntryTest, SavingANewRelativeWithTwoRowsOfOneNewKey)
{
    auto w = open();
    // No relative was loaded on the page, so the save has to create one.
    EXPECT_EQ(w->RelativeId()->text(), QStringLiteral("-1"));
    w->RelativeName()->setText(QStringLiteral("New Person"));
    chooseSource(*w, Source);
    w->RelativeKey()->setText(QStringLiteral("NP-1"));
    w->TotalCMS()->setText(QStringLiteral("45"));
    w->NumSegments()->setText(QStringLiteral("2"));
    // The unit is dropped from "45.5 cM", and the segments are cut and not rounded: 12.7 is stored
    // as 12.
    addRow(*w, {QStringLiteral("Cousin Ann"), QStringLiteral("CA-1"), QStringLiteral("45.5 cM"), QStringLiteral("12.7"),
                QStringLiteral("Yes")});
    // The same key again must find the relative made by the row before it. One relative and one
    // link result, and the message counts one.
    addRow(*w, {QStringLiteral("Cousin Ann"), QStringLiteral("CA-1"), QStringLiteral("45.5 cM"), QStringLiteral("12.7")});
    // A row with a key but no name is passed over.
    addRow(*w, {QString(), QStringLiteral("SKIPPED")});
    w->SaveRelativeData();
    EXPECT_EQ(lastText(), QStringLiteral("ICWs added: 1"));

    const qint64 newId = count(QStringLiteral("SELECT RelativeId FROM MatchKeys WHERE MatchKey = 'NP-1'"));
    ASSERT_GT(newId, 0);
    EXPECT_EQ(page()->RelativeId, newId);
    // The expected relationship is calculated from the same 45 cM, so the test does not depend on
    // the wording of the rule. A side not yet known is stored as "?".
    EXPECT_EQ(scalar(QStringLiteral("SELECT Side || '/' || Relationship || '/' || DNA_Shared || '/' || Segments FROM "
                                    "RelativeToProfile WHERE RelativeId = ?"),
                     {newId}),
              QStringLiteral("?/") + Globals::CalcRelationship(45) + QStringLiteral("/45.0/2"));
    const qint64 ann = count(QStringLiteral("SELECT RelativeId FROM MatchKeys WHERE MatchKey = 'CA-1' AND MatchSource = 50"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DNA_Shared || '/' || Segments FROM RelativeToProfile WHERE RelativeId = ?"), {ann}),
              QStringLiteral("45.5/12"));
    // The hint comes from the "Yes" of the first row; the second row, which has none, does not
    // take it back.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Status || '/' || hasAncestryHint FROM Relatives WHERE Id = ?"), {ann}),
              QStringLiteral("9/1"));
    // Links made by the save are stored with Chr 0.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Triangulations WHERE Chr = 0")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Relative_Name = 'SKIPPED'")), 0);
}

TEST_F(ICWEntryTest, SaveAndOkayGiveTheKeyboardBackToTheAddButton)
{
    relative(1, QStringLiteral("Mary Jones"));
    key(1, QStringLiteral("KEY-A"));
    showMain();
    openPage(main->myPagePanel(), Main::RelativeIndex);
    page()->LoadRelativeRecord(1, -1);
    activate(main.get());
    CustomButton* add = page()->btnAdd();
    add->setFocus(Qt::TabFocusReason);
    // The script must be queued before btnAdd_MouseUp, because the window is opened and closed
    // within that call. The ASSERT leaves only the lambda when it fails, not the test.
    pageDialogs.modalScripts.push_back([&](QWidget* window) {
        auto* w = qobject_cast<NewRelativeAdd*>(window);
        ASSERT_NE(w, nullptr);
        chooseSource(*w, Source);
        addRow(*w, {QStringLiteral("Cousin Ann"), QStringLiteral("CA-1"), QStringLiteral("45"), QStringLiteral("2")});
        w->btnSave_MouseUp();
        EXPECT_EQ(lastText(), QStringLiteral("ICWs added: 1"));
    });
    page()->btnAdd_MouseUp();
    // The button had the focus before the window opened and must have it again afterwards, with
    // the page still on relative 1.
    EXPECT_EQ(main->focusWidget(), add);
    EXPECT_EQ(page()->RelativeId, 1);
}

TEST_F(ICWEntryTest, RefusalsWriteNothing)
{
    relative(1, QStringLiteral("Mary Jones"));
    relative(2, QStringLiteral("Other One"));
    key(2, QStringLiteral("OTHER"));
    // Packs three counts into one number: two relatives, one key and no link would give 2 * 100 +
    // 1 * 10 + 0 = 210. Comparing it at the end shows that none of the refused saves left a row.
    const auto rows = [&] {
        return count(QStringLiteral("SELECT (SELECT count(*) FROM Relatives) * 100 + (SELECT count(*) FROM MatchKeys) * "
                                    "10 + (SELECT count(*) FROM Triangulations)"));
    };
    const qint64 before = rows();

    auto w = open();
    // A key is present but no source is chosen, so this save stops at the source.
    w->RelativeKey()->setText(QStringLiteral("NEW"));
    w->SaveRelativeData();
    EXPECT_EQ(lastText(), QStringLiteral("Select Source"));

    chooseSource(*w, Source); // no key of relative -1: asked for one
    EXPECT_EQ(lastText(), QStringLiteral("Relative Key not found for selected source.  Please enter."));
    // A key made of blanks counts as empty.
    w->RelativeKey()->setText(QStringLiteral("   "));
    w->SaveRelativeData();
    EXPECT_EQ(lastText(), QStringLiteral("Invalid Relative Key"));

    // A key of a stored relative, for a new one: asked; "No" writes nothing.
    w->RelativeKey()->setText(QStringLiteral("OTHER"));
    // The answer is queued first because the question is asked inside the save.
    pageDialogs.answers = {QStringLiteral("No")};
    w->SaveRelativeData();
    EXPECT_EQ(pageDialogs.messages.last().title, QStringLiteral("Relative Exists"));
    EXPECT_EQ(pageDialogs.messages.last().informative, QStringLiteral("Add the ICWs to Other One?"));
    EXPECT_EQ(w->Id, -1);

    // A stored relative: a blank key, then another relative's key.
    page()->LoadRelativeRecord(1, -1);
    auto stored = open();
    // Relative 1 has no key for this source, so the field stays blank and the first save is
    // refused. With a key that belongs to relative 2 there is no question this time: a stored
    // relative cannot take it over.
    chooseSource(*stored, Source);
    stored->SaveRelativeData();
    EXPECT_EQ(lastText(), QStringLiteral("Invalid Relative Key"));
    stored->RelativeKey()->setText(QStringLiteral("OTHER"));
    stored->SaveRelativeData();
    EXPECT_EQ(lastText(), QStringLiteral("This Relative Key is already in use."));

    // The key is still the one refused just above, yet the message is now about the profile, so
    // the profile is checked before the key.
    main->CurrentProfile.reset();
    stored->SaveRelativeData();
    EXPECT_EQ(lastText(), QStringLiteral("No profile selected"));
    EXPECT_EQ(rows(), before);
}

TEST_F(ICWEntryTest, AStoredRelativeKeepsItsNameAndAFailureRollsAllBack)
{
    // Starts without a RelativeToProfile row, so the count after the failed save shows whether
    // that insert was undone.
    relative(1, QStringLiteral("Mary Jones"), {}, {});
    relative(3, QStringLiteral("Linked Already"));
    // The link is stored with relative 3 first and with Chr 7, unlike the links a save writes. It
    // must still count as an existing link between the two.
    exec(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr) VALUES (3, 1, 50, 7)"));
    key(3, QStringLiteral("L-3"));
    page()->LoadRelativeRecord(1, -1);
    auto w = open();
    // The text in this field must not reach the database: MatchName is expected to be the stored
    // Mary Jones.
    w->RelativeName()->setText(QStringLiteral("Xyzzy Filtered")); // as the privacy filter would show it
    chooseSource(*w, Source);
    w->RelativeKey()->setText(QStringLiteral("MJ-1"));
    w->TotalCMS()->setText(QStringLiteral("45"));
    addRow(*w, {QStringLiteral("Linked"), QStringLiteral("L-3"), QString(), QString(), QStringLiteral("Yes")});
    addRow(*w, {QStringLiteral("Brand New"), QStringLiteral("BN-1"), QStringLiteral("20")});

    // A failing link write: nothing of the save stays, the window stays open.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Triangulations BEGIN SELECT RAISE(ABORT, "
                        "'refused'); END"));
    w->SaveRelativeData();
    EXPECT_TRUE(lastText().contains(QStringLiteral("refused")));
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("Add/Update Relative ICWs Database Error: ")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys WHERE MatchKey IN ('MJ-1', 'BN-1')")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeToProfile WHERE RelativeId = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT hasAncestryHint FROM Relatives WHERE Id = 3")), 0);
    // The button is enabled and the id unchanged, so the same window can save again once the
    // trigger is gone.
    EXPECT_TRUE(w->btnSave()->isEnabled());
    EXPECT_EQ(w->Id, 1);

    exec(QStringLiteral("DROP TRIGGER refuse"));
    w->SaveRelativeData();
    // Two rows are saved but one link is new: L-3 was linked beforehand, which leaves BN-1.
    EXPECT_EQ(lastText(), QStringLiteral("ICWs added: 1")) << "the triangulated relative is linked already";
    EXPECT_EQ(scalar(QStringLiteral("SELECT MatchName FROM MatchKeys WHERE MatchKey = 'MJ-1'")), QStringLiteral("Mary Jones"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Side || '/' || Relationship FROM RelativeToProfile WHERE RelativeId = 1")),
              QStringLiteral("?/") + Globals::CalcRelationship(45));
    // The "Yes" still takes effect on the relative that was linked already: its hint is set and
    // its group becomes Hint.
    EXPECT_EQ(scalar(QStringLiteral("SELECT hasAncestryHint || '/' || FamilyGroup FROM Relatives WHERE Id = 3")),
              QStringLiteral("1/Hint"));
}

TEST_F(ICWEntryTest, CopyPasteFillsTheWindowAndItsNameIsStored)
{
    relative(1, QStringLiteral("Mary Jones"));
    page()->LoadRelativeRecord(1, -1);
    auto w = open();
    chooseSource(*w, Source);
    // The page holds one match and names Jane Doe as the relative, while the window was opened for
    // Mary Jones.
    pageDialogs.htmlFormat =
        copied(match(QStringLiteral("K1"), QStringLiteral("John Smith"), QStringLiteral("45 cM across 3 segments")));
    ASSERT_TRUE(w->CopyPaste());
    EXPECT_EQ(pageDialogs.texts().last(), QStringLiteral("Copy page then hit Okay"));
    EXPECT_EQ(w->RelativeKey()->text(), QStringLiteral("BBBB-2222"));
    // Pasting replaces the shown name even though the relative is stored.
    EXPECT_EQ(w->RelativeName()->text(), QStringLiteral("Jane Doe"));
    ASSERT_EQ(w->ICWRows()->rowCount(), 1);
    EXPECT_EQ(w->ICWRows()->item(0, 4)->text(), QStringLiteral("No"));
    w->SaveRelativeData();
    EXPECT_EQ(lastText(), QStringLiteral("ICWs added: 1"));
    // Unlike a name merely set in the field, a pasted one is stored with the key, here Jane Doe
    // and not Mary Jones.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MatchName FROM MatchKeys WHERE MatchKey = 'BBBB-2222'")), QStringLiteral("Jane Doe"));

    auto again = open();
    // Text without a quoted part is unreadable to the parser, and the window reports that as a
    // format issue.
    pageDialogs.htmlFormat = QStringLiteral("nothing quoted");
    again->ICWListbox_ContextualMenuAction(QStringLiteral("Copy/Paste"));
    EXPECT_EQ(lastText(), QStringLiteral("Data format issue"));
}

} // namespace

// The keyboard alone: the Menu key opens the list's menu with "Add ICW" taking the focus,
// Return adds the row, and typing on its cells enters the name and the key.
TEST_F(ICWEntryTest, ARowIsAddedAndFilledByKeysAlone)
{
    auto w = open();
    w->show();
    activate(w.get());
    QTableView* list = w->ICWListbox();
    list->setFocus(Qt::TabFocusReason);
    QString active;
    // The menu runs its own event loop inside sendEvent below, so the key press has to be
    // scheduled beforehand and fires while the menu is open. If no menu appears, active stays
    // empty and the check after it fails.
    QTimer::singleShot(0, [&active] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            active = menu->activeAction() ? menu->activeAction()->data().toString() : QString();
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    // Sent to the window handle and not to the list, so that Qt itself routes the Menu key to the
    // widget with the focus.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(w->windowHandle(), &menuKey);
    QApplication::processEvents();
    EXPECT_EQ(active, QStringLiteral("Add ICW"));
    ASSERT_EQ(w->ICWRows()->rowCount(), 1);
    activate(w.get()); // the offscreen platform hands the window's activation back only on request
    ASSERT_EQ(QApplication::focusWidget(), list);
    // The first character goes to the list and opens the cell's editor; the rest goes to that
    // editor. For "Ann Lee" the list gets A and the editor "nn Lee". Return commits the text and
    // must bring the focus back to the list, or the next cell could not be reached by keys.
    const auto typeInto = [&](const QString& text) {
        QTest::keyClick(list, text.at(0).toLatin1());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor && list->isAncestorOf(editor)) << text.toStdString();
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), list);
    };
    typeInto(QStringLiteral("Ann Lee"));
    // Moves from the name cell to the key cell of the same row.
    QTest::keyClick(list, Qt::Key_Right);
    typeInto(QStringLiteral("k-1"));
    EXPECT_EQ(w->ICWRows()->item(0, NewRelativeAdd::ColName)->text(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(w->ICWRows()->item(0, NewRelativeAdd::ColKey)->text(), QStringLiteral("k-1"));
}
