// SPDX-License-Identifier: MIT
// Draws the calculator's pictures, icons and button glyphs into the folder
// given as the only argument. The PNGs it writes are committed; run it again
// only to change the artwork:
//   cmake --build build --target k7art && QT_QPA_PLATFORM=offscreen build/ui/k7art ui/art

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QColor kSky(166, 202, 240);

// The family pictures are 256-colour images. Antialiasing makes more shades
// than that, so keep the most frequent ones and map the rest to the nearest.
QImage ToIndexed8(const QImage& src) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            ++counts[src.pixel(x, y)];
        }
    }
    std::vector<std::pair<int, QRgb>> byCount;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        byCount.emplace_back(it.value(), it.key());
    }
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QList<QRgb> table;
    for (const auto& [count, rgb] : byCount) {
        if (table.size() == 256) {
            break;
        }
        table.push_back(rgb);
    }
    QHash<QRgb, int> nearest;
    auto indexOf = [&](QRgb c) {
        if (auto it = nearest.constFind(c); it != nearest.cend()) {
            return it.value();
        }
        int best = 0;
        long bestDist = -1;
        for (int i = 0; i < table.size(); ++i) {
            const long dr = qRed(c) - qRed(table[i]);
            const long dg = qGreen(c) - qGreen(table[i]);
            const long db = qBlue(c) - qBlue(table[i]);
            const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (bestDist < 0 || d < bestDist) {
                bestDist = d;
                best = i;
            }
        }
        nearest.insert(c, best);
        return best;
    };
    QImage out(src.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            out.setPixel(x, y, static_cast<uint>(indexOf(src.pixel(x, y))));
        }
    }
    return out;
}

struct Package {
    QString marking;
    QString secondLine;
    int pinsPerSide;
    QRectF body;
};

// A quad flat package seen from above, lit from the top left, in a 150 x 143
// frame; `scale` 2 or 3 draws the same figures with that many pixels a unit,
// for screens that show the window at that scale.
QImage DrawPackage(const Package& pkg, int scale) {
    QImage img(150 * scale, 143 * scale, QImage::Format_RGB32);
    img.fill(kSky);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);

    const QRectF body = pkg.body;
    // Shadow on the board.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 150, 185));
    p.drawRoundedRect(body.translated(4, 5), 3, 3);

    // Leads: four rows of gull-wing pins.
    const double pinLen = 9;
    const double pitch = (body.width() - 16) / pkg.pinsPerSide;
    const double pinW = pitch * 0.5;
    const QColor lead(196, 198, 204);
    const QColor leadEdge(120, 124, 132);
    p.setPen(QPen(leadEdge, 0.8));
    p.setBrush(lead);
    for (int i = 0; i < pkg.pinsPerSide; ++i) {
        const double off = 8 + pitch * (i + 0.25);
        p.drawRect(QRectF(body.left() + off, body.top() - pinLen, pinW, pinLen));
        p.drawRect(QRectF(body.left() + off, body.bottom(), pinW, pinLen));
        p.drawRect(QRectF(body.left() - pinLen, body.top() + off, pinLen, pinW));
        p.drawRect(QRectF(body.right(), body.top() + off, pinLen, pinW));
    }

    // Moulded body with a bevel and a lighter top face.
    p.setPen(QPen(QColor(18, 18, 22), 1));
    p.setBrush(QColor(46, 48, 56));
    p.drawRoundedRect(body, 3, 3);
    const QRectF top = body.adjusted(4, 4, -4, -4);
    QLinearGradient face(top.topLeft(), top.bottomRight());
    face.setColorAt(0, QColor(78, 80, 90));
    face.setColorAt(1, QColor(40, 42, 50));
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawRoundedRect(top, 2, 2);

    // Pin-1 mark and the ejector dimple.
    p.setBrush(QColor(28, 29, 34));
    p.drawEllipse(QPointF(top.left() + 8, top.top() + 8), 3.2, 3.2);
    p.setBrush(QColor(58, 60, 68));
    p.drawEllipse(QPointF(top.right() - 10, top.bottom() - 10), 5, 5);

    // Laser marking.
    p.setPen(QColor(226, 228, 232));
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(pkg.marking.size() > 3 ? 19 : 22);
    big.setBold(true);
    p.setFont(big);
    p.drawText(QRectF(top.left(), top.top() + 14, top.width(), 28), Qt::AlignCenter, pkg.marking);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(8);
    p.setFont(small);
    p.setPen(QColor(190, 192, 198));
    p.drawText(QRectF(top.left(), top.top() + 42, top.width(), 12), Qt::AlignCenter,
               pkg.secondLine);
    p.drawText(QRectF(top.left(), top.top() + 53, top.width(), 12), Qt::AlignCenter,
               QStringLiteral("2648 QAA"));
    p.end();
    return ToIndexed8(img);
}

