#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QVector>

namespace Globals {

// The kind of one event of a family tree; the event summary's line builder also knows
// the parents line (5) and the spouse line (6).
enum class eEventType : qint64 { Birth = 0, Marriage = 1, Residence = 2, Death = 3, None = 4, Parents = 5, Spouse = 6 };

} // namespace Globals

// One line of a GEDCOM file taken apart once: level, cross-reference, tag and value. The
// parts are views into the line, which must outlive them; a value joined from CONC and
// CONT lines is held in joined.
struct GedcomLine
{
    int level = -1; // -1: not a GEDCOM line (blank, or no level number first)
    QStringView xref; // "I12" of "0 @I12@ INDI", without the @ signs
    QStringView tag;
    QStringView value; // after the one blank that ends the tag, not trimmed
    QString joined;
    bool hasJoined = false;

    static GedcomLine Parse(QStringView line);

    bool isTag(const char* name) const { return tag.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0; }
    bool custom() const { return !tag.isEmpty() && tag.front() == QLatin1Char('_'); }
    QStringView rawValue() const { return hasJoined ? QStringView(joined) : value; }
    // The value trimmed, with "@@" read as "@".
    QString Value() const;
    // The cross-reference a pointer value names ("I12" of "@I12@"); empty when the value
    // is no pointer.
    QStringView Pointer() const;
    // Appends a CONC (without a blank) or CONT (with one) continuation.
    void Join(const GedcomLine& continuation, bool newLine);
};

// The GEDCOM numbers of one load. A cross-reference of letters then digits ("I12", "P12",
// "FAM7", "123") is known by its digits, so stored numbers stay valid; the first one met
// keeps them, and a different cross-reference with the same digits ("I012", "P12", "12"
// after "I12") is another person all the same. Those, and any other cross-reference
// ("I_12", more than 18 digits), get a number of their own above every numeric one once
// the whole file is read. VOID names nobody.
class XrefNumbers
{
public:
    static constexpr qint64 Nobody = -1;
    // The digits of a letters-then-digits cross-reference; Nobody for any other.
    static qint64 Plain(QStringView xref);
    // The number of the cross-reference: its digits, or a provisional code (below -1)
    // that Resolve turns into its final number after Finish.
    qint64 Number(QStringView xref);
    void Finish();
    qint64 Resolve(qint64 number) const;
    int otherCount() const { return static_cast<int>(m_others.size()); }

private:
    QHash<QString, qint64> m_others; // cross-reference -> index of its own number
    QHash<qint64, QString> m_plainOwner; // digits -> the cross-reference that has them
    qint64 m_maxNumeric = 0;
    qint64 m_base = 1;
};

// One event: birth, death, residence or marriage.
class Fact
{
public:
    explicit Fact(Globals::eEventType kind = Globals::eEventType::None) { Constructor(kind); }
    void Constructor(Globals::eEventType kind);

    Globals::eEventType Fact_Type = Globals::eEventType::None;
    QString Place;
    qint64 SpouseId = -1;
    QString Fact_Date_Text;
};

// One person of a GEDCOM file.
class Individual
{
public:
    Individual() { Constructor(); }
    void Constructor();

    // The record methods take the raw line. Without numbers a cross-reference that is not
    // letters then digits gives 0.
    void SetGedcomId(const QString& line, XrefNumbers* numbers = nullptr);
    void SetNameFields(const QString& line);
    void SetNameValue(const QString& value);
    void SetSexField(const QString& line);

    qint64 Id = -1;
    qint64 MotherId = -1;
    qint64 FatherId = -1;
    qint64 ProfileId = -1;
    qint64 Generation = -1;
    QString Surname;
    QString Given_Name;
    QString Sex;
    qint64 FamilyId = -1;
    bool isMaternal = false;
    bool isPaternal = false;
    bool isXM = false;
    bool isXP = false;
    QString Event_Summary;
    qint64 SpouseId = -1;
    Fact Birth;
    Fact Death;
    QVector<Fact> Marriage;
    QVector<Fact> Residences;
    qint64 GedcomId = -1;
    // The families (GEDCOM numbers) the person's FAMC lines name as adoptive, foster or
    // sealing families rather than the birth family.
    QVector<qint64> NonBirthFamilies;
};

namespace GedcomLinks {
// Whether a pedigree value (PEDI, or a program's own _FREL/_MREL) names a birth link: the
// value "birth" or an absent one, and the forms that say as much or nothing ("natural",
// "biological", "unknown"). Adopted, foster, sealing, step and any other say otherwise.
bool isBirth(const QString& value);
} // namespace GedcomLinks

// One family of a GEDCOM file.
class Family
{
public:
    Family() { Constructor(); }
    void Constructor();

    // Pointers that name nobody (VOID, or no number without numbers) change nothing.
    void SetFamilyId(const QString& line, XrefNumbers* numbers = nullptr);
    void SetHusband(const QString& line, XrefNumbers* numbers = nullptr);
    void SetWife(const QString& line, XrefNumbers* numbers = nullptr);
    void SetChild(const QString& line, XrefNumbers* numbers = nullptr);

    qint64 FamilyId = -1;
    qint64 FatherId = -1;
    qint64 MotherId = -1;
    Fact Marriage{Globals::eEventType::Marriage};
    QVector<qint64> ChildIds;
    // The children the family has other than by birth, as the children's FAMC lines or the
    // family's CHIL lines say.
    QSet<qint64> NonBirthChildIds;
};
