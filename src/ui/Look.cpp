#include "ui/Look.h"

#include "app/App.h"
#include "app/MainWindowSeam.h"

#include <QApplication>
#include <QLabel>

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

QFont georgia(bool bold, bool italic)
{
    QFont f = georgia();
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, const QRect& place, const QString& text, const QFont& font,
                   Qt::Alignment align)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setAlignment(align);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    l->setText(text);
    l->setAccessibleName(text);
    return l;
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
