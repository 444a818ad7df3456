// The template editor's template files: one TemplateFileLine written from the form, and
// read back into the form and saved.

#include "import/templates/widgets/EditTemplate.h"

#include "app/App.h"
#include "import/templates/DataTemplate.h"
#include "import/templates/TemplateLine.h"
#include "records/Providers.h"
#include "records/Sources.h"
#include "shared/Globals.h"
#include "ui/CustomControls.h"

#include <QPlainTextEdit>

QString EditTemplate::SuggestedFileName(const QString& description)
{
    static const QString forbidden = QStringLiteral("/\\*?\"<>|");
    QString name;
    name.reserve(description.size() + 8);
    for (const QChar c : description) {
        if (c == QLatin1Char(':'))
            name += QStringLiteral(" - ");
        else if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            name += QLatin1Char('_');
        else
            name += c;
    }
    return name;
}

void EditTemplate::btnExportTemplate_MouseUp(int, int)
{
    // No choice is checked: a box on its prompt row writes the prompt, as the form shows.
    QStringList fields = templateFields();
    fields.insert(1, shownTag(m_SelectSource));
    QStringList names = lineFieldNames();
    names.insert(1, QStringLiteral("Source Short Name"));
    const QString refused = separatorMessage(fields, names);
    if (!refused.isEmpty()) {
        Globals::ShowMsg(this, refused, QString());
        return;
    }

    const QString line = TemplateLines::toLine(formTemplate());
    QStringList fileFields = line.split(QLatin1Char('|'));
    fileFields.insert(1, TemplateLines::instructionsToLine(fields.at(1)));
    const QString fileText = fileFields.join(QLatin1Char('|'));
    Globals::ToClipboard(line);

    // The editor stays on screen, and so stays modal, while the save dialog is up.
    App& a = app();
    if (a.WriteTextFile(SuggestedFileName(m_DataDesc->text()), QStringLiteral("Save Import Data Template"), a.textType,
                        fileText))
        Globals::ShowMsg(this, QStringLiteral("Data template saved"), QString());
}

void EditTemplate::chooseOrAdd(CustomPopupMenu* box, const QString& text, const std::function<void()>& addNew)
{
    box->SetListIndex(0);
    const int row = findRow(box, text);
    if (row > 0) {
        box->SetListIndex(row);
        return;
    }
    // A blank or the prompt's own text names nothing; the save checks then ask for it.
    if (!addNew || text.trimmed().isEmpty() || text.compare(box->itemText(0), Qt::CaseInsensitive) == 0)
        return;
    addNew();
    box->AddRow(text);
    box->SetListIndex(box->count() - 1);
}

void EditTemplate::applyTemplateFile(const QStringList& f)
{
    // The rebuilds the choices below cause show no column map of the template the
    // editor was opened on.
    RowIndex = -1;
    App& a = app();

    chooseOrAdd(m_SelectProvider, f.at(0), [&a, &f] {
        a.ProviderList << Providers(f.at(0), false);
        a.ProviderList.last().AddToDatabase(true);
    });
    chooseOrAdd(m_SelectSource, f.at(2), [&a, &f] {
        a.SourceList << Sources(-1, f.at(2), f.at(1), a.ColorBlack, QStringLiteral(".csv;Paste"),
                                QStringLiteral("Ahnentafel;Relatives;DNA Segments;ICWs;Triangulations"),
                                QStringLiteral("Use Current Profile;Find Profile in File;Not Applicable"), false, false,
                                true);
        a.SourceList.last().AddToDatabase(true, true);
    });
    m_DataDesc->setText(f.at(3));
    chooseOrAdd(m_SelectInputType, f.at(4), nullptr);
    chooseOrAdd(m_SelectTable, f.at(5), nullptr);
    m_Instructions->setPlainText(Globals::TildeToLineBreaks(f.at(6)));
    chooseOrAdd(m_SelectProfileLocation, f.at(7), nullptr);
    // After the last choice, so the map lands in the list that choice built.
    showColumnMap(f.at(8));
    m_HasHeaderRow->setChecked(TemplateLines::headerFlag(f.at(9)));
}

void EditTemplate::btnImportTemplate_MouseUp(int, int)
{
    // Empty after a cancelled dialog (and for an empty or unreadable file, the latter
    // already reported): the editor stays as it was.
    const QString content = app().ReadTextFile(QStringLiteral("Select Import Data Template file"));
    if (content.isEmpty())
        return;
    const std::optional<QStringList> fields = TemplateLines::split(content, TemplateLines::FileLineFields);
    if (!fields) {
        Globals::ShowMsg(this, QStringLiteral("Invalid template file"), QString());
        close();
        return;
    }
    applyTemplateFile(*fields);
    // The imported template must be one the save command would take; otherwise the user
    // completes it here.
    const QString failed = SaveCheckMessage();
    if (!failed.isEmpty()) {
        Globals::ShowMsg(this, failed, QString());
        return;
    }
    SaveTemplate();
    close();
}
