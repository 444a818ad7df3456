#pragma once

#include <QAction>
#include <QString>

// One template's entry of the "Import Data" menu. Its data() holds the template's
// description exactly as stored (the shown text escapes "&", which a style may also
// change), and it knows the template's provider. Choosing it starts that template's import.
class ImportMenuItem : public QAction
{
    Q_OBJECT

public:
    ImportMenuItem(const QString& description, const QString& provider, QObject* parent);

    QString Description() const { return data().toString(); }
    QString Provider() const { return m_provider; }

    // The entry's action: refuses while an import runs or no profile exists, makes sure the
    // import log can be written (or that the user goes on without it), closes a summary
    // window still open and hands the template to the main window. True once handed over.
    bool Action();

private:
    QString m_provider;
};
