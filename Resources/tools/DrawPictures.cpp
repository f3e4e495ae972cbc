// Draws the bundle's pictures at build time, so the repository holds no hand-made binaries.
// Usage: DrawPictures <output folder>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

QImage canvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The power sign: an open ring with a bar through its gap, centred in a square of side size.
void drawPowerSign(QPainter& p, QPointF centre, qreal size, const QColor& colour)
{
    const qreal radius = size * 0.30;
    QPen pen(colour, size * 0.09, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF ring(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Qt angles in 1/16 degree, counter-clockwise from three o'clock; leave the top open.
    p.drawArc(ring, (90 + 35) * 16, (360 - 70) * 16);
    p.drawLine(QPointF(centre.x(), centre.y() - radius * 1.25), QPointF(centre.x(), centre.y()));
}

void drawDisc(QPainter& p, const QRectF& r, const QColor& light, const QColor& dark)
{
    QRadialGradient g(r.center() - QPointF(r.width() * 0.15, r.height() * 0.2), r.width() * 0.7);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setPen(QPen(dark.darker(130), qMax<qreal>(1.0, r.width() / 32)));
    p.setBrush(g);
    p.drawEllipse(r);
}

// The application picture: a blue disc with the power sign and the clock's hour marks.
QImage app48()
{
    QImage image = canvas(48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(2, 2, 44, 44);
    drawDisc(p, disc, QColor(0x6f, 0xb6, 0xff), QColor(0x1c, 0x4f, 0xa3));
    p.setPen(QPen(QColor(255, 255, 255, 170), 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int hour = 0; hour < 12; ++hour) {
        const double a = hour * M_PI / 6;
        const QPointF dir(std::sin(a), -std::cos(a));
        p.drawLine(disc.center() + dir * 18.5, disc.center() + dir * 20.5);
    }
    drawPowerSign(p, disc.center() + QPointF(0, 1), 40, Qt::white);
    return image;
}

// The status-bar picture, drawn on a 16-unit grid and scaled to size pixels, so every size the
// tray may ask for is the same drawing, sharp; the program shows it cut to a circle.
QImage menubarColour(int size)
{
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    QRadialGradient g(QPointF(6, 5), 12);
    g.setColorAt(0, QColor(0x6f, 0xb6, 0xff));
    g.setColorAt(1, QColor(0x1c, 0x4f, 0xa3));
    p.fillRect(QRectF(0, 0, 16, 16), g);
    drawPowerSign(p, QPointF(8, 8.5), 15, Qt::white);
    return image;
}

// The error picture: a red disc with a white cross.
QImage error48()
{
    QImage image = canvas(48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawDisc(p, QRectF(2, 2, 44, 44), QColor(0xff, 0x7a, 0x6e), QColor(0xb3, 0x1b, 0x12));
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(32, 32));
    p.drawLine(QPointF(32, 16), QPointF(16, 32));
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawPictures <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "DrawPictures: cannot create %s\n", argv[1]);
        return 1;
    }
    struct Picture
    {
        QString name;
        QImage image;
    };
    std::vector<Picture> pictures = {
        {QStringLiteral("App48.png"), app48()},
        {QStringLiteral("menubar_colour.png"), menubarColour(16)},
        {QStringLiteral("10.png"), error48()},
    };
    // The tray's other sizes: menubar_colour_22.png and so on.
    for (int size : {22, 24, 32, 48, 64})
        pictures.push_back(
            {QStringLiteral("menubar_colour_%1.png").arg(size), menubarColour(size)});
    for (const Picture& picture : pictures) {
        if (!picture.image.save(out.filePath(picture.name), "PNG")) {
            std::fprintf(stderr, "DrawPictures: cannot write %s\n", qPrintable(picture.name));
            return 1;
        }
    }
    return 0;
}
