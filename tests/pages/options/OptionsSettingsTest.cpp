/*
 * Checks the settings of the options page in the three places where they live: the value cell in
 * the list, the fields of app().Options and the Settings row in the database. Edits go in through
 * cell clicks, model writes, the letter areas or real key presses. Where storing matters, the
 * tests query the row or overwrite the options in memory and load them again. Answers and file
 * choices are queued in dlg before the step that asks for them, and dlg.texts() tells what the
 * page said. LoadOptions comes before a row is looked up.
 */
#include "OptionsTestSupport.h"

#include "pages/relatives_list/RelativeListContainer.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

#include <QDir>
#include <numeric>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Finds settings by id and not by row number, because headings stand between them and the row with
// id 31 comes and goes. The helpers work on the live list of the page, so a value read here is the
// one on display, which may differ from the option stored behind it.
class OptionsSettingsTest : public OptionsPageTest
{
protected:
    QAbstractItemModel* model() const { return page()->OptionsList()->model(); }
    QString label(int row) const { return model()->index(row, 0).data().toString(); }
    QString value(qint64 id) const
    {
        const int row = page()->OptionsRowOf(id);
        // A missing row gives a text of its own, so a setting that is not listed cannot be
        // mistaken for one with an empty value.
        return row < 0 ? QStringLiteral("<none>") : model()->index(row, 1).data().toString();
    }
    // Types the text into the value cell of the row and ends the typing.
    void type(qint64 id, const QString& text)
    {
        const int row = page()->OptionsRowOf(id);
        // A fatal assertion returns from this helper alone; the calling test runs on after it.
        ASSERT_GE(row, 0);
        EXPECT_TRUE(page()->OptionsList_CellClick(row, 1));
        // Writing to the model stands in for an editor handing over its text, and the page takes
        // the new value from that change.
        model()->setData(model()->index(row, 1), text);
    }
    bool click(qint64 id) { return page()->OptionsList_CellClick(page()->OptionsRowOf(id), 1); }
};

TEST_F(OptionsSettingsTest, ListsEverySettingByItsIdWithItsDefault)
{
    page()->LoadOptions();
    // 30 settings and 5 headings.
    ASSERT_EQ(model()->rowCount(), 35);
    QStringList headings;
    QVector<qint64> ids;
    for (int r = 0; r < model()->rowCount(); ++r) {
        const qint64 id = model()->index(r, 0).data(Globals::RowTagRole).toLongLong();
        // A heading row carries -1 as its tag, where a setting carries its id.
        if (id == -1)
            headings << label(r);
        else
            ids << id;
    }
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Display Settings"), QStringLiteral("Import Criteria"),
                                     QStringLiteral("Data Load Options"), QStringLiteral(" Log File Options"),
                                     QStringLiteral("App Settings")}));
    // The list is not in id order, so the ids are sorted first. Equality with 1 to 30 then rules
    // out both gaps and duplicates.
    QVector<qint64> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    QVector<qint64> oneTo30(30);
    std::iota(oneTo30.begin(), oneTo30.end(), 1);
    EXPECT_EQ(sorted, oneTo30);
    EXPECT_EQ(label(page()->OptionsRowOf(24)), QStringLiteral("Minimum segment overlap to be considered ICW"));
    EXPECT_EQ(label(page()->OptionsRowOf(17)), QStringLiteral("Add successful updates to log file?"));

    // 28 of the 30 settings. Id 21 is compared with the loaded option below, and id 20 is covered
    // by the tests that set UseResizeMyControls themselves.
    const std::pair<qint64, const char*> defaults[] = {
        {1, "7"},      {2, "10"},     {3, "20"},    {4, "10"},     {24, "5"},     {5, "2"},     {25, "False"},
        {26, "False"}, {6, "7"},      {7, "200"},   {8, "10"},     {28, "False"}, {9, "0"},     {10, "True"},
        {11, "False"}, {12, "True"},  {13, "False"}, {14, "False"}, {15, "False"}, {29, "False"}, {16, "False"},
        {23, "False"}, {17, "False"}, {30, "True"}, {27, "True"},  {18, "False"}, {19, "False"}, {22, "False"},
    };
    for (const auto& [id, shown] : defaults)
        EXPECT_EQ(value(id), QLatin1String(shown)) << id;
    EXPECT_EQ(value(21), app().Options->ArchivedDomain);
    EXPECT_EQ(value(31), QStringLiteral("<none>")); // the signature row only with Delta

    app().Delta = true;
    app().Options->SignatureName = QStringLiteral("A. Researcher");
    page()->LoadOptions();
    EXPECT_EQ(model()->rowCount(), 36);
    // The extra row is placed in the middle, right after the backup row, so the rows below it move
    // down by one.
    EXPECT_EQ(page()->OptionsRowOf(31), page()->OptionsRowOf(22) + 1);
    EXPECT_EQ(value(31), QStringLiteral("A. Researcher"));
    type(31, QStringLiteral("B. Writer"));
    EXPECT_EQ(app().Options->SignatureName, QStringLiteral("B. Writer"));
}

