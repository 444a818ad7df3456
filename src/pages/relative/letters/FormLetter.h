#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The form and reply letters to a relative. A template is plain text in which "~" stands
// for a line break and six placeholders, in any letter case, are filled from what the
// Relative page shows of the relative. The letter comes back in the same "~" form: the
// callers turn each "~" into a line end (clipboard) or "%0D%0A" (a mail body).
namespace Letters {

// The templates the Options page shows while the settings hold none; each line ends with
// a "~", the last one too.
QString DefaultFormLetter();
QString DefaultReplyLetter();

// One row of the relative's segment list as the DNA Comparison tab shows it.
struct SegmentRow
{
    QString initials; // the profile's initials
    QString chr;      // 1 to 23
    QString start;    // megabases, one decimal
    QString end;
    QString cMs;
    QString group;  // may be empty
    QString source; // the source code as a whole number, 0 for combined data
};

// Everything a letter is made of besides the database.
struct LetterInput
{
    QString letterTemplate;
    qint64 relativeId = -1;
    QString shownName; // the relative's name as the page's title shows it
    QString contact;   // the contact-name field's current text
    QVector<SegmentRow> segments;
    QStringList commonSurnames;
};

// The filled letter. Reads the profiles, the relative's keys and its per-profile summaries
// once each; writes nothing.
QString Build(const LetterInput& input);

} // namespace Letters
