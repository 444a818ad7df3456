// Draws the program's banner, About background, donation button and window icon.
// Run through scripts/draw-resources/draw, which writes them into resources/.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtMath>

#include <cstdio>

namespace {

// Each picture is painted from scratch into its own QImage with QPainter, so no source artwork is
// needed. The emblem, a ringed disc with a double helix inside, is shared by the banner and the
// window icon, which keeps the two alike. The finished images go to PNG files, except the icon
// sizes, which are packed into one ICO container built byte by byte. The program's exit code tells
// whether all the files were written.
const QColor teal(53, 106, 106);
const QColor darkTeal(44, 88, 88);
const QColor paleTeal(165, 214, 198);

// A double helix across the rectangle: two strands and the rungs between them.
void helix(QPainter& p, const QRectF& r, const QColor& strand, const QColor& rung, qreal width)
{
    const int steps = 120;
    QPainterPath a, b;
    for (int i = 0; i <= steps; ++i) {
        const qreal t = qreal(i) / steps;
        const qreal y = r.top() + t * r.height();
        // One and a half turns over the full height. The strands meet where the sine is zero, at
        // steps 0, 40, 80 and 120, so a change to the 1.5 moves the crossings.
        const qreal phase = t * 2 * M_PI * 1.5;
        const qreal xa = r.center().x() + std::sin(phase) * r.width() / 2;
        const qreal xb = r.center().x() - std::sin(phase) * r.width() / 2;
        if (i == 0) {
            a.moveTo(xa, y);
            b.moveTo(xb, y);
        } else {
            a.lineTo(xa, y);
            b.lineTo(xb, y);
        }
        // Rungs fall on steps 5, 15 and so on to 115, which misses each crossing, where a rung
        // would have no length. They are drawn inside the loop, before the strands, so the strands
        // cover their ends.
        if (i % 10 == 5) {
            p.setPen(QPen(rung, width * 0.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(xa, y), QPointF(xb, y));
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(strand, width, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(a);
    p.drawPath(b);
}

QImage emblem(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring's pen is centred on the ellipse's edge, so half its width lies outside. At size 100
    // that is 2.5 pixels within a margin of 4, and the ring isn't clipped.
    const qreal m = size * 0.04;
    p.setPen(QPen(darkTeal, std::max<qreal>(1, size * 0.05)));
    p.setBrush(teal);
    p.drawEllipse(QRectF(m, m, size - 2 * m, size - 2 * m));
    // The lower limit on the width keeps the strands visible in the smallest icon: at 16 pixels,
    // 0.07 of the size gives 1.12, so 1.2 is used.
    helix(p, QRectF(size * 0.33, size * 0.2, size * 0.34, size * 0.6), Qt::white, paleTeal,
          std::max<qreal>(1.2, size * 0.07));
    return img;
}

QImage banner()
{
    QImage img(362, 77, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.drawImage(QPointF(10, 8), emblem(61));
    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(36);
    title.setBold(true);
    p.setFont(title);
    p.setPen(darkTeal);
    p.drawText(QRectF(82, 4, 276, 46), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kinloom"));
    QFont line(QStringLiteral("DejaVu Serif"));
    line.setPixelSize(13);
    line.setItalic(true);
    p.setFont(line);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRectF(84, 48, 276, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("weaving DNA matches into family lines"));
    p.setPen(QPen(paleTeal, 2));
    p.drawLine(QPointF(84, 71), QPointF(350, 71));
    return img;
}

// A pale tree behind the About page's texts: light enough for black text on top.
QImage tree()
{
    QImage img(1200, 570, QImage::Format_RGB32);
    img.fill(QColor(250, 252, 250));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The fixed seed gives the same tree on every run. Each leaf takes three draws in order
    // (angle, radius, size), so adding or moving a draw changes the leaves after it.
    QRandomGenerator rng(20201);
    // Canopy: overlapping leaf clusters in a few flat tones.
    const QColor leaves[] = {QColor(222, 238, 226), QColor(214, 233, 219), QColor(230, 242, 232)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
        const qreal angle = rng.generateDouble() * 2 * M_PI;
        // The square root spreads the leaves evenly over the canopy's area; without it they would
        // crowd the middle. A draw of 0.25 gives radius 0.5, and that inner part is a quarter of
        // the area.
        const qreal radius = std::sqrt(rng.generateDouble());
        const QPointF c(600 + std::cos(angle) * radius * 430, 215 + std::sin(angle) * radius * 170);
        const qreal r = 40 + rng.generateDouble() * 55;
        p.setBrush(leaves[i % 3]);
        p.drawEllipse(c, r, r * 0.85);
    }
    // Trunk and branches.
    const QColor bark(222, 212, 198);
    QPainterPath trunk;
    trunk.moveTo(560, 570);
    trunk.cubicTo(585, 470, 575, 380, 590, 300);
    trunk.lineTo(612, 300);
    trunk.cubicTo(622, 380, 615, 470, 642, 570);
    trunk.closeSubpath();
    p.setBrush(bark);
    p.drawPath(trunk);
    // The branches are open curves, and drawPath would fill the area between curve and chord if
    // the bark brush were still set.
    p.setBrush(Qt::NoBrush);
    const struct { QPointF from, via, to; qreal w; } branches[] = {
        {{598, 330}, {520, 270}, {400, 230}, 12}, {{604, 320}, {690, 260}, {820, 220}, 12},
        {{600, 310}, {590, 230}, {560, 140}, 10}, {{606, 305}, {640, 220}, {700, 130}, 9},
        {{470, 250}, {430, 200}, {380, 170}, 6},  {{760, 240}, {820, 190}, {880, 175}, 6},
    };
    for (const auto& b : branches) {
        QPainterPath path(b.from);
        path.quadTo(b.via, b.to);
        p.setPen(QPen(bark, b.w, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
    }
    // Roots as a faint line of ground.
    p.setPen(QPen(QColor(236, 232, 224), 3));
    p.drawLine(QPointF(380, 566), QPointF(820, 566));
    return img;
}

QImage donate()
{
    QImage img(76, 22, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(214, 150, 32), 1));
    p.setBrush(QColor(255, 200, 70));
    // The half-pixel inset puts the one-pixel outline on whole pixels, from 0 to 76 across, so it
    // stays sharp and inside the image.
    p.drawRoundedRect(QRectF(0.5, 0.5, 75, 21), 10, 10);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 48, 135));
    p.drawText(QRectF(0, 0, 76, 22), Qt::AlignCenter, QStringLiteral("Donate"));
    return img;
}

// An icon file holding PNG pictures of several sizes.
QByteArray icoFile(const QList<QImage>& images)
{
    QList<QByteArray> pngs;
    for (const QImage& img : images) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        pngs << bytes;
    }
    QByteArray out;
    // The container's numbers are little-endian, so both helpers write the low byte first,
    // whatever the machine's own byte order.
    auto u16 = [&out](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    auto u32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
    };
    u16(0);
    u16(1);
    u16(quint16(images.size()));
    // Picture data starts after the 6-byte header and one 16-byte entry per image: 54 for three
    // images. Each entry then moves the offset on by its PNG's size, so the data must follow in
    // the same order as the entries.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const int w = images[i].width();
        // Width and height take one byte each, and 0 stands for 256. The width is written for
        // both, so the images must be square.
        out.append(char(w >= 256 ? 0 : w)).append(char(w >= 256 ? 0 : w)).append(char(0)).append(char(0));
        u16(1);
        u16(32);
        u32(quint32(pngs[i].size()));
        u32(offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        out.append(png);
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write counts as a failure too, as does a file that can't be opened.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts and text drawing need a QGuiApplication, so it must exist before the first picture is
    // made.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw-resources <resources folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = banner().save(out.filePath(QStringLiteral("Kinloom Banner.png")), "PNG", 9);
    // The call stands before the && ok, so a failed file doesn't stop the later ones from being
    // written, yet the failure still reaches the exit code.
    ok = tree().save(out.filePath(QStringLiteral("tree.png")), "PNG", 9) && ok;
    ok = donate().save(out.filePath(QStringLiteral("Donate.png")), "PNG", 9) && ok;
    // Each icon size is drawn anew rather than scaled down, so the emblem's minimum line widths
    // take effect at 16 pixels.
    ok = writeFile(out.filePath(QStringLiteral("KLNLogo.ico")), icoFile({emblem(16), emblem(32), emblem(48)})) && ok;
    return ok ? 0 : 1;
}