TEST_F(OptionsSettingsTest, DefaultLettersAreShownUntilALetterIsStored)
{
    const QStringList form = OptionsContainer::DefaultFormLetter().split(QStringLiteral("\r\n"));
    ASSERT_EQ(form.size(), 18); // 17 lines, the last one ended too
    EXPECT_EQ(form.first(), QStringLiteral("Hi {name},"));
    EXPECT_EQ(form.at(16), QStringLiteral("Sincerely,"));
    EXPECT_TRUE(form.last().isEmpty());
    const QStringList reply = OptionsContainer::DefaultReplyLetter().split(QStringLiteral("\r\n"));
    ASSERT_EQ(reply.size(), 12);
    // The letter holds the single character U+2026, not three dots; the next check makes sure that
    // no three dots are left.
    EXPECT_EQ(reply.at(8), QStringLiteral("Our family tree can be found online at ") + QChar(0x2026));
    EXPECT_FALSE(OptionsContainer::DefaultReplyLetter().contains(QStringLiteral("...")));

    // An empty stored letter never clears the area.
    app().Options->FormLetter.clear();
    page()->LoadOptions();
    // The text area returns bare line feeds, so the carriage returns are dropped from the default
    // before comparing.
    EXPECT_EQ(page()->FormLetter()->toPlainText(), QString(OptionsContainer::DefaultFormLetter()).remove(QLatin1Char('\r')));
}