// The window icon, in a 16 x 16 frame: a chip with a clock edge across it.
// The PNGs of every size and the scalable SVG are drawn from these figures.
const QColor kPinColour(150, 154, 162);
const double kPinWidth = 1.0;
const QRectF kBody(2.5, 2.5, 11, 11);
const double kBodyRadius = 1.2;
const QColor kBodyEdge(20, 22, 28);
const double kBodyEdgeWidth = 0.8;
const QColor kBodyFill(52, 56, 66);
const QColor kWaveColour(120, 230, 140);
const double kWaveWidth = 1.3;

std::vector<QLineF> IconPins() {
    std::vector<QLineF> pins;
    for (int i = 0; i < 3; ++i) {
        const double c = 5.0 + 3.0 * i;
        pins.emplace_back(QPointF(c, 0.5), QPointF(c, 2.5));
        pins.emplace_back(QPointF(c, 13.5), QPointF(c, 15.5));
        pins.emplace_back(QPointF(0.5, c), QPointF(2.5, c));
        pins.emplace_back(QPointF(13.5, c), QPointF(15.5, c));
    }
    return pins;
}

QPolygonF IconWave() {
    return QPolygonF({QPointF(4, 10.5), QPointF(6, 10.5), QPointF(6, 5.5), QPointF(9, 5.5),
                      QPointF(9, 10.5), QPointF(12, 10.5)});
}

// `frame`: the side of the icon's 16 x 16 frame, centred in the image;
// `background`: what fills the image around it.
QImage DrawIcon(int size, double frame, const QColor& background) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(background);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate((size - frame) / 2, (size - frame) / 2);
    p.scale(frame / 16.0, frame / 16.0);
    p.setPen(QPen(kPinColour, kPinWidth));
    for (const QLineF& pin : IconPins()) {
        p.drawLine(pin);
    }
    p.setPen(QPen(kBodyEdge, kBodyEdgeWidth));
    p.setBrush(kBodyFill);
    p.drawRoundedRect(kBody, kBodyRadius, kBodyRadius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kWaveColour, kWaveWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPolyline(IconWave());
    p.end();
    return img;
}

QImage DrawIcon(int size) {
    return DrawIcon(size, size, Qt::transparent);
}

// For a launcher that cuts the icon to its own shape (a circle, a rounded
// square): the background fills the whole image, and the figure keeps to
// the middle circle of 80 % of the side, which every such shape leaves. The
// pin ends farthest out lie 8.1 units from the frame's centre.
QImage DrawMaskableIcon(int size) {
    return DrawIcon(size, size * 0.75, kSky);
}

QString IconSvg() {
    const auto num = [](double v) { return QString::number(v, 'g', 6); };
    QString svg =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!-- SPDX-License-Identifier: MIT -->\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
                       "viewBox=\"0 0 16 16\">\n");
    svg += QStringLiteral("  <g stroke=\"%1\" stroke-width=\"%2\">\n")
               .arg(kPinColour.name(), num(kPinWidth));
    for (const QLineF& pin : IconPins()) {
        svg += QStringLiteral("    <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"/>\n")
                   .arg(num(pin.x1()), num(pin.y1()), num(pin.x2()), num(pin.y2()));
    }
    svg += QStringLiteral("  </g>\n");
    svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" "
                          "fill=\"%6\" stroke=\"%7\" stroke-width=\"%8\"/>\n")
               .arg(num(kBody.x()), num(kBody.y()), num(kBody.width()), num(kBody.height()),
                    num(kBodyRadius), kBodyFill.name(), kBodyEdge.name(), num(kBodyEdgeWidth));
    QStringList points;
    for (const QPointF& pt : IconWave()) {
        points << num(pt.x()) + QLatin1Char(',') + num(pt.y());
    }
    svg += QStringLiteral("  <polyline points=\"%1\" fill=\"none\" stroke=\"%2\" "
                          "stroke-width=\"%3\" stroke-linecap=\"butt\" "
                          "stroke-linejoin=\"miter\"/>\n")
               .arg(points.join(QLatin1Char(' ')), kWaveColour.name(), num(kWaveWidth));
    svg += QStringLiteral("</svg>\n");
    return svg;
}

