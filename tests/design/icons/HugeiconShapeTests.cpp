#include "design/icons/AppIcon.h"
#include "design/icons/HugeiconShape.h"
#include "support/QmlHarness.h"
#include "support/RenderFolder.h"

#include <QPainter>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace olvarin;

namespace {

QString number(qreal v)
{
    return QString::number(std::abs(v) < 1e-9 ? 0.0 : v, 'g', 6);
}

// A path written out element by element: "M1 2 L3 4 C...".
QString describe(const QPainterPath& path)
{
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            parts << QStringLiteral("M%1 %2").arg(number(e.x), number(e.y));
            break;
        case QPainterPath::LineToElement:
            parts << QStringLiteral("L%1 %2").arg(number(e.x), number(e.y));
            break;
        case QPainterPath::CurveToElement: {
            const auto c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            parts << QStringLiteral("C%1 %2 %3 %4 %5 %6")
                         .arg(number(e.x), number(e.y), number(c2.x), number(c2.y), number(end.x),
                              number(end.y));
            i += 2;
            break;
        }
        default:
            break;
        }
    }
    return parts.join(u' ');
}

struct ParseCase {
    const char* data;
    const char* drawn;
};

// Control characters are written as escapes so that test names stay on one line.
std::string escaped(const char* data)
{
    std::string text;
    for (const char* c = data; *c; ++c) {
        if (*c == '\t')
            text += "\\t";
        else if (*c == '\n')
            text += "\\n";
        else
            text += *c;
    }
    return '"' + text + '"';
}

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << escaped(c.data);
}

class PathDataParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PathDataParsing, DrawsExactlyTheListedElements)
{
    QPainterPath path;
    HugeiconShape::append(QString::fromUtf8(GetParam().data), path);
    EXPECT_EQ(describe(path).toStdString(), GetParam().drawn) << GetParam().data;
}