TEST_F(OptionsSettingsTest, SaveStoresLettersWithOneTildePerLineBreakAndTheyComeBack)
{
    page()->LoadOptions();
    // Nothing edited: nothing is saved and nothing said.
    page()->SaveOptions();
    EXPECT_TRUE(dlg.texts().isEmpty());

    // Turns DisplayLongestSegment on, from its default of False, so the save has a list edit to
    // carry along with the letters.
    click(25);
    page()->FormLetter()->setPlainText(QStringLiteral("Dear a\nline b\n\nend~tilde"));
    page()->ReplyLetter()->setPlainText(QStringLiteral("Reply\r\nsecond"));
    app().Options->SignatureName = QStringLiteral("A. Researcher");
    EXPECT_TRUE(page()->hasDataChanged);
    page()->SaveOptions();
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("Settings Saved")});
    EXPECT_FALSE(page()->hasDataChanged);
    // The blank line gives two tildes in a row, while the "\r\n" in the reply gives one and not
    // two.
    EXPECT_EQ(scalar(QStringLiteral("SELECT FormLetter FROM Settings")), QStringLiteral("Dear a~line b~~end~tilde"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ReplyLetter FROM Settings")), QStringLiteral("Reply~second"));

    // A restart reads them back (the typed "~" is a line break now), with the list edit.
    app().Options->SignatureName.clear();
    // Both values are spoiled in memory, so what is found after the database is opened again must
    // have come from its Settings row.
    app().Options->DisplayLongestSegment = false;
    ASSERT_TRUE(openDatabase(QStringLiteral("Options.sqlite")));
    EXPECT_EQ(page()->FormLetter()->toPlainText(), QStringLiteral("Dear a\nline b\n\nend\ntilde"));
    EXPECT_EQ(page()->ReplyLetter()->toPlainText(), QStringLiteral("Reply\nsecond"));
    EXPECT_EQ(value(25), QStringLiteral("True"));
    EXPECT_EQ(app().Options->SignatureName, QStringLiteral("A. Researcher"));
    EXPECT_FALSE(page()->hasDataChanged); // the load itself is no edit
}

TEST_F(OptionsSettingsTest, EditsInTheListAloneAreSavedByTheButton)
{
    page()->LoadOptions();
    // Stores the settings once before any edit, so that there is a row to compare with afterwards.
    app().SaveSettings();
    const QString before = scalar(QStringLiteral("SELECT DisplayOptions FROM Settings"));
    // A toggle, then a typed number ended like Return ends it (the value shown, the list keeps the focus).
    struct Edit { qint64 id; bool toggle; const char* typed; };
    const Edit edits[] = {{25, true, nullptr}, {1, false, "9"}};
    for (const Edit& e : edits) {
        dlg.messages.clear();
        page()->LoadOptions();
        // Each pass must start without pending changes; otherwise the flag checked below could be
        // left over from the edit before.
        ASSERT_FALSE(page()->hasDataChanged);
        if (e.toggle)
            click(e.id);
        else
            type(e.id, QLatin1String(e.typed));
        EXPECT_TRUE(page()->hasDataChanged) << e.id;
        page()->SaveOptions();
        EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("Settings Saved")}) << e.id;
        EXPECT_FALSE(page()->hasDataChanged);
    }
    EXPECT_NE(scalar(QStringLiteral("SELECT DisplayOptions FROM Settings")), before);

    // What a killed program left: the stored row alone, read into fresh options.
    app().Options->DisplayLongestSegment = false;
    // Together with the line above, this makes memory differ from the stored row before that row
    // is read.
    app().Options->HideCMS = 1;
    app().LoadSettings();
    EXPECT_TRUE(app().Options->DisplayLongestSegment);
    EXPECT_EQ(value(1), QStringLiteral("9"));
}

