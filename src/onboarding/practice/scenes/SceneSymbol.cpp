/*
 * Draws small named symbols from vector data held in a table. A name leads to a
 * SceneSymbolDrawing, whose strings HugeiconShape parses and fits to the item's box; paint() then
 * either fills the path, less any cutouts, or strokes it. The setters only store a value, announce
 * it and ask for a repaint, so the drawing is looked up afresh at each paint.
 */
#include "SceneSymbol.h"

#include "design/icons/Hugeicon.h"
#include "design/icons/HugeiconShape.h"

#include <QPainter>
#include <map>

namespace olvarin::onboarding {

namespace {

// An outline drawn with the pen; it has no cutouts, and paint() would not look at them.
SceneSymbolDrawing stroked(QStringList strings)
{
    return {std::move(strings), false, {}};
}
// Cutouts are taken out of the shape and not painted over it, so whatever lies behind the item
// shows through. In "plus.circle.fill" they are two bars, x 11 to 13 by y 6.5 to 17.5 and the same
// turned on its side, which cross at (12, 12).
SceneSymbolDrawing filled(QStringList strings, QStringList cutouts = {})
{
    return {std::move(strings), true, std::move(cutouts)};
}
// Reuses the interface's own icon data, so these symbols follow any change made to that icon.
SceneSymbolDrawing interfaceIcon(Hugeicon icon)
{
    return stroked(hugeiconData(icon));
}

// Built on the first call and kept for the life of the program, so later lookups cost only a map
// search. The keys are matched exactly, including case and dots.
const std::map<QString, SceneSymbolDrawing>& table()
{
    static const QString smile = QStringLiteral("M8 14.2C9 15.8 10.4 16.6 12 16.6C13.6 16.6 15 15.8 16 14.2");
    static const QString face = QStringLiteral("@12,12,9.5");
    // Serves both paper plane symbols; the stroked one adds the fold from the tip at (21.5, 2.5)
    // to the inner corner at (10.3, 13.7).
    static const QString plane = QStringLiteral("M21.5 2.5L2.5 10.2L10.3 13.7L13.8 21.5Z");
    // A rounded frame from (3, 4) to (21, 20), shared by the filled and the stroked photo so that
    // both have the same outline.
    static const QString photo = QStringLiteral(
        "M5 4H19C20.1 4 21 4.9 21 6V18C21 19.1 20.1 20 19 20H5C3.9 20 3 19.1 3 18V6C3 4.9 3.9 4 5 4Z");
    // The strings use SVG path commands, besides the entries that start with "@", which
    // HugeiconShape::parse also receives. Filled and stroked variants may differ in geometry: the
    // lens of "video.fill" starts at x = 17, one unit clear of the body that ends at 16, while in
    // "video" it starts at 16 and is left open, as the body's edge closes it.
    static const std::map<QString, SceneSymbolDrawing> symbols = {
        {QStringLiteral("phone.fill"),
         filled(
             {"M6.6 2.8L9.3 2.6L11 7.1L8.9 8.6C9.9 11 12.4 13.8 15.4 15.1L16.9 13L21.4 14.7L21.2 17.4C21.1 "
              "19.6 19.2 21.4 17 21.2C9 20.4 3.6 15 2.8 7C2.6 4.8 4.4 2.9 6.6 2.8Z"})},
        {QStringLiteral("video.fill"),
         filled(
             {"M4 6H14C15.1 6 16 6.9 16 8V16C16 17.1 15.1 18 14 18H4C2.9 18 2 17.1 2 16V8C2 6.9 2.9 6 4 6Z",
              "M17 10.5L22 7.5V16.5L17 13.5Z"})},
        {QStringLiteral("video"),
         stroked(
             {"M4 6H14C15.1 6 16 6.9 16 8V16C16 17.1 15.1 18 14 18H4C2.9 18 2 17.1 2 16V8C2 6.9 2.9 6 4 6Z",
              "M16 10.5L21.5 7.5V16.5L16 13.5"})},
        {QStringLiteral("info.circle.fill"), filled({face}, {"M11 10.5H13V17H11Z", "@12,7.6,1.3"})},
        {QStringLiteral("plus.circle.fill"), filled({face}, {"M11 6.5H13V17.5H11Z", "M6.5 11H17.5V13H6.5Z"})},
        {QStringLiteral("camera.fill"), filled({"M8.5 4H15.5L17 6.5H20C21.1 6.5 22 7.4 22 8.5V18C22 19.1 "
                                                "21.1 20 20 20H4C2.9 20 2 19.1 2 18V8.5C2 "
                                                "7.4 2.9 6.5 4 6.5H7Z"},
                                               {"@12,13,4.2"})},
        {QStringLiteral("photo.fill"),
         filled({photo}, {"M4.5 17.5L9 12L12.5 16L15 13.5L19.5 17.5Z", "@15.8,8.6,1.7"})},
        {QStringLiteral("photo"),
         stroked({photo, "M3.5 17L9 11.5L13 15.5L15.5 13L20.5 17.5", "@15.8,8.6,1.5"})},
        {QStringLiteral("mic.fill"),
         filled({"M9 6C9 4.3 10.3 3 12 3C13.7 3 15 4.3 15 6V11C15 12.7 13.7 14 12 14C10.3 14 9 12.7 9 11Z",
                 "M5 10.2H6.8V11C6.8 13.9 9.1 16.2 12 16.2C14.9 16.2 17.2 13.9 17.2 11V10.2H19V11C19 14.6 "
                 "16.3 17.5 "
                 "12.9 17.9V20H16V21.8H8V20H11.1V17.9C7.7 17.5 5 14.6 5 11Z"})},
        {QStringLiteral("face.smiling.inverse"),
         filled({face}, {"@9,10,1.3", "@15,10,1.3",
                         "M7.6 13.6H16.4C15.6 16 14 17.4 12 17.4C10 17.4 8.4 16 7.6 13.6Z"})},
        {QStringLiteral("face.smiling"), stroked({face, "@9,10,0.6", "@15,10,0.6", smile})},
        {QStringLiteral("hand.thumbsup.fill"),
         filled(
             {"M2.5 10H6V21H2.5Z",
              "M7.5 10.5L11.5 3.5C13 3.3 14.2 4.4 14 6L13.4 9H19.5C20.8 9 21.8 10.2 21.5 11.5L19.9 18.7C19.6 "
              "20 18.5 21 17.1 21H7.5Z"})},
        {QStringLiteral("paperplane.fill"), filled({plane}, {})},
        {QStringLiteral("paperplane"), stroked({plane, "M21.5 2.5L10.3 13.7"})},
        {QStringLiteral("bell"),
         stroked({"M6 16.5V11C6 7.7 8.7 5 12 5C15.3 5 18 7.7 18 11V16.5L19.5 18.5H4.5Z", "M12 3V5",
                  "M10 20.5C10.4 21.3 11.1 21.7 12 21.7C12.9 21.7 13.6 21.3 14 20.5"})},
        {QStringLiteral("bubble.left"),
         stroked({"M12 3.5C17 3.5 21 6.9 21 11C21 15.1 17 18.5 12 18.5C11 18.5 10.1 18.4 9.2 18.1L4 20.5L5.3 "
                  "16.2C3.9 14.8 3 13 3 11C3 6.9 7 3.5 12 3.5Z"})},
        {QStringLiteral("person.3.fill"),
         filled({"@12,7.5,3.2", "M6.5 19C6.5 15.4 9 13 12 13C15 13 17.5 15.4 17.5 19Z", "@5.2,9.5,2.4",
                 "M1 18.5C1 15.8 2.7 14 5 14C5.8 14 6.5 14.2 7.1 14.6C6 15.8 5.4 17.1 5.3 18.5Z",
                 "@18.8,9.5,2.4",
                 "M23 18.5C23 15.8 21.3 14 19 14C18.2 14 17.5 14.2 16.9 14.6C18 15.8 18.6 17.1 18.7 18.5Z"})},
        {QStringLiteral("calendar"), interfaceIcon(Hugeicon::calendar)},
        {QStringLiteral("minus"), interfaceIcon(Hugeicon::minus)},
        {QStringLiteral("xmark"), interfaceIcon(Hugeicon::close)},
        {QStringLiteral("lock"), interfaceIcon(Hugeicon::lock)},
        {QStringLiteral("trash"), interfaceIcon(Hugeicon::trash)},
        {QStringLiteral("chevron.down"), interfaceIcon(Hugeicon::chevronDown)},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"),
         stroked({"M4 10V4H10", "M4 4L10 10", "M20 14V20H14", "M20 20L14 14"})},
        {QStringLiteral("textformat"),
         stroked({"M3 18L8 5L13 18", "M5 13.5H11", "@17.5,15,2.8", "M20.3 12V18"})},
        {QStringLiteral("paperclip"),
         stroked(
             {"M16.5 7.5L8.8 15.2C8 16 8 17.2 8.8 18C9.6 18.8 10.8 18.8 11.6 18L19.3 10.3C20.9 8.7 20.9 6.2 "
              "19.3 4.6C17.7 3 15.2 3 13.6 4.6L5.9 12.3C3.6 14.6 3.6 18.3 5.9 20.6"})},
        {QStringLiteral("link"),
         stroked(
             {"M10 14C11.4 15.4 13.6 15.4 15 14L18.5 10.5C19.9 9.1 19.9 6.9 18.5 5.5C17.1 4.1 14.9 4.1 13.5 "
              "5.5L12.5 6.5",
              "M14 10C12.6 8.6 10.4 8.6 9 10L5.5 13.5C4.1 14.9 4.1 17.1 5.5 18.5C6.9 19.9 9.1 19.9 10.5 "
              "18.5L11.5 17.5"})},
        {QStringLiteral("sidebar.left"),
         stroked(
             {"M5 4H19C20.1 4 21 4.9 21 6V18C21 19.1 20.1 20 19 20H5C3.9 20 3 19.1 3 18V6C3 4.9 3.9 4 5 4Z",
              "M9.5 4V20", "M5.5 8H7.5", "M5.5 11H7.5"})},
        {QStringLiteral("checklist"), stroked({"M3.5 6.5L5 8L8 5", "M3.5 13.5L5 15L8 12", "M11 6.5H20.5",
                                               "M11 13.5H20.5", "M11 19.5H20.5", "@5.5,19.5,1.3"})},
        {QStringLiteral("tablecells"),
         stroked(
             {"M5 4H19C20.1 4 21 4.9 21 6V18C21 19.1 20.1 20 19 20H5C3.9 20 3 19.1 3 18V6C3 4.9 3.9 4 5 4Z",
              "M3 9.5H21", "M3 14.8H21", "M9 4V20", "M15 4V20"})},
        {QStringLiteral("square.and.pencil"),
         stroked({"M11 4H6C4.9 4 4 4.9 4 6V18C4 19.1 4.9 20 6 20H18C19.1 20 20 19.1 20 18V13",
                  "M17.8 3.2L20.8 6.2L12.5 14.5L9 15L9.5 11.5Z"})},
    };
    return symbols;
}

} // namespace

