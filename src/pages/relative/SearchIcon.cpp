/*
 * Paints a magnifying glass on the first call, keeps it in a static, and returns copies of that
 * icon afterwards. QPixmap needs a running QGuiApplication, so the first call must come after one
 * exists.
 */
#include "pages/relative/SearchIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon SearchIcon()
{
    static const QIcon icon = [] {
        QPixmap picture(32, 32);
        picture.fill(Qt::transparent);
        QPainter g(&picture);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(64, 128, 128), 3));
        g.setBrush(QColor(236, 236, 236));
        g.drawEllipse(QRectF(4, 4, 17, 17));
        g.setPen(QPen(QColor(44, 88, 88), 5, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(19, 19), QPointF(28, 28));
        return QIcon(picture);
    }();
    return icon;
}