TEST_F(OptionsSettingsTest, AFailedSettingsWriteIsReportedAndNotCalledSaved)
{
    page()->LoadOptions();
    // The trigger below fires on UPDATE alone, so the Settings row must already exist when the
    // page saves.
    app().SaveSettings();
    // RAISE(ABORT) makes SQLite refuse the update and return 'locked' as the error text, which the
    // message to the user has to contain.
    exec(QStringLiteral("CREATE TRIGGER no_settings BEFORE UPDATE ON Settings BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    page()->FormLetter()->setPlainText(QStringLiteral("changed"));
    page()->SaveOptions();
    ASSERT_EQ(dlg.texts().size(), 1);
    EXPECT_TRUE(dlg.texts().first().contains(QStringLiteral("locked")));
    // The edit still counts as unsaved after the failure, so the user can press the button again.
    EXPECT_TRUE(page()->hasDataChanged);
    // A reset writes to the same table and meets the same trigger, so it may not claim success
    // either.
    page()->btnReset_MouseUp();
    EXPECT_FALSE(dlg.texts().contains(QStringLiteral("Settings Reset")));
}

// The backup row's tool tip is the backup's path, shown as it is named.
TEST_F(OptionsSettingsTest, TheBackupPathIsShownAsText)
{
    // Qt shows a tool tip that looks like HTML as rich text. Passed on raw, this path would lose
    // its tags and turn "old" bold, so the row has to protect it.
    app().Options->BackupLocation = QStringLiteral("/backups/<b>old</b><br>copy.sqlite");
    page()->LoadOptions();
    main->myPagePanel()->SetValue(Main::OptionsIndex);
    QApplication::processEvents();
    QTableView* list = page()->OptionsList();
    const QModelIndex backup = model()->index(page()->OptionsRowOf(22), 1);
    // The row must be inside the viewport before its rectangle yields a point that can be hovered.
    list->scrollTo(backup);
    const QPoint at = list->visualRect(backup).center();
    EXPECT_EQ(toolTipAt(list->viewport(), at), app().Options->BackupLocation);
    QToolTip::hideText();
}

TEST_F(OptionsSettingsTest, ResetRestoresDefaultsButKeepsLettersFoldersFilesAndSignature)
{
    UserOptions& o = *app().Options;
    // The fields are given values other than their defaults, so the checks can tell a setting that
    // was reset from one that was kept.
    o.HideCMS = 99;
    o.Privatize = true;
    o.EnableAutomaticBackup = true;
    o.BackupLocation = QStringLiteral("/backups/b.sqlite");
    o.BackupDirectory = QStringLiteral("/backups");
    o.ImportDirectory = QStringLiteral("/imports");
    o.FormLetter = QStringLiteral("Form~letter");
    o.ReplyLetter = QStringLiteral("Reply");
    o.VersionNotes = 13;
    o.SignatureName = QStringLiteral("Sig");
    // Copies, not references, so they still hold the old paths after the reset.
    const QString file = o.CurrentDatabase, folder = o.dbFolder;
    app().UseResizeMyControls = true;
    page()->LoadOptions();

    page()->btnReset_MouseUp();
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("Settings Reset")});
    // The options are fetched again and not read through the earlier reference, so the checks hold
    // even if the reset put a new object in place.
    const UserOptions& r = *app().Options;
    EXPECT_EQ(r.HideCMS, 7);
    EXPECT_FALSE(r.Privatize);
    EXPECT_FALSE(r.EnableAutomaticBackup);
    EXPECT_EQ(r.VersionNotes, 0);
    EXPECT_EQ(r.BackupLocation, QStringLiteral("/backups/b.sqlite"));
    EXPECT_EQ(r.BackupDirectory, QStringLiteral("/backups"));
    EXPECT_EQ(r.ImportDirectory, QStringLiteral("/imports"));
    EXPECT_EQ(r.FormLetter, QStringLiteral("Form~letter"));
    EXPECT_EQ(r.ReplyLetter, QStringLiteral("Reply"));
    EXPECT_EQ(r.SignatureName, QStringLiteral("Sig"));
    EXPECT_EQ(r.CurrentDatabase, file);
    EXPECT_EQ(r.dbFolder, folder);
    // The resizing switch lives in the application and not in UserOptions, and the reset leaves it
    // on; row 20 below shows the same.
    EXPECT_TRUE(app().UseResizeMyControls);
    EXPECT_EQ(value(1), QStringLiteral("7"));
    EXPECT_EQ(value(20), QStringLiteral("True"));
    // Automatic backup goes off but its path is kept, so the cell says False while its tool tip
    // still names the file.
    EXPECT_EQ(value(22), QStringLiteral("False"));
    EXPECT_EQ(model()->index(page()->OptionsRowOf(22), 1).data(Qt::ToolTipRole).toString(),
              QStringLiteral("/backups/b.sqlite"));
    // The reset reaches the database by itself, without a press of the save button: the 13 set
    // above is stored as 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM Settings")), QStringLiteral("0"));
}

