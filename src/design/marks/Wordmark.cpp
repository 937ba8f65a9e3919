/*
 * Turns compact outline text into painter paths and caches one for each script. The scanner
 * gathers numbers and draws a command only when the next letter or the end of the text shows that
 * it is complete.
 */
#include "Wordmark.h"

#include <cctype>
#include <vector>

namespace olvarin {

QPainterPath Wordmark::parseOutline(const char* outline)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const QByteArray text(outline);
    char command = 0;
    std::vector<qreal> numbers;
    auto run = [&] {
        // The count must match exactly: an L with four numbers draws nothing, not two lines.
        // Before the first letter the command is 0, so nothing is drawn.
        if (command == 'M' && numbers.size() == 2)
            path.moveTo(numbers[0], numbers[1]);
        else if (command == 'L' && numbers.size() == 2)
            path.lineTo(numbers[0], numbers[1]);
        else if (command == 'Q' && numbers.size() == 4)
            path.quadTo(numbers[0], numbers[1], numbers[2], numbers[3]);
        else if (command == 'Z')
            path.closeSubpath();
        numbers.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == 'M' || c == 'L' || c == 'Q' || c == 'Z') {
            run();
            command = c;
            ++i;
        } else if (c == ' ') {
            ++i;
        } else {
            // The first character is taken unchecked, which lets in a leading minus and makes sure
            // the loop advances. "1-2" therefore reads as 1 and -2.
            qsizetype end = i + 1;
            while (end < text.size() && (std::isdigit(uchar(text[end])) || text[end] == '.'))
                ++end;
            numbers.push_back(text.mid(i, end - i).toDouble());
            i = end;
        }
    }
    run();
    return path;
}

const QPainterPath& Wordmark::latin()
{
    static const QPainterPath path = parseOutline(latinOutline);
    return path;
}

const QPainterPath& Wordmark::burmese()
{
    static const QPainterPath path = parseOutline(burmeseOutline);
    return path;
}

} // namespace olvarin
