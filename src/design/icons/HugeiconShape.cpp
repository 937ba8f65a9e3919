/*
 * Reads compact icon path data into painter paths and scales them to a target rectangle. A
 * character-level tokenizer gathers numbers until the next command letter, then draws the command
 * that has just ended; circle strings take a simpler route that splits at commas. The whole icon
 * set is parsed into one table on first use, so drawing an icon later costs a transform but no
 * parsing.
 */
#include "HugeiconShape.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

namespace olvarin {

namespace {

// A token counts as a number only when it is written in plain decimal form:
// an optional sign, digits, at most one ".", an optional "e" exponent.
std::optional<double> parseDecimal(QStringView token)
{
    if (token.isEmpty())
        return std::nullopt;
    for (QChar c : token) {
        if (!(c.isDigit() && c.unicode() < 128) && c != u'-' && c != u'+' && c != u'.' && c != u'e')
            return std::nullopt;
    }
    bool ok = false;
    const double value = token.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

class Tokenizer {
public:
    explicit Tokenizer(QPainterPath& path) : m_path(path) {}

    void feed(const QString& data)
    {
        for (QChar c : data) {
            // An "e" stays in the token as an exponent mark, as in "1e-3".
            if (c.isLetter() && c != u'e') {
                // The last number is still in the token at this point, so it must be flushed
                // before the previous command runs.
                flush();
                run();
                m_command = c;
            } else if (c == u' ' || c == u',') {
                // Repeated separators do no harm: they flush an empty token, which parseDecimal
                // rejects.
                flush();
            } else if (c == u'-' && !m_token.isEmpty() && !m_token.endsWith(u'e')) {
                // A minus ends the number before it, so "4-2" gives 4 and -2, but in "1e-3" it
                // belongs to the exponent.
                flush();
                m_token = c;
            } else if (c == u'.' && m_token.contains(u'.')) {
                flush();
                m_token = c;
            } else {
                m_token.append(c);
            }
        }
        // No letter follows the last command, so the end of the text has to draw it.
        flush();
        run();
    }

private:
    void flush()
    {
        if (const auto value = parseDecimal(m_token))
            m_numbers.push_back(*value);
        m_token.clear();
    }

    void lineToPoint() { m_path.lineTo(m_point); }

    void run()
    {
        const auto& n = m_numbers;
        const size_t count = n.size();
        switch (m_command.unicode()) {
        case 'M':
            if (count >= 2) {
                m_point = {n[0], n[1]};
                m_path.moveTo(m_point);
                // Further pairs after a move become lines: "M1 2 3 4" moves to (1, 2) and draws to
                // (3, 4).
                for (size_t i = 2; i + 1 < count; i += 2) {
                    m_point = {n[i], n[i + 1]};
                    lineToPoint();
                }
            }
            break;
        case 'L':
            for (size_t i = 0; i + 1 < count; i += 2) {
                m_point = {n[i], n[i + 1]};
                lineToPoint();
            }
            break;
        case 'H':
            for (double x : n) {
                m_point.setX(x);
                lineToPoint();
            }
            break;
        case 'V':
            for (double y : n) {
                m_point.setY(y);
                lineToPoint();
            }
            break;
        case 'C':
            // Each curve takes six numbers; with eight, one curve is drawn and the last two are
            // dropped.
            for (size_t i = 0; i + 5 < count; i += 6) {
                m_point = {n[i + 4], n[i + 5]};
                m_path.cubicTo({n[i], n[i + 1]}, {n[i + 2], n[i + 3]}, m_point);
            }
            break;
        case 'Z':
            m_path.closeSubpath();
            break;
        default:
            break; // relative commands, arcs, quadratics: not part of the format
        }
        // Clearing after skipped commands too keeps their numbers from leaking into the next one.
        m_numbers.clear();
    }

    QPainterPath& m_path;
    // Starting as a move means that numbers ahead of the first letter set the start point.
    QChar m_command = u'M';
    std::vector<double> m_numbers;
    QString m_token;
    // The last end point, kept so that H and V can reuse the coordinate they do not give.
    QPointF m_point{0, 0};
};

} // namespace

void HugeiconShape::append(const QString& data, QPainterPath& path)
{
    Tokenizer(path).feed(data);
}

void HugeiconShape::appendCircle(const QString& data, QPainterPath& path)
{
    std::vector<double> numbers;
    const QStringView body = QStringView(data).mid(data.startsWith(u'@') ? 1 : 0);
    for (QStringView piece : body.split(u',', Qt::SkipEmptyParts)) {
        // Spaces are not trimmed: in "@12, 12,3" the piece " 12" is rejected, two numbers remain
        // and no circle is added.
        if (const auto value = parseDecimal(piece))
            numbers.push_back(*value);
    }
    if (numbers.size() != 3)
        return;
    const double cx = numbers[0], cy = numbers[1], r = numbers[2];
    path.addEllipse(QRectF(cx - r, cy - r, 2 * r, 2 * r));
}

QPainterPath HugeiconShape::parse(const QStringList& strings)
{
    QPainterPath path;
    for (const QString& data : strings) {
        if (data.startsWith(u'@'))
            appendCircle(data, path);
        else
            append(data, path);
    }
    return path;
}

const QPainterPath& HugeiconShape::designPath(Hugeicon icon)
{
    // The table is indexed by enum value, so allHugeicons must keep declaration order. As a local
    // static it is built once, and the returned references stay valid.
    static const std::vector<QPainterPath> paths = [] {
        std::vector<QPainterPath> parsed;
        parsed.reserve(hugeiconCount);
        for (Hugeicon each : allHugeicons())
            parsed.push_back(parse(hugeiconData(each)));
        return parsed;
    }();
    return paths[size_t(icon)];
}

QPainterPath HugeiconShape::fit(const QPainterPath& designPath, const QRectF& rect)
{
    const qreal s = std::min(rect.width(), rect.height()) / 24.0;
    const QPointF centre = rect.center();
    QTransform transform;
    // The later call acts on the points first, so they are scaled and then moved. For a 48 by 36
    // rectangle at the origin, s is 1.5 and the shift is (6, 0).
    transform.translate(centre.x() - 12 * s, centre.y() - 12 * s);
    transform.scale(s, s);
    return transform.map(designPath);
}

QPainterPath HugeiconShape::path(Hugeicon icon, const QRectF& rect)
{
    return fit(designPath(icon), rect);
}

qreal HugeiconShape::strokeWidth(qreal size, qreal weight)
{
    // The floor keeps small icons visible: size 16 with weight 1.5 would give 1.0 and becomes 1.3,
    // while size 24 keeps 1.5.
    return std::max(weight * size / 24.0, 1.3);
}

} // namespace olvarin