// Returns a copy, so the caller may keep or alter it without touching the table. An unknown name
// gives nullopt, which paint() turns into an empty item.
std::optional<SceneSymbolDrawing> sceneSymbol(const QString& name)
{
    const auto found = table().find(name);
    if (found == table().end())
        return std::nullopt;
    return found->second;
}

// The names come out in the map's key order, sorted by QString comparison and not in the order
// they are written above.
QStringList sceneSymbolNames()
{
    QStringList names;
    for (const auto& [name, drawing] : table())
        names.append(name);
    return names;
}

SceneSymbol::SceneSymbol(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Gives the item its default size before any setSize(), which returns early when handed that
    // same default and so would not set it.
    setImplicitWidth(m_size);
    setImplicitHeight(m_size);
}

void SceneSymbol::setName(const QString& name)
{
    if (name == m_name)
        return;
    // Stored before the signal, so a handler that reads the name back gets the new one.
    m_name = name;
    emit nameChanged();
    update();
}

void SceneSymbol::setSize(qreal size)
{
    // The comparison is relative: tiny rounding differences cause no repaint, while 0 equals only
    // an exact 0.
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    // Only the implicit size follows. An item given an explicit width or height keeps it, and
    // paint() draws to the actual size.
    setImplicitWidth(size);
    setImplicitHeight(size);
    emit sizeChanged();
    update();
}