TEST_F(OptionsSettingsTest, NumbersAreTheLeadingWholeNumberOfWhatWasTyped)
{
    page()->LoadOptions();
    // Reading stops at the first character that cannot continue a whole number: "12 abc" gives 12,
    // and "-3.5" gives -3 and not the rounded-down -4. With no leading digits the result is 0.
    const std::pair<const char*, qint64> cases[] = {
        {"7.9", 7}, {"-3.5", -3}, {"", 0}, {"12 abc", 12}, {"abc", 0}, {"0", 0}, {"-4", -4},
    };
    for (const auto& [typed, stored] : cases) {
        // With 55 in place beforehand, a stored 0 shows that the edit wrote it and did not merely
        // leave the option untouched.
        app().Options->ImportCMS = 55;
        type(6, QLatin1String(typed));
        EXPECT_EQ(app().Options->ImportCMS, stored) << typed;
        EXPECT_EQ(value(6), QLatin1String(typed)); // the cell keeps what was typed
    }
    // The label column and heading rows are left to the list.
    EXPECT_FALSE(page()->OptionsList_CellClick(page()->OptionsRowOf(6), 0));
    // Row 0 is a heading, and the next call goes one row past the end; both must be turned down
    // without an effect.
    EXPECT_FALSE(page()->OptionsList_CellClick(0, 1));
    EXPECT_FALSE(page()->OptionsList_CellClick(model()->rowCount(), 1));

    // The minimum total also resets the Relatives list.
    main->DetailedList()->ProfileRelatives = {4, 5};
    type(3, QStringLiteral("25"));
    EXPECT_EQ(app().Options->MinimumTotalCMS, 25);
    // The 4 and 5 put in above are gone, since a new minimum total changes which relatives belong
    // in that list.
    EXPECT_TRUE(main->DetailedList()->ProfileRelatives.isEmpty());
}

TEST_F(OptionsSettingsTest, TheArchivedDomainTakesOnlyAWebAddressWithoutAComma)
{
    page()->LoadOptions();
    const QString before = app().Options->ArchivedDomain;
    // One reason for refusal apiece: a comma in the address, two schemes other than http and
    // https, a missing host, and no scheme at all.
    const char* refused[] = {"https://a.example,b", "ftp://files.example", "javascript:alert(1)", "https://", "plain"};
    for (const char* typed : refused) {
        dlg.messages.clear();
        type(21, QLatin1String(typed));
        EXPECT_EQ(app().Options->ArchivedDomain, before) << typed;
        // Unlike a number cell, which keeps what was typed, this cell goes back to the stored
        // address.
        EXPECT_EQ(value(21), before);
        EXPECT_EQ(dlg.messages.size(), 1);
    }
    dlg.messages.clear();
    type(21, QStringLiteral("http://archive.example.org"));
    EXPECT_EQ(app().Options->ArchivedDomain, QStringLiteral("http://archive.example.org"));
    EXPECT_TRUE(dlg.messages.isEmpty());
    // Settings are saved directly here, to show that an accepted address ends up inside the
    // DisplayOptions text.
    app().SaveSettings();
    EXPECT_TRUE(scalar(QStringLiteral("SELECT DisplayOptions FROM Settings")).contains(QStringLiteral("archive.example.org")));
}

TEST_F(OptionsSettingsTest, FlagsFlipAndPrivacyAsksForInitials)
{
    page()->LoadOptions();
    EXPECT_TRUE(click(10));
    EXPECT_FALSE(app().Options->ImportAddRelatives);
    EXPECT_EQ(value(10), QStringLiteral("False"));

    dlg.answers = {QStringLiteral("Yes")};
    click(19);
    EXPECT_TRUE(app().Options->Privatize);
    EXPECT_TRUE(app().UseInitialsLastName);
    EXPECT_EQ(dlg.messages.last().text, QStringLiteral("Use Initials plus Surname for Privacy?"));
    // Turning privacy off asks nothing, so the message count stays at 1, and the initials flag
    // goes off along with it.
    click(19);
    EXPECT_FALSE(app().Options->Privatize);
    EXPECT_FALSE(app().UseInitialsLastName);
    EXPECT_EQ(dlg.messages.size(), 1);

    // Row 20 is the window-resizing switch and shows what it answers.
    app().UseResizeMyControls = false;
    dlg.answers = {QStringLiteral("No")};
    // The click counts as handled even though the answer leaves the setting as it was.
    EXPECT_TRUE(click(20));
    EXPECT_EQ(dlg.messages.last().text, QStringLiteral("Do you want to enable Window resizing?  "));
    EXPECT_EQ(value(20), QStringLiteral("False"));
    EXPECT_FALSE(app().quitRequested());
}

