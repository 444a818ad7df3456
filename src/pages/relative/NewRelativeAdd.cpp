#include "pages/relative/NewRelativeAdd.h"

#include "ui/CustomControls.h"
#include "ui/Look.h"

NewRelativeAdd::NewRelativeAdd(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("NewRelativeAdd"));
    setWindowTitle(QStringLiteral("Add/Update Relative ICWs"));
    resize(500, 120);
    m_RelativeId = Look::PlaceLabel(this, "RelativeId", QRect(10, 10, 100, 20), QStringLiteral("-1"));
    m_RelativeName = new CustomTextField(this);
    m_RelativeName->setObjectName(QStringLiteral("RelativeName"));
    m_RelativeName->setGeometry(120, 10, 370, 20);
    m_RelativeName->setPlaceholderText(QStringLiteral("Relative Name"));
}
