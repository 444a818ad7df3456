/*
 * Turns the five choices into the list of fields to map and moves the column map between that list
 * and its stored text. The choice handlers lead to PopulateDataListbox, which rebuilds the list
 * once no choice shows its prompt and then lets DisplayColSettings put the stored columns back.
 * Loading a template sets RowIndex first and then selects the choices, so the same handlers build
 * the list. The field code under Globals::RowTagRole ties a list row to its pair in the map.
 */
#include "import/templates/widgets/EditTemplate.h"

#include "app/App.h"
#include "import/templates/TemplateLine.h"
#include "import/templates/widgets/DataTemplateContainer.h"
#include "import/templates/widgets/EditTemplateList.h"
#include "pages/options/OptionsContainer.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"

#include <QPlainTextEdit>
#include <QStandardItemModel>

namespace {

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The template list of the Options page, whose rows the editor reads.
QStandardItemModel* templateModel()
{
    return mainWindow().OptionsPage()->DataTemplates()->TemplateModel();
}

} // namespace

bool EditTemplate::isPrompt(const CustomPopupMenu* box)
{
    const QString shown = box->currentText();
    if (shown.trimmed().isEmpty())
        return true;
    // The index alone is not enough in an editable box, since it can stay at 0 while the user
    // types: index 0 with "Paste" typed over the prompt counts as a choice.
    return box->currentIndex() <= 0 && box->count() > 0 && shown == box->itemText(0);
}

int EditTemplate::findRow(const CustomPopupMenu* box, const QString& text)
{
    for (int row = 1; row < box->count(); ++row)
        if (same(box->itemText(row), text))
            return row;
    return -1;
}

QString EditTemplate::shownTag(const CustomPopupMenu* box)
{
    const int row = box->currentIndex();
    // Typed text can leave the index on the row picked before, whose tag would then be returned
    // for a different text.
    if (row < 0 || box->currentText() != box->itemText(row))
        return QString();
    return box->RowTag(row).toString();
}

const Sources* EditTemplate::shownSource() const
{
    if (isPrompt(m_SelectSource))
        return nullptr;
    const QVector<Sources>& list = app().SourceList;
    const QString shown = m_SelectSource->currentText();
    // Row i shows entry i; a source added by a file import is appended to both.
    const int row = m_SelectSource->currentIndex();
    // Checked before the search by name, so that of two sources with the same name the picked one
    // is returned. The search serves typed names, in any case of letters.
    if (row > 0 && row < list.size() && list.at(row).Name == shown)
        return &list.at(row);
    for (qsizetype i = 1; i < list.size(); ++i)
        if (same(list.at(i).Name, shown))
            return &list.at(i);
    return nullptr;
}

void EditTemplate::updateRelativeFields()
{
    const Sources* source = shownSource();
    // Worked out anew at each change of source, which is why the provider's effect is kept in a
    // flag of its own: otherwise the next source could turn ans on again.
    ans = source && source->IncludeRelativeData && !m_providerClearedRelatives;
}

void EditTemplate::PopulateDataListbox()
{
    for (const CustomPopupMenu* box :
         {m_SelectTable, m_SelectProvider, m_SelectSource, m_SelectInputType, m_SelectProfileLocation})
        if (isPrompt(box))
            return;

    m_DataList->setEnabled(true);
    // Typed columns and test values go with the rows. DisplayColSettings brings back only the
    // stored map of an existing template, so for a new one the columns start empty after each
    // rebuild.
    m_DataModel->removeRows(0, m_DataModel->rowCount());

    const QString table = m_SelectTable->currentText();
    const QString source = m_SelectSource->currentText();
    const bool currentProfile = same(m_SelectProfileLocation->currentText(), QStringLiteral("Use Current Profile"));
    // A copy: the yield below may let the catalogue be rebuilt.
    const QVector<ImportItem> catalogue = app().ImportItems;
    for (const ImportItem& item : catalogue) {
        Yield::maybe();
        const bool candidate = same(item.Record, table) || (ans && !item.Record2.isEmpty() && same(item.Record2, table));
        if (!candidate)
            continue;
        // An item without a source is offered for every source.
        if (!item.Source.isEmpty() && !same(item.Source, source))
            continue;
        // With the current profile the file names only the relative, never a second one or
        // the profile's own key.
        if (currentProfile && (item.Name.endsWith(QLatin1Char('2')) || same(item.Name, QStringLiteral("Profile Key"))))
            continue;
        auto* name = new QStandardItem(item.Name);
        name->setData(item.Key, Globals::RowTagRole);
        name->setEditable(false);
        auto* column = new QStandardItem();
        auto* test = new QStandardItem();
        test->setEditable(false);
        m_DataModel->appendRow({name, column, test});
    }
    DisplayColSettings();
}

void EditTemplate::DisplayColSettings()
{
    if (RowIndex < 0)
        return;
    const QStandardItemModel* list = templateModel();
    if (RowIndex >= list->rowCount())
        return;
    const QString map = list->index(int(RowIndex), 7).data().toString();
    showColumnMap(map);
    if (!map.isEmpty() && m_DataModel->rowCount() > 0)
        m_DataList->selectRow(0);
    m_DataList->setEnabled(true);
}