TEST_F(OptionsSettingsTest, AutomaticBackupAsksForAFileAndMakesTheFirstCopy)
{
    page()->LoadOptions();
    UserOptions& o = *app().Options;

    // An empty name is what a file dialog returns when the user cancels it.
    dlg.files = {QString()};
    click(22);
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("Backup setting aborted"));
    EXPECT_EQ(value(22), QStringLiteral("False"));
    EXPECT_FALSE(o.EnableAutomaticBackup);

    // The open database itself, written another way.
    const QString self = QFileInfo(QDir::fromNativeSeparators(o.dbFolder)).absolutePath() +
                         QStringLiteral("/./") + QFileInfo(QDir::fromNativeSeparators(o.dbFolder)).fileName();
    // What the page shows is what is stored, also after a refusal.
    const auto stored = [this] {
        // In SQLite, joining text with NULL gives NULL, so ifnull keeps the result readable when
        // no location is stored. "0|" therefore means backup off and no path.
        return scalar(QStringLiteral("SELECT AutoBackup || '|' || ifnull(BackupLocation, '') FROM Settings ORDER BY "
                                     "Id LIMIT 1"));
    };
    // The path has "/./" before the file name, so /data/x.sqlite becomes /data/./x.sqlite: another
    // string for the same file. Comparing the two as plain text would let the database be copied
    // onto itself.
    dlg.files = {self};
    click(22);
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("Cannot back a database up onto itself"));
    EXPECT_EQ(value(22), QStringLiteral("False"));
    EXPECT_EQ(stored(), QStringLiteral("0|"));

    // A copy that fails: the location it was to go to is not kept either.
    const QString nowhere = dataFile(QStringLiteral("Gone/Copy.sqlite"));
    // The folder Gone does not exist, so the copy itself fails after the name has been accepted.
    dlg.files = {nowhere};
    click(22);
    EXPECT_EQ(value(22), QStringLiteral("False"));
    EXPECT_TRUE(o.BackupLocation.isEmpty());
    EXPECT_EQ(stored(), QStringLiteral("0|"));

    const QString target = dataFile(QStringLiteral("Copy.sqlite"));
    dlg.files = {target};
    click(22);
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("Backed Up to Copy.sqlite"));
    EXPECT_EQ(value(22), QStringLiteral("True"));
    EXPECT_TRUE(QFileInfo::exists(target));
    // The location may be kept with the platform's own separators, so it is converted before
    // comparing.
    EXPECT_EQ(QDir::fromNativeSeparators(o.BackupLocation), target);

    // Turning backup off needs no file choice, and it forgets the path, where the reset tested
    // earlier keeps it.
    click(22);
    EXPECT_EQ(value(22), QStringLiteral("False"));
    EXPECT_TRUE(o.BackupLocation.isEmpty());
}

TEST_F(OptionsSettingsTest, PrimaryKeysAreMarkedByWhetherTheKeyHoldsABlank)
{
    // This relative gets three keys: one with a blank that is marked primary, one without a blank,
    // and an empty one. The last two start unmarked.
    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name) VALUES (1, 'R1')"));
    exec(QStringLiteral("INSERT INTO MatchKeys (RelativeId, MatchSource, MatchKey, isPrimaryKey) VALUES "
                        "(1, 1, 'Ann Berg', 1), (1, 2, 'A1b2C3', 0), (1, 3, '', 0)"));
    auto flags = [this] {
        // The inner query sorts by Id so that the marks are joined in the order in which the keys
        // were inserted.
        return QStringList{scalar(QStringLiteral("SELECT group_concat(isPrimaryKey, ',') FROM "
                                                 "(SELECT isPrimaryKey FROM MatchKeys ORDER BY Id)"))};
    };
    page()->LoadOptions();
    // A single No turns the option on and leaves the marks in the table as they are.
    dlg.answers = {QStringLiteral("No")};
    click(28);
    EXPECT_EQ(value(28), QStringLiteral("True"));
    EXPECT_EQ(flags(), QStringList{QStringLiteral("1,0,0")});

    click(28); // off: nothing asked
    // Yes to the first question and No to the second calls the whole change off, so the option
    // stays off.
    dlg.answers = {QStringLiteral("Yes"), QStringLiteral("No")};
    click(28);
    EXPECT_EQ(value(28), QStringLiteral("False"));
    EXPECT_FALSE(app().Options->UsePrimaryKey);

    dlg.answers = {QStringLiteral("Yes"), QStringLiteral("Yes")};
    click(28);
    EXPECT_EQ(value(28), QStringLiteral("True"));
    EXPECT_TRUE(app().Options->UsePrimaryKey);
    // The marks are worked out anew: 'Ann Berg' holds a blank and drops to 0, while 'A1b2C3' and
    // the empty key hold none and become 1. So "1,0,0" turns into "0,1,1".
    EXPECT_EQ(flags(), QStringList{QStringLiteral("0,1,1")});
}

} // namespace