void SceneSymbol::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

// Affects stroked symbols only; a filled one is repainted but looks the same.
void SceneSymbol::setWeight(qreal weight)
{
    if (qFuzzyCompare(weight, m_weight))
        return;
    m_weight = weight;
    emit weightChanged();
    update();
}

void SceneSymbol::paint(QPainter* painter)
{
    const std::optional<SceneSymbolDrawing> drawing = sceneSymbol(m_name);
    if (!drawing)
        return;
    const QRectF box(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path = HugeiconShape::fit(HugeiconShape::parse(drawing->strings), box);
    if (drawing->filled) {
        // QPainterPath fills by the odd-even rule unless told otherwise, which would leave a hole
        // where two parts of a symbol overlap. With the winding rule, parts drawn in the same
        // direction merge.
        path.setFillRule(Qt::WindingFill);
        // Cutouts go through the same parse and fit with the same box as the shape, since the
        // subtraction needs both in one coordinate system.
        if (!drawing->cutouts.isEmpty())
            path = path.subtracted(HugeiconShape::fit(HugeiconShape::parse(drawing->cutouts), box));
        painter->fillPath(path, m_color);
        return;
    }
    // The shorter side sets the pen width, so a symbol in a box that is not square is not drawn
    // too heavy. The pen is centred on the path, and round caps and joins soften open ends and
    // corners.
    QPen pen(m_color, HugeiconShape::strokeWidth(std::min(width(), height()), m_weight), Qt::SolidLine,
             Qt::RoundCap, Qt::RoundJoin);
    painter->strokePath(path, pen);
}

} // namespace olvarin::onboarding