// A 16 x 16 glyph with `scale` pixels a unit, ready to draw on.
QImage NewGlyph(int scale) {
    QImage img(16 * scale, 16 * scale, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

void StartGlyph(QPainter& p, int scale) {
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
}

QImage DrawHelp(int scale) {
    QImage img = NewGlyph(scale);
    QPainter p(&img);
    StartGlyph(p, scale);
    QRadialGradient g(QPointF(6, 5), 9);
    g.setColorAt(0, QColor(110, 170, 255));
    g.setColorAt(1, QColor(20, 80, 190));
    p.setPen(QPen(QColor(10, 50, 130), 0.8));
    p.setBrush(g);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
    p.end();
    return img;
}

QImage DrawOk(int scale) {
    QImage img = NewGlyph(scale);
    QPainter p(&img);
    StartGlyph(p, scale);
    QPainterPath tick;
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.5, 12.5);
    tick.lineTo(13.5, 3.5);
    p.setPen(QPen(QColor(0, 90, 20), 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    p.setPen(QPen(QColor(40, 170, 60), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    p.end();
    return img;
}

QImage DrawCancel(int scale) {
    QImage img = NewGlyph(scale);
    QPainter p(&img);
    StartGlyph(p, scale);
    for (const auto& [pen, width] :
         {std::pair{QColor(120, 0, 0), 3.4}, {QColor(220, 40, 40), 2.0}}) {
        p.setPen(QPen(pen, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    }
    p.end();
    return img;
}

bool SaveText(const QString& text, const QDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.flush()) {
        std::fprintf(stderr, "k7art: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool Save(const QImage& img, const QDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "k7art: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: k7art OUTPUT_DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    const Package k7ra{QStringLiteral("K7RA"), QStringLiteral("PLL MCU"), 12,
                       QRectF(24, 18, 82, 82)};
    const Package k7m{QStringLiteral("K7M"), QStringLiteral("PLL MCU"), 8, QRectF(28, 22, 74, 74)};
    // Scale 1 is the window's own; @2x and @3x are for high-DPI screens, where
    // the window picks the one its device pixel ratio asks for.
    for (int scale : {1, 2, 3}) {
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        ok &= Save(DrawPackage(k7ra, scale), dir, QStringLiteral("k7ra%1.png").arg(suffix));
        ok &= Save(DrawPackage(k7m, scale), dir, QStringLiteral("k7m%1.png").arg(suffix));
        ok &= Save(DrawHelp(scale), dir, QStringLiteral("help%1.png").arg(suffix));
        ok &= Save(DrawOk(scale), dir, QStringLiteral("ok%1.png").arg(suffix));
        ok &= Save(DrawCancel(scale), dir, QStringLiteral("cancel%1.png").arg(suffix));
    }
    // 16, 32 and 48 are the window's own; all of them go to the icon theme.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        ok &= Save(DrawIcon(size), dir, QStringLiteral("k7calc%1.png").arg(size));
    }
    // The page's, for its web app manifest.
    for (int size : {192, 512}) {
        ok &= Save(DrawIcon(size), dir, QStringLiteral("k7calc%1.png").arg(size));
    }
    ok &= Save(DrawMaskableIcon(512), dir, QStringLiteral("k7calc-maskable512.png"));
    ok &= SaveText(IconSvg(), dir, QStringLiteral("k7calc.svg"));
    return ok ? 0 : 1;
}
