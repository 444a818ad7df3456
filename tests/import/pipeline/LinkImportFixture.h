#pragma once

#include "records/RecordFixture.h"

#include "RecordingProgress.h"

#include "app/CsvReader.h"
#include "import/pipeline/ImportJob.h"
#include "import/templates/BuiltinTemplates.h"
#include "import/templates/TemplateLine.h"

#include <functional>

// The loops that link stored relatives, run as the worker runs them: on another thread
// while an import is marked running, with the import log open and successes written to it.
class LinkImportTest : public RecordTest
{
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        app().Options->LogSuccesses = true;
        app().AddToLog(QString(), QStringLiteral("Test import"), App::eLogFile::Header);
    }

    // A job for the built-in template of that description, its lines read from the sample
    // file as the import reads them (a pasted sample holds its lines as pasted).
    ImportJob builtinJob(const QString& description, const QString& fixture)
    {
        ImportJob job;
        for (const QString& line : BuiltinTemplates::Lines(true))
            if (line.section(QLatin1Char('|'), 2, 2) == description)
                job = jobFor(*TemplateLines::fromLine(line));
        EXPECT_EQ(job.CurrentTemplate.Description, description);
        const QString path = QStringLiteral(KINLOOM_FIXTURES "/") + fixture;
        if (path.endsWith(QLatin1String(".csv"))) {
            QString error;
            EXPECT_TRUE(Csv::readFile(path, &job.Lines, &error)) << error.toStdString();
        } else {
            job.Lines = readFile(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        if (job.CurrentTemplate.HasHeaderRow && !job.Lines.isEmpty())
            job.Lines.removeFirst();
        return job;
    }

    // A job for a template of the given source and column map, as the pipeline copies it.
    ImportJob mapJob(const QString& source, const QString& map, const QStringList& lines)
    {
        DataTemplate t;
        t.DataSource = source;
        t.Description = QStringLiteral("Test template");
        t.InputColumns = map;
        ImportJob job = jobFor(t);
        job.Lines = lines;
        return job;
    }

    ImportJob jobFor(const DataTemplate& t)
    {
        ImportJob job;
        job.CurrentTemplate = t;
        job.MatchSource = t.DataSource;
        job.ImportMinimumColumnCount = InputColumns::minimumColumnCount(t.InputColumns);
        job.Options = *app().Options;
        job.SourceList = app().SourceList;
        job.FalsePositives = FalsePositiveSnapshot::take();
        return job;
    }

    void run(const std::function<void(ImportJob&, ImportProgress&)>& loop, ImportJob& job)
    {
        onImportThread([&] { loop(job, progress); });
        EXPECT_FALSE(app().db->inTransaction()) << "a batch was left open";
    }

    // The outcome lines of the import log (the header left out), as the file holds them.
    QStringList outcomes() const
    {
        QStringList lines = readFile(App::LogFilePath()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    }

    // The rows of a query, each as its columns joined by "|", in the query's order.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        QueryResult r = app().db->query(sql);
        EXPECT_FALSE(r.failed()) << r.error.message.toStdString();
        if (!r.hasRows())
            return out;
        for (RowSet& rs = *r.rows; !rs.eof(); rs.next()) {
            QStringList cells;
            for (int i = 0; i < rs.columns().size(); ++i)
                cells << rs.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    RecordingProgress progress;
};
