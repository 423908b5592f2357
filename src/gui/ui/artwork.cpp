/*
 * Paints the program's pictures with QPainter onto transparent pixmaps laid out in logical pixels
 * and scaled by the device pixel ratio. The 750 x 583 welcome background at dpr 2 becomes a 1500 x
 * 1166 image drawn with the same coordinates. The welcome background and the About picture share
 * helpers for the gradient band, the faint network and the name lines. Every picture is coloured
 * from the same four constants.
 */
#include "artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace kz::artwork {

namespace {
const QColor kNavy(0x12, 0x2b, 0x4f);
const QColor kBlue(0x1f, 0x6f, 0xc5);
const QColor kSky(0xe8, 0xf1, 0xfb);
const QColor kAmber(0xf2, 0x9b, 0x1f);

// The pixmap holds size times dpr device pixels, but with its ratio set the painter keeps logical
// coordinates: QSize(65, 25) at dpr 2 is 130 x 50 pixels drawn in 65 x 25 units. The transparent
// fill leaves the rounded corners see-through.
QPixmap canvas(QSize size, qreal dpr)
{
    QPixmap p(size * dpr);
    p.setDevicePixelRatio(dpr);
    p.fill(Qt::transparent);
    return p;
}

// A faint network of routers and links, the motif of the background band.
void drawTopology(QPainter &p, const QRectF &area)
{
    // Positions are fractions of the area, so the network fits any rectangle. In the welcome
    // network area (300, 14, 420, 100), node 0 lands at x 300 + 0.06 * 420 = 325.2 and y 14 + 0.55
    // * 100 = 69.
    const QPointF nodes[] = {{0.06, 0.55}, {0.18, 0.25}, {0.30, 0.70}, {0.42, 0.35}, {0.55, 0.62},
                             {0.66, 0.22}, {0.78, 0.58}, {0.90, 0.30}, {0.97, 0.72}};
    // Each pair indexes two entries of nodes, so every index must stay below 9.
    const int links[][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}, {3, 5}, {4, 6}, {5, 6}, {5, 7}, {6, 8}, {7, 8}, {2, 4}};
    auto at = [&](int i) {
        return QPointF(area.left() + nodes[i].x() * area.width(), area.top() + nodes[i].y() * area.height());
    };
    // The links go first and fainter, so the node circles drawn after them cover the line ends.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1.5));
    for (const auto &l : links)
        p.drawLine(at(l[0]), at(l[1]));
    p.setPen(QPen(QColor(255, 255, 255, 120), 1.5));
    p.setBrush(QColor(255, 255, 255, 40));
    // The 9 must match the length of nodes.
    for (int i = 0; i < 9; ++i)
        p.drawEllipse(at(i), 7, 7);
}

// The navy-to-blue band, the network faint on it at `network`.
void drawBand(QPainter &p, const QRectF &band, const QRectF &network)
{
    // The gradient runs diagonally, navy at the top left and blue at the bottom right.
    QLinearGradient g(band.topLeft(), band.bottomRight());
    g.setColorAt(0, kNavy);
    g.setColorAt(1, kBlue);
    p.fillRect(band, g);
    drawTopology(p, network);
}

// The program's name in bold white and, under it, what it is for.
void drawName(QPainter &p, const QRectF &name, int namePixels, const QRectF &tagline, int taglinePixels)
{
    // Pixel sizes rather than point sizes keep the text a fixed size in the picture's logical
    // pixels.
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(namePixels);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kavex Zerud"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(taglinePixels);
    p.setFont(sub);
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(tagline, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Practice exams for networking certification"));
}
}  // namespace