// The keyboard alone: the user walks the names with the arrows, and the keys change the
// value beside the name, then Tab reaches "Save Options".
TEST_F(OptionsSettingsTest, EverySettingIsChangedAndSavedByKeysAlone)
{
    showMain();
    // Key presses and focus checks need an active window.
    activate(main.get());
    openPage(main->myPagePanel(), Main::OptionsIndex);
    page()->OptionPages()->SetValue(OptionsContainer::SettingsTab);
    QApplication::processEvents();
    page()->LoadOptions();
    QTableView* list = page()->OptionsList();
    list->setFocus(Qt::TabFocusReason);
    auto goTo = [&](qint64 id) {
        // Ctrl+Home starts from the first cell, so the way down does not depend on where the last
        // step ended. The limit of 100 presses ends the loop if Down ever stops moving.
        QTest::keyClick(list, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 100 && list->currentIndex().row() < page()->OptionsRowOf(id); ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex().row(), page()->OptionsRowOf(id));
        ASSERT_EQ(list->currentIndex().column(), 0) << "the arrows walk the names";
    };
    // Null when the focus is on something other than a line edit. The callers also check that it
    // lies inside the list, so a line edit elsewhere on the page does not pass.
    auto editor = [&]() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); };

    // A True/False setting flips on Space, F2, Return and Enter; a typed letter leaves it.
    goTo(25);
    const bool was = app().Options->DisplayLongestSegment;
    // Order matters, since each expected value builds on the one before. If the setting starts as
    // False, the values run True, False, True, False, and X leaves it False.
    const std::pair<Qt::Key, bool> flips[] = {
        {Qt::Key_Space, !was}, {Qt::Key_F2, was}, {Qt::Key_Return, !was}, {Qt::Key_Enter, was}, {Qt::Key_X, was}};
    {
        // Readers are told of each new value as of a cell they have not met: they speak a
        // focus they already hold on the same object as nothing.
        ReaderEar ear;
        auto cellId = [&] {
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
            QAccessibleInterface* cell = table->tableInterface()->cellAt(page()->OptionsRowOf(25), 1);
            return cell ? QAccessible::uniqueId(cell) : QAccessible::Id(0);
        };
        for (const auto& [key, after] : flips) {
            const QString name = QKeySequence(key).toString();
            const QString shown = after ? QStringLiteral("True") : QStringLiteral("False");
            // Taken before the key press, as the comparison below needs the id the cell had until
            // then.
            const QAccessible::Id before = cellId();
            focusHeard().clear();
            QTest::keyClick(list, key);
            EXPECT_EQ(app().Options->DisplayLongestSegment, after) << name.toStdString();
            EXPECT_EQ(value(25), shown);
            EXPECT_EQ(QApplication::focusWidget(), list);
            if (key == Qt::Key_X) {
                EXPECT_TRUE(focusHeard().isEmpty()) << "nothing changed, nothing told";
                continue;
            }
            ASSERT_FALSE(focusHeard().isEmpty()) << name.toStdString();
            EXPECT_EQ(focusHeard().last().name, QStringLiteral("Settings [%1]").arg(shown)) << name.toStdString();
            EXPECT_EQ(list->currentIndex().column(), 1) << "the user is on the value they changed";
            // Space comes first, while the user is still on the name, so moving to the value cell
            // is news in itself. For the later keys the user is already on that cell, and only a
            // new id makes it one that readers have not met.
            if (key != Qt::Key_Space)
                EXPECT_NE(cellId(), before) << "the cell readers were on is told as a new one";
        }
    }

    // A number: a typed digit starts its editor with that digit, F2 and Return open it as it is.
    goTo(1);
    // The digit replaces the old number and is not added to it, so the 5 typed next makes 75.
    QTest::keyClick(list, Qt::Key_7);
    ASSERT_TRUE(editor() && list->isAncestorOf(editor()));
    EXPECT_EQ(editor()->text(), QStringLiteral("7"));
    EXPECT_EQ(editor()->accessibleName(), label(page()->OptionsRowOf(1))) << "a list without headings names it by its row";
    QTest::keyClicks(editor(), QStringLiteral("5"));
    QTest::keyClick(editor(), Qt::Key_Return);
    QApplication::processEvents(); // the editor hands its text over once it has closed
    EXPECT_EQ(value(1), QStringLiteral("75"));
    EXPECT_EQ(app().Options->HideCMS, 75);
    EXPECT_EQ(QApplication::focusWidget(), list);
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_Return}) {
        goTo(2);
        QTest::keyClick(list, key);
        ASSERT_TRUE(editor() && list->isAncestorOf(editor())) << QKeySequence(key).toString().toStdString();
        // These keys open the editor with its old text, which is selected here so that typing
        // replaces it.
        editor()->selectAll();
        // Different numbers for the two keys, so the 400 checked after the loop must come from the
        // Return pass.
        QTest::keyClicks(editor(), key == Qt::Key_F2 ? QStringLiteral("300") : QStringLiteral("400"));
        QTest::keyClick(editor(), Qt::Key_Return);
        QApplication::processEvents();
    }
    EXPECT_EQ(value(2), QStringLiteral("400"));
    EXPECT_EQ(list->currentIndex().row(), page()->OptionsRowOf(2)) << "the edit leaves the user on its row";

    // A refill of the list (a Restore, a reset, a save) leaves the user on their setting,
    // also when a row came or went meanwhile.
    goTo(17);
    page()->LoadOptions();
    EXPECT_EQ(list->currentIndex().row(), page()->OptionsRowOf(17));
    EXPECT_EQ(list->currentIndex().column(), 0);
    const bool delta = app().Delta;
    // Flipping Delta adds or removes the row with id 31, so the refill has to find the user's
    // place by id and not by row number.
    app().Delta = !delta;
    page()->LoadOptions();
    // Put back at once, so that the steps after this see the application as it was; the last
    // LoadOptions below brings back the matching rows.
    app().Delta = delta;
    EXPECT_EQ(value(31), delta ? QStringLiteral("<none>") : app().Options->SignatureName) << "the row set changed";
    EXPECT_EQ(list->currentIndex().row(), page()->OptionsRowOf(17));
    EXPECT_TRUE(list->selectionModel()->isRowSelected(page()->OptionsRowOf(17)));
    page()->LoadOptions();

    // Tab goes on to "Save Options", and Space presses it.
    for (int i = 0; i < 60 && QApplication::focusWidget() != page()->btnSaveSettings(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), page()->btnSaveSettings());
    dlg.messages.clear();
    QTest::keyClick(page()->btnSaveSettings(), Qt::Key_Space);
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("Settings Saved")});
    // Overwritten in memory, so the 75 typed earlier can come back only from the stored row.
    app().Options->HideCMS = 1;
    app().LoadSettings();
    EXPECT_EQ(app().Options->HideCMS, 75);
}
