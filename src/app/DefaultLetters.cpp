#include "app/DefaultLetters.h"

#include <QChar>

namespace DefaultLetters {

QString Form()
{
    return QStringLiteral("Hi {name},~~"
                          "I am researching my family through autosomal DNA analysis and it appears that we are related "
                          "through the ancestors of my {group} family.  Please contact me if you would like to explore how "
                          "our families connect.~~"
                          "This is your estimated relationship to my family.~~"
                          "{relationship}~~"
                          "These are the significant DNA segments shared with my family.~~"
                          "{dna segments}~~"
                          "These are the surnames shared with my family.~~"
                          "{surnames}~~"
                          "Sincerely,~");
}

QString Reply()
{
    return QStringLiteral("Hi {name}~~"
                          "These are the DNA segments shared with my family:~~"
                          "{dna segments}~~"
                          "Do you have a family tree online or can you tell me more about your family such as the names "
                          "of your grandparents so I might find a public tree for comparison?~~"
                          "Our family tree can be found online at ") +
           QChar(0x2026) + QStringLiteral("~~Looking forward to finding out how our families connect!~");
}

} // namespace DefaultLetters