void EditTemplate::showColumnMap(const QString& map)
{
    // A later pair of the same code overwrites an earlier one; codes the list does not
    // hold are skipped.
    for (const InputColumns::Pair& pair : InputColumns::pairs(map)) {
        // Codes are compared as text: the pair "12:3" puts 3 into the row whose tag reads 12. The
        // search ends at the first such row.
        for (int row = 0; row < m_DataModel->rowCount(); ++row) {
            const QString code = m_DataModel->index(row, 0).data(Globals::RowTagRole).toString();
            if (same(code, pair.code)) {
                m_DataModel->setData(m_DataModel->index(row, 1), pair.column);
                break;
            }
        }
    }
}

QString EditTemplate::JoinColumns()
{
    // Has to come before the cells are read, or a column still being typed would be missing from
    // the map.
    commitColumnEdit();
    QVector<InputColumns::Pair> pairs;
    for (int row = 0; row < m_DataModel->rowCount(); ++row)
        pairs.push_back({QString::number(m_DataModel->index(row, 0).data(Globals::RowTagRole).toLongLong()),
                         m_DataModel->index(row, 1).data().toString()});
    return InputColumns::join(pairs);
}

void EditTemplate::commitColumnEdit()
{
    m_DataList->commitOpenEditor();
}

void EditTemplate::GetTemplateParms()
{
    RowIndex = mainWindow().OptionsPage()->DataTemplates()->RowIndex;
    const QStandardItemModel* list = templateModel();
    // A row past the end is treated as a new template. RowIndex has to be settled before the
    // choices are made below, because their handlers reach DisplayColSettings, which reads it.
    if (RowIndex >= list->rowCount())
        RowIndex = -1;
    if (RowIndex < 0)
        return;
    const int r = int(RowIndex);
    auto cell = [list, r](int column) { return list->index(r, column).data().toString(); };

    // Each choice runs its handler, which opens the next box and, once the last one is
    // made, builds the list with the template's column map.
    const std::pair<CustomPopupMenu*, int> choices[] = {{m_SelectSource, 1},
                                                        {m_SelectInputType, 3},
                                                        {m_SelectTable, 4},
                                                        {m_SelectProfileLocation, 6},
                                                        {m_SelectProvider, 0}};
    for (const auto& [box, column] : choices) {
        // A stored text that no row has leaves the box on its prompt, and then the column list is
        // not built until the user chooses.
        const int row = findRow(box, cell(column));
        if (row > 0)
            box->SetListIndex(row);
    }

    m_DataDesc->setText(cell(2));
    QString instructions = Globals::TildeToLineBreaks(cell(5));
    // The pair goes first: "a\r\nb" becomes "a\nb", whereas replacing the single "\r" first would
    // leave an empty line between the two.
    instructions.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    instructions.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_Instructions->setPlainText(instructions);
    m_HasHeaderRow->setChecked(Globals::StringToBoolean(cell(8)));
    DisplayColSettings();
}

bool EditTemplate::DataList_CellClick(int row, int column)
{
    if (row < 0 || row >= m_DataModel->rowCount() || column != 1)
        return false;
    m_DataList->edit(m_DataModel->index(row, column));
    return true;
}

void EditTemplate::SelectSource_Change()
{
    if (isPrompt(m_SelectSource)) {
        m_SelectSource->setFocus();
        return;
    }
    // The relative fields follow the source now chosen.
    updateRelativeFields();
    PopulateDataListbox();
    m_SelectInputType->setEnabled(true);
}

void EditTemplate::SelectInputType_Change()
{
    PopulateDataListbox();
    m_SelectTable->setEnabled(true);
}

void EditTemplate::SelectTable_Change()
{
    // Enabled first, so that changing from "ICWs" to "DNA Segments" unlocks the box again. The
    // three types below lock it on "Not Applicable", which stays selected after unlocking until
    // the user picks another location.
    m_SelectProfileLocation->setEnabled(true);
    const QString table = m_SelectTable->currentText();
    if (same(table, QStringLiteral("Ahnentafel")) || same(table, QStringLiteral("Triangulations")) ||
        same(table, QStringLiteral("ICWs"))) {
        const int row = findRow(m_SelectProfileLocation, QStringLiteral("Not Applicable"));
        if (row > 0)
            m_SelectProfileLocation->SetListIndex(row);
        m_SelectProfileLocation->setEnabled(false);
    }
    PopulateDataListbox();
}

void EditTemplate::SelectProfileLocation_Change()
{
    PopulateDataListbox();
}

void EditTemplate::SelectProvider_Change()
{
    const QString provider = m_SelectProvider->currentText();
    if (same(provider, QStringLiteral("529andYou")) || same(provider, QStringLiteral("DNAGedcom"))) {
        // Their segment files carry no relative details; no later choice brings them back.
        m_providerClearedRelatives = true;
        // Cleared here as well as through the flag, because updateRelativeFields does not run on a
        // change of provider and the rebuild below reads ans.
        ans = false;
    }
    PopulateDataListbox();
}
