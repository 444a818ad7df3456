/*
 * Tests and saves the template shown in the editor's form. The test command rewrites a pasted
 * sample line into separated fields and puts them into the rows whose column numbers ask for them.
 * The save command lets SaveCheckMessage look for the first fault and calls SaveTemplate only when
 * there is none; the file import ends in the same two calls. formTemplate gathers the form into
 * one value for both the separator check and the stored row. The lists from templateFields and
 * lineFieldNames run in step, so that a position found in one names the field in the other.
 */
#include "import/templates/widgets/EditTemplate.h"

#include "app/App.h"
#include "app/Database.h"
#include "import/templates/DataTemplate.h"
#include "import/templates/TemplateLine.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/OneTransaction.h"
#include "shared/Text.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"

#include <QPlainTextEdit>
#include <QStandardItemModel>

#include <cmath>

namespace {

// Replaces the first occurrence, ignoring case; true when there was one.
bool replaceFirst(QString& text, const QString& what, const QString& with)
{
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    text.replace(at, what.size(), with);
    return true;
}

} // namespace

// The order must match templateFields, since separatorMessage uses one index for both. The last
// two names, for the column map and the header flag, are empty, which sends separatorMessage on to
// the column cells.
QStringList EditTemplate::lineFieldNames()
{
    return {QStringLiteral("Provider"),
            QStringLiteral("Source"),
            QStringLiteral("Template Description"),
            QStringLiteral("Input Type"),
            QStringLiteral("Data Type"),
            QStringLiteral("Template Instructions"),
            QStringLiteral("Profile Location"),
            QString(),
            QString()};
}

QString EditTemplate::ProfileLinkPrefix()
{
    return QStringLiteral("https://www.23andme.com/user/?profile=");
}

QString EditTemplate::CompareLinkPrefix()
{
    return QStringLiteral("https://you.23andme.com/tools/compare/match/?remote_id=");
}

void EditTemplate::TestLine_TextChange()
{
    m_btnTest->setEnabled(!m_TestLine->text().isEmpty());
}

void EditTemplate::btnTest_MouseUp(int, int)
{
    // Each rewrite goes back into the field, so the user sees the line as it is read.
    QString line = m_TestLine->text();
    replaceFirst(line, ProfileLinkPrefix(), QString());
    m_TestLine->setText(line);
    replaceFirst(line, CompareLinkPrefix(), QString());
    m_TestLine->setText(line);
    line.replace(QLatin1Char('\t'), QLatin1Char('~'));
    m_TestLine->setText(line);
    const QString source = m_SelectSource->currentText();
    if (source.compare(QStringLiteral("23andMe"), Qt::CaseInsensitive) == 0) {
        // "A / B vs C" becomes "A~B vs C" here and "A~B,C" below. Only the first " / " and the
        // first " vs " are replaced; later ones stay in the text.
        replaceFirst(line, QStringLiteral(" / "), QStringLiteral("~"));
        m_TestLine->setText(line);
        replaceFirst(line, QStringLiteral(" vs "), QStringLiteral(","));
        m_TestLine->setText(line);
    } else if (source.compare(QStringLiteral("GedMatch"), Qt::CaseInsensitive) == 0) {
        // Left in, a comma inside the text would be taken by the CSV reading below as the start of
        // a new field: "Smith, Ann - x" ends as "Smith Ann~x".
        line.remove(QLatin1Char(','));
        m_TestLine->setText(line);
        replaceFirst(line, QStringLiteral(" - "), QStringLiteral("~"));
        m_TestLine->setText(line);
    }
    if (line.isEmpty()) {
        Globals::ShowFieldMsg(m_TestLine, QStringLiteral("Test line is empty"));
        return;
    }

    // The rows below take their column numbers from the model, so an edit still open has to be
    // written there first.
    commitColumnEdit();
    // The CSV reading turns a "~" inside a field into "-", since in a file it would shift
    // every later column; here each "~" is a separator the rewrite made (or a pasted
    // line's own), so the stretches between them are read as CSV one by one.
    QStringList fields;
    for (const QString& piece : line.split(QLatin1Char('~'))) {
        QStringList characters;
        characters.reserve(piece.size());
        for (const QChar c : piece)
            characters << QString(c);
        // A piece may itself hold several CSV fields, so its result is split again and appended:
        // "A~B,C" ends as the three fields A, B and C.
        fields << App::ConvertToTabDelimitedLine(characters).split(QLatin1Char('~'));
    }
    for (int row = 0; row < m_DataModel->rowCount(); ++row) {
        // Column numbers count from 1 and fields from 0: "3" becomes 2 and takes the third field,
        // while 0 becomes -1 and is passed over. A number beyond the last field is passed over
        // too, and such a row keeps the sample value it had.
        const double n = std::trunc(Text::leadingNumber(m_DataModel->index(row, 1).data().toString()) - 1);
        if (n >= 0 && n < fields.size())
            m_DataModel->setData(m_DataModel->index(row, 2), fields.at(int(n)));
        Yield::maybe();
    }
}

