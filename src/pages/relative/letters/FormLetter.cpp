// The form and reply letters: the default templates, the filling of the placeholders and
// the Relative page's entry point.

#include "pages/relative/letters/FormLetter.h"

#include "app/App.h"
#include "app/DefaultLetters.h"
#include "app/RowSet.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segments/MatchListBox.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace Letters {

namespace {

// The "~" stands for a line break in the letter text. This heading ends with one, while the
// relationship heading has none because its table puts a "~" before each line.
const QString kSegmentHeading = QStringLiteral("Profile  Chr  Start-End  cMs~");
// The columns of a relationship line: name 1-20, segments ending at 28, cM at 35 and the
// relationship at 50, with the source label behind it.
const QString kRelationshipHeading = QStringLiteral("Name                Segments    cMS   Relationship  Source");
const QString kSurnameHeading = QStringLiteral("Common Surnames~");

struct Profile
{
    qint64 id = -1;
    QString name;
};

// One row of RelativeToProfile. A profile can have several, and each gives its own line in the
// relationship table.
struct Summary
{
    qint64 segments = 0;
    double shared = 0;
    QString relationship;
};

bool lessIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

// The source code of column 7: the whole-number part of the number it reads as.
qint64 sourceCodeOf(const QString& cell)
{
    bool ok = false;
    // The C locale reads a point as the decimal sign whatever the user's settings. "3.7" gives 3;
    // an empty or unreadable cell gives 0, which Build treats as combined data.
    const double v = QLocale::c().toDouble(cell.trimmed(), &ok);
    return ok ? static_cast<qint64>(v) : 0;
}

// The label is looked up by source code, so codes need not be contiguous.
QString sourceLabel(qint64 code)
{
    const QString name = Globals::ToMatchSource(code, false);
    return name.isEmpty() ? QString() : QLatin1Char('(') + name + QLatin1Char(')');
}

// Chromosome 7 becomes "07". The segment lines are sorted as text, and without the zero 10 would
// come before 7.
QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString DefaultFormLetter()
{
    return DefaultLetters::Form();
}

QString DefaultReplyLetter()
{
    return DefaultLetters::Reply();
}

// Collects the lines for the tables first, then fills the placeholders one after another in the
// template, ignoring case. The result still has "~" for its line breaks. A lookup query that gives
// no result leaves its table empty and does not stop the letter.
QString Build(const LetterInput& input)
{
    App& a = app();

    // The profiles by initials (the first of each), the relative's keys and its summaries
    // are read once, not once per segment row.
    QHash<QString, Profile> profiles;
    if (const auto rows = a.GetData(QStringLiteral("Select Id, Name, Profile_Initials from Profiles"))) {
        for (; !rows->eof(); rows->next()) {
            const QString initials = rows->text(QStringLiteral("Profile_Initials"));
            if (!profiles.contains(initials))
                profiles.insert(initials, {rows->integer(QStringLiteral("Id")), rows->text(QStringLiteral("Name"))});
        }
    }
    // A row of combined data (code 0) takes the largest key source below 4.
    qint64 combinedCode = 0;
    if (const auto keys = a.GetData(QStringLiteral("Select MatchSource from MatchKeys where RelativeId = ? "
                                                   "ORDER BY MatchSource"),
                                    {input.relativeId})) {
        // The keys come in ascending order, so the last one below 4 is the largest: sources 1, 3
        // and 5 leave 3. Without such a key the code stays 0.
        for (; !keys->eof(); keys->next()) {
            const qint64 source = keys->integer(QStringLiteral("MatchSource"));
            if (source < 4)
                combinedCode = source;
        }
    }
    QHash<qint64, QVector<Summary>> summaries;
    if (const auto rtp = a.GetData(QStringLiteral("Select ProfileId, Segments, DNA_Shared, Relationship from "
                                                  "RelativeToProfile where RelativeId = ?"),
                                   {input.relativeId})) {
        for (; !rtp->eof(); rtp->next())
            summaries[rtp->integer(QStringLiteral("ProfileId"))].append(
                {rtp->integer(QStringLiteral("Segments")), rtp->real(QStringLiteral("DNA_Shared")),
                 rtp->text(QStringLiteral("Relationship"))});
    }

    QStringList segmentLines;
    QString chromosomeText;
    QString group;
    QStringList relationshipLines;
    for (const SegmentRow& row : input.segments) {
        // The last row with a group wins. This comes before the profile lookup, so a row whose
        // initials match no profile still counts for the group.
        if (!row.group.isEmpty())
            group = row.group;
        const auto profile = profiles.constFind(row.initials);
        if (profile == profiles.constEnd())
            continue;
        qint64 code = sourceCodeOf(row.source);
        if (code == 0)
            code = combinedCode;
        const QString label = sourceLabel(code);
        const qint64 chr = Globals::toInt(row.chr);
        segmentLines << profile->name + QStringLiteral("  ") + twoDigits(chr) + QStringLiteral("  ") + row.start +
                            QLatin1Char('-') + row.end + QStringLiteral("  ") + row.cMs + label;
        // These lines keep the order of the input rows, unlike the segment lines, which are sorted
        // by profile name and then chromosome.
        chromosomeText += Globals::PadLeft(QString::number(chr), 2) + QStringLiteral("  ") + Globals::PadLeft(row.start, 5) +
                          QLatin1Char('-') + Globals::PadRight(row.end, 5) + QStringLiteral("  ") +
                          Globals::PadLeft(row.cMs, 5) + QStringLiteral("  ") + profile->name + QStringLiteral("  ") +
                          label + QLatin1Char('~');
        // A profile's summaries are added again for each of its segments. Equal lines are dropped
        // when the table is built; lines with different source labels stay apart.
        for (const Summary& s : summaries.value(profile->id))
            relationshipLines << Globals::PadRight(profile->name, 20) + QLatin1Char(' ') +
                                     Globals::PadLeft(QString::number(s.segments), 7) + QLatin1Char(' ') +
                                     Globals::PadLeft(QString::number(s.shared, 'f', 1), 6) + QLatin1Char(' ') +
                                     Globals::PadLeft(s.relationship, 14) + label;
        Yield::maybe();
    }

    // Every segment line ends in "~", so the split leaves one empty piece, which sorts first
    // and puts an empty line under the heading.
    segmentLines << QString();
    std::stable_sort(segmentLines.begin(), segmentLines.end(), lessIgnoringCase);
    const QString segmentTable = kSegmentHeading + segmentLines.join(QLatin1Char('~'));

    QString letter = input.letterTemplate;
    letter.replace(QStringLiteral("{name}"),
                   Globals::ToFirstName(input.contact.isEmpty() ? input.shownName : input.contact), Qt::CaseInsensitive);
    letter.replace(QStringLiteral("{dna segments}"), segmentTable, Qt::CaseInsensitive);
    letter.replace(QStringLiteral("{dna segments by chr}"), chromosomeText, Qt::CaseInsensitive);
    if (!relationshipLines.isEmpty() && letter.contains(QStringLiteral("{relationship}"), Qt::CaseInsensitive)) {
        // Sorting puts equal lines next to each other, so comparing each with its neighbour is
        // enough to drop the repeats.
        std::stable_sort(relationshipLines.begin(), relationshipLines.end(), lessIgnoringCase);
        QString table = kRelationshipHeading;
        for (qsizetype i = 0; i < relationshipLines.size(); ++i)
            if (i == 0 || relationshipLines.at(i).compare(relationshipLines.at(i - 1), Qt::CaseInsensitive) != 0)
                table += QLatin1Char('~') + relationshipLines.at(i);
        letter.replace(QStringLiteral("{relationship}"), table, Qt::CaseInsensitive);
    }
    QString surnames;
    if (!input.commonSurnames.isEmpty()) {
        surnames = kSurnameHeading;
        // Each surname is followed by ", ", the last one included. Without common surnames the
        // placeholder becomes empty, heading and all.
        for (const QString& s : input.commonSurnames)
            surnames += s + QStringLiteral(", ");
    }
    letter.replace(QStringLiteral("{surnames}"), surnames, Qt::CaseInsensitive);
    if (!group.isEmpty())
        letter.replace(QStringLiteral("{group}"), group, Qt::CaseInsensitive);

    // Runs of empty lines left by empty placeholders are shortened: three or four "~" in a
    // row become two, five or six three.
    letter.replace(QStringLiteral("~~~"), QStringLiteral("~~"));
    letter.replace(QStringLiteral("~~~"), QStringLiteral("~~"));
    return letter;
}

} // namespace Letters

