#pragma once

#include "app/UserOptions.h"
#include "import/templates/DataTemplate.h"
#include "records/Profile.h"
#include "records/Sources.h"
#include "rules/FalsePositiveSnapshot.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

namespace Globals {

// The import kinds, by the values the import history stores.
enum class eImportType : qint64 {
    None = 0,
    Relatives = 7,
    Matches = 8,
    Triangulations = 9,
    ICWs = 10,
    RelativeTriangulations = 12,
    Ahnentafels = 15,
};

} // namespace Globals

// What the import loops on the worker see of the user-interface side: the progress step
// and the stop. The loops call ProgressUpdate once per record they process and test
// StopRequested between records; a stop is never swallowed by a per-line failure.
class ImportProgress
{
public:
    virtual ~ImportProgress() = default;
    // Counts one processed record of the kind ("DNA Segments", "Relatives", ...) and posts
    // progress and pause checks as they fall due.
    virtual void ProgressUpdate(const QString& typeText) = 0;
    // Starts counting a new phase of n items (the triangulation phase of a segment import).
    virtual void ProgressRestart(qint64 n) = 0;
    virtual bool StopRequested() const = 0;
};

// Everything one import works on, copied on the user-interface thread before the worker
// starts, so nothing the user does meanwhile changes what the worker reads.
struct ImportJob
{
    Globals::eImportType ImportType = Globals::eImportType::None;
    QStringList Lines;                  // ImportLines: fields joined by "~"
    DataTemplate CurrentTemplate;
    QString MatchSource;                // the template's data-source name
    qint64 ImportMinimumColumnCount = -1;
    bool isCSV = false;
    bool UseCurrentProfile = true;
    std::optional<Profile> CurrentProfile; // with its kit keys
    UserOptions Options;                // the import criteria and log switches
    QVector<Sources> SourceList;
    std::shared_ptr<const FalsePositiveSnapshot> FalsePositives;
    qint64 RelativeId = -1;             // the Relative page's relative (relative triangulations)

    // Written by the segment loop: segments added per chromosome 1 to 23 (index 0 to 22).
    QVector<qint64> ChrUpdates;
    // Set when a refused write stopped the import: what the user is told of the cause and
    // of how far the import was stored. Empty otherwise.
    QString Failure;
};
