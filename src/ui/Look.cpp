#include "ui/Look.h"

#include "app/App.h"
#include "app/MainWindowSeam.h"

#include <QApplication>

namespace Look {

namespace {
QFont family(const QString& name)
{
    QFont f = QApplication::font();
    f.setFamilies({name});
    return f;
}
} // namespace

QFont georgia()
{
    return family(QStringLiteral("Georgia"));
}

QFont calibri()
{
    return family(QStringLiteral("Calibri"));
}

} // namespace Look

namespace HoverHelp {

QString idleText()
{
    return App::NoticeText();
}

void enter(const QString& help)
{
    if (help.isEmpty())
        return;
    if (MainWindowSeam* main = app().mainSeam())
        main->setStatus(help);
}

void leave(const QString& help)
{
    if (help.isEmpty())
        return;
    if (MainWindowSeam* main = app().mainSeam())
        main->setStatus(idleText());
}

} // namespace HoverHelp