QPixmap welcomeBackground(qreal dpr)
{
    const QSize size(750, 583);
    QPixmap pm = canvas(size, dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);

    // Header band behind the partner logo area and the release box.
    drawBand(p, QRectF(0, 0, size.width(), 176), QRectF(300, 14, 420, 100));
    // Within the 176-high band the name takes y 96 to 142 and the tagline is centred in 138 to
    // 162, left of the network that starts at x 300.
    drawName(p, QRectF(28, 96, 480, 46), 34, QRectF(30, 138, 480, 24), 14);

    // The release box on the right of the band (labels "Release" and the version sit on it).
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The box spans x 540 to 606 and ends at y 176, on the band's lower edge.
    p.drawRoundedRect(QRectF(540, 128, 66, 48), 6, 6);

    // A soft panel behind the test name and description.
    p.setBrush(kSky);
    p.drawRoundedRect(QRectF(24, 188, 563, 162), 10, 10);

    // Bottom rule and the guarantee seal at the lower left (a click there opens the guarantee page).
    p.fillRect(QRectF(0, 458, size.width(), 2), kSky.darker(110));
    // With outer radius 44, the seal spans y 388 to 476, so it crosses the bottom rule at y 458.
    const QPointF c(92, 432);
    // The gradient radius of 46 is just past the circle's 44, so the rim comes close to plain
    // amber.
    QRadialGradient seal(c, 46);
    seal.setColorAt(0, kAmber.lighter(125));
    seal.setColorAt(1, kAmber);
    p.setBrush(seal);
    p.setPen(QPen(Qt::white, 3));
    p.drawEllipse(c, 44, 44);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 36, 36);
    QFont sealFont(QStringLiteral("DejaVu Sans"));
    sealFont.setPixelSize(9);
    sealFont.setBold(true);
    p.setFont(sealFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(c.x() - 40, c.y() - 22, 80, 44), Qt::AlignCenter, QStringLiteral("MONEY-BACK\nGUARANTEE"));
    return pm;
}

QPixmap aboutPicture(qreal dpr)
{
    const QSize size(320, 137);
    QPixmap pm = canvas(size, dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Here the band fills the whole picture.
    drawBand(p, QRectF(QPointF(0, 0), size), QRectF(150, 8, 160, 60));
    drawName(p, QRectF(16, 64, 300, 34), 26, QRectF(18, 98, 300, 20), 12);
    return pm;
}

QPixmap button(Button which, bool highlighted, qreal dpr)
{
    const bool big = which == Button::Start;
    const QSize size = big ? QSize(121, 49) : QSize(65, 25);
    QPixmap pm = canvas(size, dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The rectangle is inset by one pixel so the outline pen is not clipped at the pixmap's edge.
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(1, 1, -1, -1);
    const qreal radius = big ? 12 : 6;

    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // Exit turns from grey to red when highlighted, Start from blue to amber, and Help and About
    // brighten their blue.
    if (which == Button::Exit) {
        g.setColorAt(0, highlighted ? QColor(0xe0, 0x4b, 0x3a) : QColor(0x8a, 0x93, 0xa0));
        g.setColorAt(1, highlighted ? QColor(0xb0, 0x2a, 0x1e) : QColor(0x5f, 0x68, 0x75));
    } else if (big) {
        g.setColorAt(0, highlighted ? kAmber.lighter(115) : kBlue.lighter(120));
        g.setColorAt(1, highlighted ? kAmber.darker(115) : kNavy);
    } else {
        g.setColorAt(0, highlighted ? kBlue.lighter(130) : kBlue.lighter(115));
        g.setColorAt(1, highlighted ? kBlue : kBlue.darker(130));
    }
    p.setPen(QPen(highlighted ? Qt::white : QColor(0, 0, 0, 60), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(big ? 19 : 11);
    p.setFont(f);
    p.setPen(Qt::white);
    // Any value other than Start, Help or About draws "Exit".
    const QString text = which == Button::Start ? QStringLiteral("START")
        : which == Button::Help                 ? QStringLiteral("Help")
        : which == Button::About                ? QStringLiteral("About")
                                                : QStringLiteral("Exit");
    if (big) {
        // A play arrow before the word.
        QPainterPath arrow;
        // The triangle's tip at y 24.5 is the middle of the 49-high button. The word is centred in
        // the rectangle shifted 30 to the right, so it clears the arrow.
        arrow.moveTo(20, 15);
        arrow.lineTo(34, 24.5);
        arrow.lineTo(20, 34);
        arrow.closeSubpath();
        p.fillPath(arrow, Qt::white);
        p.drawText(r.adjusted(30, 0, 0, 0), Qt::AlignCenter, text);
    } else {
        p.drawText(r, Qt::AlignCenter, text);
    }
    return pm;
}

QIcon windowIcon()
{
    QIcon icon;
    // Each size is painted at its own pixel size, so QIcon can pick a sharp one for each use.
    for (int s : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pm(s, s);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The margin is 4 percent and the corner radius 20 percent: at 32 the square runs from
        // 1.28 to 30.72.
        const QRectF r(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, kBlue);
        g.setColorAt(1, kNavy);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r, s * 0.2, s * 0.2);
        // The pen width and the tick's points are fractions of s, so the tick scales: at 32 the
        // pen is 3.84 pixels wide.
        QPen tick(kAmber, s * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(tick);
        QPainterPath path;
        path.moveTo(s * 0.27, s * 0.52);
        path.lineTo(s * 0.44, s * 0.69);
        path.lineTo(s * 0.74, s * 0.32);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace kz::artwork