QString RelativeContainer::CreateFormLetter(bool isReply)
{
    App& a = app();
    if (!a.Options)
        return {};
    // Everything is copied from the page before Build is called, because Build yields between
    // segments and the lists on the page may change meanwhile.
    Letters::LetterInput input;
    input.letterTemplate = isReply ? a.Options->ReplyLetter : a.Options->FormLetter;
    input.relativeId = RelativeId;
    input.shownName = m_RelativeName->text();
    input.contact = m_Contact->text();
    const QAbstractItemModel* segments = m_mrca->MatchList()->model();
    for (int r = 0; r < segments->rowCount(); ++r) {
        const auto cell = [segments, r](int column) { return segments->index(r, column).data().toString(); };
        // The values are matched to the fields of SegmentRow by position, so their order here must
        // follow the struct.
        input.segments.append({cell(MRCAContainer::ColProfile), cell(MRCAContainer::ColChr), cell(MRCAContainer::ColStart),
                               cell(MRCAContainer::ColEnd), cell(MRCAContainer::ColCMs), cell(MRCAContainer::ColGroup),
                               cell(MRCAContainer::ColSource)});
    }
    // Takes the common surnames as the comparison tab lists them now. After a maternal or paternal
    // filter the letter names only those.
    for (int r = 0; r < m_common->rowCount(); ++r)
        input.commonSurnames << m_common->index(r, 0).data().toString();
    return Letters::Build(input);
}
