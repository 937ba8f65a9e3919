// Generates the wordmark outlines that the application draws without any
// font at run time. Run once when the artwork changes:
//
//   QT_QPA_PLATFORM=offscreen build/src/design/tools/wordmark_outlines
//       resources/fonts/Poppins-SemiBold.ttf
//       /usr/share/fonts/truetype/noto/NotoSansMyanmar-Bold.ttf
//       > src/design/marks/WordmarkOutlines.cpp
//
// The name is shaped with the font (HarfBuzz through QTextLayout), each
// glyph's TrueType contour is read back as lines and quadratic curves, and
// the result is scaled to the wordmark's metrics in em: baseline at 0.9277,
// the tallest letter's top at a fixed height, and the letters spaced evenly so
// that the outline fills its advance width.

#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr qreal baseline = 0.9277;
constexpr qreal designSize = 1000; // pixel size at which the fonts are read: one unit per font unit

struct Wordmark {
    const char* name;
    QString text;
    qreal top;     // where the tallest letter ends, in em from the line box's top
    qreal advance; // the outline's frame width in em
};

struct Glyph {
    QPainterPath path; // in font units, baseline at y = 0
    qreal advance = 0;
};

std::vector<Glyph> shape(const QString& fontFile, const QString& text)
{
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0)
        qFatal("cannot load %s", qPrintable(fontFile));
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    const QStringList styles = QFontDatabase::styles(font.family());
    font.setStyleName(styles.value(0));
    font.setPixelSize(int(designSize));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);

    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const qreal lineBaseline = line.ascent();

    std::vector<Glyph> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
        for (int i = 0; i < indexes.size(); ++i) {
            Glyph glyph;
            glyph.path =
                raw.pathForGlyph(indexes[i]).translated(positions[i].x(), positions[i].y() - lineBaseline);
            glyph.advance = advances[i].x();
            glyphs.push_back(glyph);
        }
    }
    return glyphs;
}

QString number(qreal v)
{
    QString text = QString::number(v, 'f', 4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// Writes the path as M/L/Q/Z commands. Qt hands TrueType quadratics over as
// cubics whose controls lie two thirds of the way to the quadratic control;
// they are turned back into that control.
QString outlineText(const QPainterPath& path)
{
    QStringList out;
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            if (!out.isEmpty())
                out << QStringLiteral("Z");
            out << QStringLiteral("M%1 %2").arg(number(e.x), number(e.y));
            current = e;
        } else if (e.isLineTo()) {
            out << QStringLiteral("L%1 %2").arg(number(e.x), number(e.y));
            current = e;
        } else if (e.isCurveTo()) {
            const QPointF c1 = path.elementAt(i), c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            const QPointF fromStart = current + 1.5 * (c1 - current);
            const QPointF fromEnd = end + 1.5 * (c2 - end);
            const QPointF control = (fromStart + fromEnd) / 2;
            out << QStringLiteral("Q%1 %2 %3 %4")
                       .arg(number(control.x()), number(control.y()), number(end.x()), number(end.y()));
            current = end;
            i += 2;
        }
    }
    if (!out.isEmpty())
        out << QStringLiteral("Z");
    return out.join(QString());
}

QString generate(const Wordmark& mark, const QString& fontFile)
{
    const std::vector<Glyph> glyphs = shape(fontFile, mark.text);
    QPainterPath all;
    for (const Glyph& g : glyphs)
        all.addPath(g.path);
    const QRectF ink = all.boundingRect();
    // Uniform scale from font units to em that puts the tallest letter's top at mark.top.
    const qreal scale = (baseline - mark.top) / -ink.top();

    // Spread the letters so the ink starts at x = 0 and ends at the advance width.
    const qreal inkWidth = ink.width() * scale;
    qreal spacing = 0;
    std::vector<int> letterIndex; // spacing slots before each glyph: marks follow their base
    int slot = -1;
    for (const Glyph& g : glyphs) {
        if (g.advance > 1 || slot < 0)
            ++slot;
        letterIndex.push_back(slot);
    }
    const int gaps = std::max(1, slot);
    spacing = (mark.advance - inkWidth) / gaps;

    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        QTransform t;
        t.translate(-ink.left() * scale + letterIndex[i] * spacing, baseline);
        t.scale(scale, scale);
        result.addPath(t.map(glyphs[i].path));
    }
    const QRectF bounds = result.boundingRect();
    fprintf(stderr, "%s: scale %.6f, spacing %.4f em, ink %.4f..%.4f x %.4f..%.4f\n", mark.name, scale,
            spacing, bounds.left(), bounds.right(), bounds.top(), bounds.bottom());
    return outlineText(result);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        fprintf(stderr, "usage: %s <latin font.ttf> <myanmar font.ttf>\n", argv[0]);
        return 2;
    }
    const Wordmark latin{"latin", QStringLiteral("Olvarin"), 0.353, 2.9507};
    const Wordmark burmese{"burmese", QStringLiteral("ဩဗာရင်"), 0.159, 2.6489};

    QTextStream out(stdout);
    out << "// Generated by src/design/tools/wordmark_outlines.cpp from the fonts\n"
           "// Poppins SemiBold (Latin) and Noto Sans Myanmar Bold; do not edit.\n"
           "// Outlines in em, y down, first baseline at 0.9277: M/L/Q/Z commands.\n\n"
           "#include \"design/marks/Wordmark.h\"\n\nnamespace olvarin {\n\n";
    out << "const char* const Wordmark::latinOutline =\n    \""
        << generate(latin, QString::fromLocal8Bit(argv[1])) << "\";\n\n";
    out << "const char* const Wordmark::burmeseOutline =\n    \""
        << generate(burmese, QString::fromLocal8Bit(argv[2])) << "\";\n\n";
    out << "} // namespace olvarin\n";
    return 0;
}
