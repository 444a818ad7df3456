/*
 * One static table ties settings rows to members of UserOptions, and the options list is filled,
 * clicked and edited through it. LoadOptions copies the current options into the model; a click
 * then flips a switch at once or opens an editor, whose text OptionsList_CellAction takes back
 * into the options. Most such changes stay in memory under hasDataChanged until SaveOptions writes
 * them with the two letters, while the backup switch and the reset write at once. m_quiet is
 * raised while code changes the list itself, and isPageLoaded is lowered during a load, so that
 * neither passes for user input.
 */
#include "pages/options/OptionsContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "pages/options/OptionsLists.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/OneTransaction.h"
#include "shared/Paths.h"
#include "shared/Text.h"
#include "ui/ListGridView.h"
#include "ui/Main.h"

#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QUrl>

#include <memory>

namespace {

// The kind decides which member pointer of a Row may be used and what a click does. Backup reads a
// bool just as Flag does but also has to settle a location, and Resizing has no pointer because
// its value lives in App.
enum class Kind { Heading, Number, Flag, Text, Resizing, Backup };

// At most one of the three pointers is set, and it must match the kind: reading through a null
// member pointer is undefined, so check the kind before using one.
struct Row
{
    // Positive and unique for a setting, -1 for every heading. The ids do not follow the display
    // order: 24 stands between 4 and 5.
    int id;
    const char* label;
    Kind kind;
    // Pointers to members, not to values, so the one table works with whichever UserOptions object
    // is current, also after a reset has replaced it.
    qint64 UserOptions::*number = nullptr;
    bool UserOptions::*flag = nullptr;
    QString UserOptions::*text = nullptr;
};

Row heading(const char* label)
{
    return {-1, label, Kind::Heading};
}
Row number(int id, const char* label, qint64 UserOptions::*field)
{
    return {id, label, Kind::Number, field};
}
// The row is filled by position, so nullptr has to hold the place of the number pointer before the
// flag pointer.
Row flag(int id, const char* label, bool UserOptions::*field)
{
    return {id, label, Kind::Flag, nullptr, field};
}

// The rows in list order, by settings row id.
const QVector<Row>& rows()
{
    using O = UserOptions;
    // Built on the first call and kept until the program ends, so pointers into it stay valid. The
    // order here is the order on the page; a row can be moved without touching its id.
    static const QVector<Row> r = {
        heading("Display Settings"),
        number(1, "Hide minimum cMs in Chromosome Browser", &O::HideCMS),
        number(2, "Hide maximum cMs in Chromosome Browser", &O::HideMaxCMS),
        number(3, "Minimum total cMs to display in Relative's List", &O::MinimumTotalCMS),
        number(4, "Minimum segment cMs to display in DNA comparison", &O::MinimumComparisonCms),
        number(24, "Minimum segment overlap to be considered ICW", &O::OverlappingLength),
        number(5, "Days to Highlight New Matches", &O::ShowNewDays),
        flag(25, "Use Longest Segment in Relative List?", &O::DisplayLongestSegment),
        flag(26, "Search functions return profile specific results?", &O::ProfileSpecificSearchResults),
        heading("Import Criteria"),
        number(6, "Skip cMs under", &O::ImportCMS),
        number(7, "Skip SNPs under", &O::ImportSNPs),
        number(8, "Skip X chromosome cMs under", &O::ImportXCMS),
        flag(28, "Load Data for Primary Keys Only", &O::UsePrimaryKey),
        number(9, "Minutes between Import Pauses (0 for No Pause)", &O::PauseImport),
        heading("Data Load Options"),
        flag(10, "Add new relatives?", &O::ImportAddRelatives),
        flag(11, "Add possible false positives?", &O::ImportFalsePositives),
        flag(12, "Show help before each import?", &O::ShowImportHelp),
        flag(13, "Replace existing values with import values?", &O::ReplaceData),
        flag(14, "Only process new relatives?", &O::SkipRelatives),
        flag(15, "Add GedMatch kit to the Relative name?", &O::AddGedMatchKits),
        flag(29, "Assume single Ahnentafel name is Surname?", &O::AssumeSingleNameIsSurname),
        heading(" Log File Options"),
        flag(16, "Add duplicates found to log file?", &O::LogDuplicates),
        flag(23, "Add merges to log file?", &O::LogMerges),
        flag(17, "Add successful updates to log file?", &O::LogSuccesses),
        heading("App Settings"),
        flag(30, "Hide Main Window when showing messages?", &O::HideWindow),
        flag(27, "Display message when Relative data has changed?", &O::ShowRelativeSaveMsg),
        flag(18, "Use in-memory journaling to improve performance?", &O::UseMemoryJournal),
        flag(19, "Privatize name for sharing examples?", &O::Privatize),
        {20, "Enable window resizing?", Kind::Resizing},
        {21, "Archived domain to use for linking?", Kind::Text, nullptr, nullptr, &O::ArchivedDomain},
        {22, "Enable automatic backup?", Kind::Backup, nullptr, &O::EnableAutomaticBackup},
        {31, "Signature name for working documents?", Kind::Text, nullptr, nullptr, &O::SignatureName},
    };
    return r;
}

// Gives null for a heading or an unknown id, so a caller that gets a row knows it is a real
// setting.
const Row* rowOf(qint64 id)
{
    // All headings share -1; without this test a search for -1 would return the first heading.
    if (id < 1)
        return nullptr;
    for (const Row& r : rows())
        if (r.id == id)
            return &r;
    return nullptr;
}

// The stored form of a letter: one "~" per line break, whichever break the text holds.
QString toStoredLetter(const QString& text)
{
    QString t = text;
    // The pair has to go before the single characters: otherwise "a\r\nb" would become "a~~b"
    // instead of "a~b".
    t.replace(QLatin1String("\r\n"), QLatin1String("~"));
    t.replace(QLatin1Char('\r'), QLatin1Char('~'));
    t.replace(QLatin1Char('\n'), QLatin1Char('~'));
    // The Unicode paragraph and line separators count as breaks too.
    t.replace(QChar(0x2029), QLatin1Char('~'));
    t.replace(QChar(0x2028), QLatin1Char('~'));
    return t;
}

// An archived domain builds links and stands in a comma-separated settings list.
bool isUsableDomain(const QString& text)
{
    // A comma can be legal in a URL, so the parse below would not turn it down.
    if (text.contains(QLatin1Char(',')))
        return false;
    // Strict mode refuses malformed text where the default mode would try to repair it. Outer
    // blanks are ignored here and also dropped when the domain is stored.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // A name typed without a scheme parses as a relative path; its scheme is then empty and the
    // test below refuses it.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

// Finds a setting by its tag, because its position shifts when the signature row comes or goes.
// The result is -1 when the row is not in the list.
int OptionsContainer::OptionsRowOf(qint64 id) const
{
    for (int r = 0; r < m_options->rowCount(); ++r)
        if (OptionsLists::tagOf(m_options, r) == id)
            return r;
    return -1;
}

// Appends one row and tags its name cell with the id, by which the other methods recognise it. The
// model owns both cells once they are appended.
void OptionsContainer::AddOptionListRow(qint64 id, const QString& label, const QString& value)
{
    QStandardItem* name = OptionsLists::cell(label);
    QStandardItem* shown = OptionsLists::cell(value);
    name->setData(id, Globals::RowTagRole);
    if (id == HeadingRow) {
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        name->setTextAlignment(Qt::AlignCenter);
    } else {
        shown->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The location has no row of its own, so it is shown as the tooltip of the backup switch.
        if (id == BackupRow)
            shown->setToolTip(app().Options->BackupLocation);
    }
    m_options->appendRow({name, shown});
}

// Works out the wanted rows first and only then compares them with the model, so the list is
// rebuilt just when its set of rows differs. It can be called again at any time to bring the page
// back in line with the options.
void OptionsContainer::LoadOptions()
{
    // LetterTextChange ignores changes while this is false; otherwise filling the letters below
    // would mark the page as changed.
    isPageLoaded = false;
    m_quiet = true;
    const App& a = app();
    const UserOptions& o = *a.Options;
    struct Shown
    {
        qint64 id;
        QString label;
        QString value;
    };
    QVector<Shown> shown;
    for (const Row& r : rows()) {
        // The signature name is listed only while Delta is set, which makes this the one row that
        // can be missing.
        if (r.id == SignatureRow && !a.Delta)
            continue;
        QString value;
        switch (r.kind) {
        case Kind::Heading:
            break;
        case Kind::Number:
            value = QString::number(o.*r.number);
            break;
        case Kind::Flag:
        case Kind::Backup:
            value = Text::boolToText(o.*r.flag);
            break;
        case Kind::Text:
            value = o.*r.text;
            break;
        case Kind::Resizing:
            value = Text::boolToText(a.UseResizeMyControls);
            break;
        }
        shown.append({r.id, QString::fromUtf8(r.label), value});
    }
    // Rows match only with equal tags at equal positions. The count is tested first, so the loop
    // never asks for a row beyond the model's end.
    bool sameRows = m_options->rowCount() == shown.size();
    for (int row = 0; sameRows && row < shown.size(); ++row)
        sameRows = OptionsLists::tagOf(m_options, row) == shown[row].id;
    if (sameRows) {
        // Only the values change: the user stays on their row, and a reader hears of the
        // cells that changed, not of a new list.
        for (int row = 0; row < shown.size(); ++row) {
            QStandardItem* value = m_options->item(row, 1);
            value->setEditable(false); // a click made it editable for its editor alone
            if (value->text() != shown[row].value)
                value->setText(shown[row].value);
            if (shown[row].id == BackupRow)
                value->setToolTip(o.BackupLocation);
        }
    } else {
        // A row came or went (the signature row follows the database): the user is put back
        // on the setting they were on.
        const QModelIndex current = m_OptionsList->currentIndex();
        // Read before the rows are removed, since removal loses the current row. No current row
        // gives 0 and a heading gives -1; neither is looked up again below.
        const qint64 currentId = current.isValid() ? OptionsLists::tagOf(m_options, current.row()) : 0;
        const bool wasSelected = current.isValid() && m_OptionsList->selectionModel()->isRowSelected(current.row());
        m_options->removeRows(0, m_options->rowCount());
        for (const Shown& row : std::as_const(shown))
            AddOptionListRow(row.id, row.label, row.value);
        // The setting may be the very row that went away; then this is -1 and no row is made
        // current.
        const int back = currentId > 0 ? OptionsRowOf(currentId) : -1;
        if (back >= 0) {
            const QModelIndex at = m_options->index(back, current.column());
            // NoUpdate moves the current cell without selecting anything, so a row that was only
            // current does not come back selected.
            m_OptionsList->selectionModel()->setCurrentIndex(
                at, wasSelected ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                : QItemSelectionModel::NoUpdate);
        }
    }
    m_quiet = false;
    m_DBStats->clear();
    // Stored letters hold "~" for a line break, so "Hello~there" appears as two lines. The
    // replacement works on a copy because the option itself must keep the stored form.
    if (!o.FormLetter.isEmpty())
        m_FormLetter->setPlainText(QString(o.FormLetter).replace(QLatin1Char('~'), QLatin1Char('\n')));
    if (!o.ReplyLetter.isEmpty())
        m_ReplyLetter->setPlainText(QString(o.ReplyLetter).replace(QLatin1Char('~'), QLatin1Char('\n')));
    isPageLoaded = true;
}

void OptionsContainer::LetterTextChange()
{
    if (isPageLoaded)
        hasDataChanged = true;
}

// Only the letters are collected here, since list edits reached the options when they were made.
// Nothing is written when nothing has changed.
void OptionsContainer::SaveOptions()
{
    if (!hasDataChanged)
        return;
    App& a = app();
    a.Options->FormLetter = toStoredLetter(m_FormLetter->toPlainText());
    a.Options->ReplyLetter = toStoredLetter(m_ReplyLetter->toPlainText());
    // A failed write has been reported; the letters stay marked as changed.
    const Globals::SaveRun saving;
    if (!a.SaveSettings())
        return;
    Globals::ShowMsg(a.mainWidget(), QStringLiteral("Settings Saved"), QString());
    LoadOptions();
    hasDataChanged = false;
    mainWindow().LoadProfileNames();
}

// Starts from a default UserOptions and carries over the letters, paths, current database and
// signature name. Whatever is not copied here, the automatic backup switch included, returns to
// its default, so a new setting that must survive a reset needs a line here.
void OptionsContainer::btnReset_MouseUp(int, int)
{
    App& a = app();
    auto fresh = std::make_unique<UserOptions>();
    // A reference into the object that a.Options gives up below: copy from it before the move and
    // do not use it afterwards.
    const UserOptions& old = *a.Options;
    fresh->FormLetter = old.FormLetter;
    fresh->ReplyLetter = old.ReplyLetter;
    fresh->BackupLocation = old.BackupLocation;
    fresh->BackupDirectory = old.BackupDirectory;
    fresh->ImportDirectory = old.ImportDirectory;
    fresh->CurrentDatabase = old.CurrentDatabase;
    fresh->dbFolder = old.dbFolder;
    fresh->SignatureName = old.SignatureName;
    a.Options = std::move(fresh);
    // The lambda ends the SaveRun with the save itself, before any message is shown.
    const bool saved = [&a] {
        const Globals::SaveRun saving;
        return a.SaveSettings();
    }();
    if (saved)
        Globals::ShowMsg(this, QStringLiteral("Settings Reset"), QString());
    // Runs after a failed save as well, because the options in memory have been replaced either
    // way.
    LoadOptions();
}

// Changes a value without passing for a user edit. It leaves m_quiet false whatever it was before,
// so calling it inside a longer quiet stretch would end that stretch early.
void OptionsContainer::setOptionCell(int row, const QString& text)
{
    m_quiet = true;
    m_options->item(row, 1)->setText(text);
    m_quiet = false;
}

// Acts on the value column alone and returns true when the click was handled. Switches change here
// at once; numbers and texts only get an editor, and OptionsList_CellAction takes their result.
bool OptionsContainer::OptionsList_CellClick(int row, int column)
{
    if (row < 0 || row >= m_options->rowCount() || column != 1)
        return false;
    const qint64 id = OptionsLists::tagOf(m_options, row);
    const Row* r = rowOf(id);
    if (!r)
        return false;
    App& a = app();
    UserOptions& o = *a.Options;
    QStandardItem* value = m_options->item(row, 1);
    // A typed key opens a value's editor; it never flips a setting.
    if (ListGridView::OnlyEdits(m_OptionsList) && r->kind != Kind::Number && r->kind != Kind::Text)
        return false;
    switch (r->kind) {
    case Kind::Heading:
        return false;
    case Kind::Flag: {
        // The new state is the opposite of what the cell shows, so cell and option have to be kept
        // in step; both are written here.
        const bool on = !Globals::StringToBoolean(value->text());
        setOptionCell(row, Text::boolToText(on));
        o.*r->flag = on;
        hasDataChanged = true;
        if (id == PrivacyRow) {
            // The question comes only when privacy is turned on; turning it off clears the
            // initials choice without asking.
            a.UseInitialsLastName = on && Globals::YesNo(&mainWindow(), QStringLiteral("Use Initials?"),
                                                         QStringLiteral("Use Initials plus Surname for Privacy?"),
                                                         QStringLiteral("If no, a random name will be generated."));
            mainWindow().LoadProfileNames();
        } else if (id == PrimaryKeyRow && on) {
            if (Globals::YesNo(this, QStringLiteral("Setup Primary Keys"),
                               QStringLiteral("Do you want to run the Primary Key setup routine?  Ideally, this should "
                                              "only be run the 1st time you elect to use Primary keys."),
                               QStringLiteral("Backup first!  If yes, keys that you manually changed may be affected."))) {
                // Answering no to the first question leaves the switch on without a setup run.
                // After a yes the switch follows the outcome: if the setup is then declined or
                // fails, it goes back off.
                o.UsePrimaryKey = SetupPrimaryKeys();
                setOptionCell(row, Text::boolToText(o.UsePrimaryKey));
            }
        }
        return true;
    }
    case Kind::Resizing:
        setOptionCell(row, Text::boolToText(EnableWindowResizing(false)));
        return true;
    case Kind::Backup:
        // SetBackUpLocation reads this switch to tell turning on from turning off, so it is set
        // before the call.
        o.EnableAutomaticBackup = !Globals::StringToBoolean(value->text());
        setOptionCell(row, Text::boolToText(o.EnableAutomaticBackup));
        SetBackUpLocation();
        // A cancelled dialog, an unsuitable folder or a failed copy turns the switch off again, so
        // the cell is written a second time from the final state.
        setOptionCell(row, Text::boolToText(a.Options->EnableAutomaticBackup));
        return true;
    case Kind::Number:
    case Kind::Text:
        m_quiet = true; // a flag change is no edit
        value->setEditable(true);
        m_quiet = false;
        if (m_OptionsList->isVisible())
            m_OptionsList->edit(value->index());
        return true;
    }
    return false;
}

// Takes a finished edit from the value cell into the options in memory; writing it to storage is
// left to SaveOptions.
void OptionsContainer::OptionsList_CellAction(int row, int column)
{
    if (row < 0 || row >= m_options->rowCount() || column != 1)
        return;
    const qint64 id = OptionsLists::tagOf(m_options, row);
    const Row* r = rowOf(id);
    if (!r)
        return;
    UserOptions& o = *app().Options;
    const QString typed = m_options->item(row, 1)->text();
    // Save Options is to store what the user changed in the list, not only the letters.
    hasDataChanged = true;
    if (r->kind == Kind::Number) {
        // The cell keeps the typed text until LoadOptions next writes the stored number over it.
        o.*r->number = Text::leadingInteger(typed);
        if (id == MinimumTotalRow) {
            // The Relatives list reads its relatives again, with the new minimum.
            RelativeListContainer* relatives = mainWindow().DetailedList();
            relatives->ProfileRelatives.clear();
            relatives->ClearList();
        }
    } else if (id == ArchivedDomainRow) {
        // The domain is a Text row too, so it has to be caught before the general Text case, which
        // stores whatever was typed.
        if (isUsableDomain(typed)) {
            o.ArchivedDomain = typed.trimmed();
        } else {
            // The list shows the old domain again before the message opens, so page and option
            // agree while it is read.
            setOptionCell(row, o.ArchivedDomain);
            Globals::ShowMsg(this,
                             QStringLiteral("The archived domain must be a web address (http or https) with a host "
                                            "and no comma.  ") +
                                 o.ArchivedDomain + QStringLiteral(" is kept."),
                             QString());
        }
    } else if (r->kind == Kind::Text) {
        o.*r->text = typed;
    }
}

// Expects the switch to hold its new state already. Every way out saves the settings at once, and
// every failure leaves the switch off, so a stored "on" goes with a first copy that succeeded.
void OptionsContainer::SetBackUpLocation()
{
    App& a = app();
    UserOptions& o = *a.Options;
    if (!o.EnableAutomaticBackup) {
        o.BackupLocation.clear();
        a.SaveSettings();
        return;
    }
    const QString chosen = a.SelectDatabaseDialog(QStringLiteral("Backup"), true);
    if (chosen.isEmpty()) {
        Globals::ShowMsg(this, QStringLiteral("Backup setting aborted"), QString());
        o.EnableAutomaticBackup = false;
        a.SaveSettings();
        return;
    }
    // Both sides are compared with forward slashes: a stored C:\data is turned into C:/data first.
    if (Paths::same(chosen, QDir::fromNativeSeparators(o.dbFolder))) {
        Globals::ShowMsg(this, QStringLiteral("Cannot back a database up onto itself"), QString());
        o.EnableAutomaticBackup = false;
        // The dialog stored the switch on: the stored settings say what the page says.
        a.SaveSettings();
        return;
    }
    o.BackupLocation = QDir::toNativeSeparators(chosen);
    if (!mainWindow().CopyDatabase(QStringLiteral("Backed Up to ") + QFileInfo(chosen).fileName(), QString(),
                                   QString(), false)) {
        // The copy told why; no later backup is to go where the first one could not. The
        // copy stored the location before it began, so it is taken back in the file too.
        o.BackupLocation.clear();
        o.EnableAutomaticBackup = false;
        a.SaveSettings();
        return;
    }
    a.SaveSettings();
}

// True only when the keys were really marked; a declined question and a failed update both give
// false, which the caller stores as the state of the switch.
bool OptionsContainer::SetupPrimaryKeys()
{
    if (!Globals::YesNo(this, QStringLiteral("Setup Primary Keys"),
                        QStringLiteral("Do you want to set up primary keys for Relative records?  Any key containing a "
                                       "space is assumed to be a name and will be considered a secondary key.  You can "
                                       "change a key from secondary to primary (or primary to secondary) by right "
                                       "clicking on it in the Match key list."),
                        QStringLiteral("If yes, data imports will only process the data associated with the primary "
                                       "key.")))
        return false;
    OptionsWaitCursor wait;
    // One statement: every key is marked, or none when it fails.
    return Globals::InOneTransaction(QStringLiteral("SetupPrimaryKeys"), [](Database& db) {
        // instr gives 0 when there is no space, so "A123" becomes primary (1) and "North Branch"
        // secondary (0). A null key is treated as empty and becomes primary; without coalesce the
        // comparison would yield null.
        return db.exec(QStringLiteral("UPDATE MatchKeys SET isPrimaryKey = (instr(coalesce(MatchKey, ''), ' ') = 0)"));
    });
}