DataTemplate EditTemplate::formTemplate()
{
    DataTemplate t;
    t.Provider = m_SelectProvider->currentText();
    t.DataSource = m_SelectSource->currentText();
    t.Description = m_DataDesc->text();
    t.InputType = m_SelectInputType->currentText();
    t.DatabaseTable = m_SelectTable->currentText();
    t.Instructions = m_Instructions->toPlainText();
    t.ProfileLocation = m_SelectProfileLocation->currentText();
    t.InputColumns = JoinColumns();
    t.HasHeaderRow = m_HasHeaderRow->isChecked();
    return t;
}

// Adding or moving an entry here needs the same change in lineFieldNames and a look at the export,
// which inserts the source's short name at position 1 of both lists.
QStringList EditTemplate::templateFields()
{
    const DataTemplate t = formTemplate();
    return {t.Provider,        t.DataSource,   t.Description,
            t.InputType,       t.DatabaseTable, t.Instructions,
            t.ProfileLocation, t.InputColumns, Text::boolToText(t.HasHeaderRow)};
}

// Used when the "|" is in a field without a name. Only a cell whose number is above 0 is blamed,
// the same test SaveCheckMessage uses for a column in use, so "3|4" names its row; if no cell
// fits, the message stays general.
QString EditTemplate::columnSeparatorMessage()
{
    for (int row = 0; row < m_DataModel->rowCount(); ++row) {
        const QString column = m_DataModel->index(row, 1).data().toString();
        if (column.contains(QLatin1Char('|')) && Text::leadingNumber(column) > 0)
            return QStringLiteral("Please remove \"|\" from the column # for ") +
                   m_DataModel->index(row, 0).data().toString();
    }
    return QStringLiteral("Please remove \"|\" from the column #s");
}

QString EditTemplate::separatorMessage(const QStringList& fields, const QStringList& names)
{
    // Nothing in a template line is escaped, so a "|" would split its field in two.
    const int at = TemplateLines::fieldWithSeparator(fields);
    if (at < 0)
        return QString();
    if (at < names.size() && !names.at(at).isEmpty())
        return QStringLiteral("Please remove \"|\" from ") + names.at(at);
    return columnSeparatorMessage();
}

// Returns the first fault only, in the order of the checks, and an empty text when the template
// may be saved. Text made of blanks counts as missing.
QString EditTemplate::SaveCheckMessage()
{
    commitColumnEdit();
    if (isPrompt(m_SelectProvider))
        return QStringLiteral("Please select Provider");
    if (isPrompt(m_SelectSource))
        return QStringLiteral("Please select Source");
    if (isPrompt(m_SelectInputType))
        return QStringLiteral("Please select Input Type");
    if (isPrompt(m_SelectTable))
        return QStringLiteral("Please select Data Type");
    if (isPrompt(m_SelectProfileLocation))
        return QStringLiteral("Please select Profile Location");
    if (m_DataDesc->text().trimmed().isEmpty())
        return QStringLiteral("Please enter Template Description");
    if (m_Instructions->toPlainText().trimmed().isEmpty())
        return QStringLiteral("Please enter Template Instructions");
    // A required field needs a column the map keeps: one that reads as a number above 0.
    const QVector<ImportItem>& catalogue = app().ImportItems;
    for (int row = 0; row < m_DataModel->rowCount(); ++row) {
        const qint64 code = m_DataModel->index(row, 0).data(Globals::RowTagRole).toLongLong();
        if (Text::leadingNumber(m_DataModel->index(row, 1).data().toString()) > 0)
            continue;
        for (const ImportItem& item : catalogue)
            if (item.Key == code && item.Required)
                return QStringLiteral("Please enter a column # for ") + item.Name;
    }
    return separatorMessage(templateFields(), lineFieldNames());
}

void EditTemplate::btnSave_MouseUp(int, int)
{
    const QString failed = SaveCheckMessage();
    if (!failed.isEmpty()) {
        Globals::ShowMsg(this, failed, QString());
        return;
    }
    if (SaveTemplate())
        close();
}

// The description identifies a template, ignoring case: saving "My List" replaces "my list".
// Nothing is checked here, so callers run SaveCheckMessage first.
bool EditTemplate::SaveTemplate()
{
    const DataTemplate t = formTemplate();
    // The old row goes only together with the new one: a failed insert keeps the template
    // the user had.
    const bool stored = Globals::InOneTransaction(Title(), [&t](Database& db) -> DbError {
        const QueryResult found = db.query(
            QStringLiteral("Select Id from Templates where lower(Description) = lower(?) order by Id limit 1"),
            {t.Description});
        if (found.failed())
            return found.error;
        if (found.hasRows()) {
            const DbError removed = db.exec(QStringLiteral("Delete from Templates where Id = ?"), {found.rows->value(0)});
            if (removed.failed())
                return removed;
        }
        return db.exec(QStringLiteral("Insert into Templates (Provider, DataSource, Description, InputType, "
                                      "DatabaseTable, Instructions, ProfileLocation, InputColumns, HasHeaderRow) "
                                      "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {t.Provider, t.DataSource, t.Description, t.InputType, t.DatabaseTable, t.Instructions,
                        t.ProfileLocation, t.InputColumns, t.HasHeaderRow ? 1 : 0});
    });
    if (stored) {
        // Set only after the save succeeded, so a failed one leaves the earlier saved state in
        // place.
        m_savedState = formState();
        Globals::ShowMsg(this, QStringLiteral("Template activated"), QString());
    }
    return stored;
}