INSTANTIATE_TEST_SUITE_P(
    Format, PathDataParsing,
    ::testing::Values(
        ParseCase{"M1 2 3 4", "M1 2 L3 4"},  // further pairs after M draw lines
        ParseCase{"M1 2 3", "M1 2"},         // lone number after M is dropped
        ParseCase{"M1", ""},                 // M needs a whole point
        ParseCase{"M0 0L1-2", "M0 0 L1 -2"}, // "-" starts a new number
        ParseCase{"M0 0L-1-2", "M0 0 L-1 -2"},
        ParseCase{"M0 0L1.5.5 2", "M0 0 L1.5 0.5"}, // second "." starts a new number, 2 dropped
        ParseCase{"M0 0L1e-1 2", "M0 0 L0.1 2"},    // "-" right after "e" stays in the number
        ParseCase{"M0 0L1e2 3", "M0 0 L100 3"}, ParseCase{"M0 0L+1 2", "M0 0 L1 2"},
        ParseCase{"M0 0L1. 2", "M0 0 L1 2"}, // a trailing "." is still a number
        ParseCase{"M0 0L.5.5", "M0 0 L0.5 0.5"},
        ParseCase{"M0 0L1e 2 3", "M0 0 L2 3"},      // an exponent without digits is dropped
        ParseCase{"M0 0L1e2.5 3 4", "M0 0 L3 4"},   // so is a fraction after the exponent
        ParseCase{"M0 0l5 5", "M0 0"},              // relative commands draw nothing
        ParseCase{"M0 0Q1 1 2 2L3 3", "M0 0 L3 3"}, // unknown command loses its numbers only
        ParseCase{"M0 0A1 1 0 0 1 5 5", "M0 0"},
        ParseCase{"M0 0E5 5", "M0 0"},             // upper-case E is a command, not an exponent
        ParseCase{"10 10L20 20", "M10 10 L20 20"}, // numbers before the first letter belong to M
        ParseCase{"M0 0H5V5", "M0 0 L5 0 L5 5"},
        ParseCase{"M1 1H2 3V4 5", "M1 1 L2 1 L3 1 L3 4 L3 5"}, // every H and V number draws
        ParseCase{"M1,1L2,2 3,3", "M1 1 L2 2 L3 3"},           // commas separate like spaces
        ParseCase{"M0 0L1\t2 3 4", "M0 0 L3 4"}, // a tab is not a separator: the token is dropped
        ParseCase{"M0 0L1\n2 3 4", "M0 0 L3 4"},
        ParseCase{"M0 0L1 2 3", "M0 0 L1 2"}, // incomplete pair dropped
        ParseCase{"M0 0C1 1 2 2 3 3", "M0 0 C1 1 2 2 3 3"},
        ParseCase{"M0 0C1 1 2 2 3 3 4 4 5 5", "M0 0 C1 1 2 2 3 3"}, // incomplete group dropped
        ParseCase{"M0 0C1 1 2 2 3", "M0 0"},
        ParseCase{"M0 0L5 0L5 5Z", "M0 0 L5 0 L5 5 L0 0"}, // Z closes back to the start
        ParseCase{"M1 1L5 1Z3 3V4",
                  "M1 1 L5 1 L1 1 M1 1 L5 4"}, // Z ignores numbers; the tracked point stays (5, 1)
        ParseCase{"M0 0L1x2 3 4", "M0 0"},     // any other letter is a command (x drops 2 3 4)
        ParseCase{"", ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct CircleCase {
    const char* data;
    bool drawn;
};

void PrintTo(const CircleCase& c, std::ostream* os)
{
    *os << escaped(c.data);
}

class CircleForm : public ::testing::TestWithParam<CircleCase> {};

TEST_P(CircleForm, AddsOneCircleOnlyForExactlyThreeNumbers)
{
    const QPainterPath path = HugeiconShape::parse({QString::fromUtf8(GetParam().data)});
    if (GetParam().drawn) {
        EXPECT_EQ(path.boundingRect(), QRectF(2, 2, 20, 20)) << GetParam().data;
        EXPECT_TRUE(path.contains(QPointF(12, 12)));
    } else {
        EXPECT_TRUE(path.isEmpty()) << GetParam().data;
    }
}

INSTANTIATE_TEST_SUITE_P(Format, CircleForm,
                         ::testing::Values(CircleCase{"@12,12,10", true}, CircleCase{"@12,,12,10", true},
                                           CircleCase{"@,12,12,10,", true}, CircleCase{"@12,x,12,10", true},
                                           CircleCase{"@12,12", false}, CircleCase{"@12,12,10,4", false},
                                           CircleCase{"@12 12 10", false}, CircleCase{"@", false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(HugeiconShape, ParseJoinsAllStringsOfAnIconInOrder)
{
    const QPainterPath path = HugeiconShape::parse({"M0 0L1 1", "@5,5,1", "M2 2L3 3"});
    const QString text = describe(path);
    EXPECT_TRUE(text.startsWith("M0 0 L1 1 M6 5")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("M2 2 L3 3")) << text.toStdString();
}

TEST(HugeiconShape, FitsTheBoxToTheShorterSideAndCentresIt)
{
    const QPainterPath diagonal = HugeiconShape::parse({"M0 0L24 24"});
    EXPECT_EQ(describe(HugeiconShape::fit(diagonal, QRectF(0, 0, 48, 24))), "M12 0 L36 24");
    EXPECT_EQ(describe(HugeiconShape::fit(diagonal, QRectF(10, 20, 12, 12))), "M10 20 L22 32");
    EXPECT_EQ(describe(HugeiconShape::fit(diagonal, QRectF(0, 0, 0, 24))), "M0 12 L0 12");
    EXPECT_EQ(describe(HugeiconShape::path(Hugeicon::minus, QRectF(0, 0, 48, 48))), "M10 24 L38 24");
}

TEST(HugeiconShape, StrokeWidthGrowsWithSizeAboveAFloor)
{
    EXPECT_DOUBLE_EQ(HugeiconShape::strokeWidth(12, 1.5), 1.3);
    EXPECT_DOUBLE_EQ(HugeiconShape::strokeWidth(24, 1.5), 1.5);
    EXPECT_DOUBLE_EQ(HugeiconShape::strokeWidth(32, 1.5), 2.0);
}

TEST(HugeiconShape, PathsAreParsedOnceAndShared)
{
    const QPainterPath* first = &HugeiconShape::designPath(Hugeicon::mic);
    EXPECT_EQ(first, &HugeiconShape::designPath(Hugeicon::mic));
    EXPECT_EQ(*first, HugeiconShape::parse(hugeiconData(Hugeicon::mic)));
}

TEST(Hugeicon, RawValuesAreTheCaseNamesExactly)
{
    EXPECT_EQ(allHugeicons().size(), 67u);
    for (Hugeicon icon : allHugeicons())
        EXPECT_EQ(hugeiconFromRaw(rawValue(icon)), icon) << rawValue(icon).toStdString();
    EXPECT_EQ(hugeiconFromRaw("mic"), Hugeicon::mic);
    EXPECT_EQ(hugeiconFromRaw("Mic"), std::nullopt);
    EXPECT_EQ(hugeiconFromRaw("computerPhoneSync"), Hugeicon::computerPhoneSync);
    EXPECT_EQ(hugeiconFromRaw(""), std::nullopt);
    EXPECT_EQ(rawValue(Hugeicon::chevronRight), "chevronRight");
}

TEST(Hugeicon, EveryDrawingParsesInsideItsBox)
{
    const QRectF box(0, 0, 24, 24);
    for (Hugeicon icon : allHugeicons()) {
        const QString name = rawValue(icon);
        const QStringList& strings = hugeiconData(icon);
        EXPECT_GE(strings.size(), 1) << name.toStdString();
        EXPECT_LE(strings.size(), 8) << name.toStdString();
        for (const QString& data : strings) {
            EXPECT_FALSE(HugeiconShape::parse({data}).isEmpty())
                << name.toStdString() << ": " << data.toStdString();
            EXPECT_TRUE(data.startsWith(u'M') || data.startsWith(u'@')) << data.toStdString();
        }
        const QRectF bounds = HugeiconShape::designPath(icon).boundingRect();
        EXPECT_TRUE(bounds.left() >= box.left() && bounds.top() >= box.top() &&
                    bounds.right() <= box.right() && bounds.bottom() <= box.bottom())
            << name.toStdString();
    }
}

// One sheet of every icon at 1x and 2x with its name, for a person to check
// that each drawing reads as what it is called.
TEST(Hugeicon, ContactSheet)
{
    for (int scale : {1, 2}) {
        const int cell = 96 * scale, columns = 8;
        const int rows = (hugeiconCount + columns - 1) / columns;
        QImage sheet(columns * cell, rows * cell, QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font = painter.font();
        font.setPixelSize(10 * scale);
        painter.setFont(font);
        for (int i = 0; i < hugeiconCount; ++i) {
            const Hugeicon icon = allHugeicons()[size_t(i)];
            const QPointF origin((i % columns) * cell, (i / columns) * cell);
            const struct {
                qreal size;
                qreal x;
            } samples[] = {{16, 6}, {24, 28}, {40, 54}};
            for (const auto& sample : samples) {
                const qreal size = sample.size * scale;
                const QRectF frame(origin.x() + sample.x * scale,
                                   origin.y() + (52 * scale - size) / 2 + 4 * scale, size, size);
                QPen pen(Qt::black, HugeiconShape::strokeWidth(size, 1.5), Qt::SolidLine, Qt::RoundCap,
                         Qt::RoundJoin);
                painter.strokePath(HugeiconShape::path(icon, frame), pen);
            }
            painter.setPen(Qt::darkGray);
            painter.drawText(QRectF(origin.x(), origin.y() + 64 * scale, cell, 20 * scale), Qt::AlignCenter,
                             rawValue(icon));
        }
        painter.end();
        test::saveRender(sheet, QStringLiteral("icons-contact-sheet-%1x").arg(scale));
    }
}

// A 32-point microphone icon in dark grey, in a 32 × 32 window.
AppIcon* loadMicrophoneIcon(test::QmlHarness& harness)
{
    QQuickItem* item = harness.loadInline("import QtQuick\nimport Olvarin.Design\nAppIcon { icon: \"mic\"; "
                                          "size: 32; weight: 1.5; color: \"#202020\" }",
                                          {}, {32, 32});
    return qobject_cast<AppIcon*>(item);
}

TEST(AppIcon, StrokesTheNamedIconInItsFrame)
{
    test::QmlHarness harness;
    AppIcon* icon = loadMicrophoneIcon(harness);
    ASSERT_NE(icon, nullptr);
    QQuickItem* item = icon;
    EXPECT_DOUBLE_EQ(icon->lineWidth(), 2.0);
    EXPECT_DOUBLE_EQ(item->implicitWidth(), 32);
    const QImage image = harness.render(item);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(qAlpha(image.pixel(16, 25)), 0); // the stand under the mic
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    icon->setSize(12);
    EXPECT_DOUBLE_EQ(icon->lineWidth(), 1.3);
}

// The icon as stroked straight onto a transparent picture of the item's size.
QImage strokedDirectly(const AppIcon& icon, const QColor& color)
{
    QImage image(int(icon.width()), int(icon.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal size = icon.size();
    const QRectF frame((icon.width() - size) / 2, (icon.height() - size) / 2, size, size);
    QPen pen(color, icon.lineWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(HugeiconShape::path(*hugeiconFromRaw(icon.icon()), frame), pen);
    return image;
}

// The largest difference of one channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y), q = right.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// A theme switch or a hover changes an icon's colour many times; its
// shape, size or frame change less often. After each change the icon shows
// what stroking it afresh in its colour shows, never an earlier shape.
TEST(AppIcon, ShowsItsShapeInItsColourAfterEveryChange)
{
    test::QmlHarness harness;
    AppIcon* icon = loadMicrophoneIcon(harness);
    ASSERT_NE(icon, nullptr);
    QQuickItem* item = icon;
    item->setSize({32, 32});
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"first drawn", [] {}},
        {"dark theme colour", [&] { icon->setColor(QColor(0xF2, 0xF2, 0xF2)); }},
        {"translucent colour", [&] { icon->setColor(QColor(0x20, 0x60, 0xE0, 0x80)); }},
        {"another icon", [&] { icon->setIcon(QStringLiteral("chevronRight")); }},
        {"smaller", [&] { icon->setSize(20); }},
        {"heavier", [&] { icon->setWeight(2.5); }},
        {"wider item, centred",
         [&] {
             item->setSize({48, 32});
         }},
        {"back to the first colour", [&] { icon->setColor(QColor(0x20, 0x20, 0x20)); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const QImage shown = harness.render(item);
        ASSERT_EQ(shown.size(), QSize(int(item->width()), int(item->height())));
        EXPECT_LE(largestDifference(shown, strokedDirectly(*icon, icon->color())), 2);
    }
}

} // namespace
