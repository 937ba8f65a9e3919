#include "CompactEdit.h"

#include <QString>

#include <algorithm>
#include <span>
#include <type_traits>

namespace olvarin {

namespace {

// After a difference, how far ahead in either text a place where both agree
// again is looked for, and for how many units they must agree there. The
// search is bounded, so a long difference costs a few literal units more
// than needed, never quadratic time.
constexpr qsizetype lookAhead = 16;
constexpr qsizetype agreement = 4;
// A count in a step's byte at this value goes on in a number after it.
constexpr quint64 countInByte = 15;

void appendNumber(QByteArray& out, quint64 number)
{
    while (number >= 0x80) {
        out += char(number | 0x80);
        number >>= 7;
    }
    out += char(number);
}

quint64 readNumber(const char*& at)
{
    quint64 number = 0;
    int shift = 0;
    uchar byte = 0;
    do {
        byte = uchar(*at++);
        number |= quint64(byte & 0x7F) << shift;
        shift += 7;
    } while (byte & 0x80);
    return number;
}

struct Step {
    qsizetype copied = 0;
    qsizetype passed = 0;
    qsizetype inserted = 0;
    // The inserted units, unaligned.
    const char* literal = nullptr;
};

void appendStep(QByteArray& out, const Step& step, qsizetype unitSize)
{
    appendNumber(out, quint64(step.copied));
    const quint64 passed = quint64(step.passed);
    const quint64 inserted = quint64(step.inserted);
    out += char(std::min(passed, countInByte) << 4 | std::min(inserted, countInByte));
    if (passed >= countInByte)
        appendNumber(out, passed - countInByte);
    if (inserted >= countInByte)
        appendNumber(out, inserted - countInByte);
    out.append(step.literal, step.inserted * unitSize);
}

// Reads the steps of an edit one by one.
class StepReader {
public:
    StepReader(QByteArrayView edit, qsizetype unitSize)
        : m_at(edit.data()), m_end(edit.data() + edit.size()), m_unitSize(unitSize)
    {
    }
    bool atEnd() const { return m_at == m_end; }
    Step next()
    {
        Step step;
        step.copied = qsizetype(readNumber(m_at));
        const uchar counts = uchar(*m_at++);
        step.passed = counts >> 4;
        step.inserted = counts & countInByte;
        if (quint64(step.passed) == countInByte)
            step.passed += qsizetype(readNumber(m_at));
        if (quint64(step.inserted) == countInByte)
            step.inserted += qsizetype(readNumber(m_at));
        step.literal = m_at;
        m_at += step.inserted * m_unitSize;
        return step;
    }

private:
    const char* m_at;
    const char* m_end;
    qsizetype m_unitSize;
};

template <typename Unit> std::span<const Unit> unitsOf(QAnyStringView text)
{
    return {static_cast<const Unit*>(text.data()), size_t(text.size())};
}

template <typename Unit> class EditWriter {
public:
    EditWriter(std::span<const Unit> base, std::span<const Unit> target, QByteArray& out)
        : m_base(base), m_target(target), m_out(out)
    {
    }

    bool write(qsizetype limit)
    {
        m_out.resize(0);
        // Mostly a few bytes, rarely more than the target itself.
        m_out.reserve(std::min(limit, qsizetype(m_target.size_bytes()) + 16));
        const size_t shorter = std::min(m_base.size(), m_target.size());
        const auto prefix = qsizetype(
            std::mismatch(m_base.begin(), m_base.begin() + shorter, m_target.begin()).first - m_base.begin());
        const auto suffix = qsizetype(
            std::mismatch(m_base.rbegin(), m_base.rbegin() + (shorter - prefix), m_target.rbegin()).first -
            m_base.rbegin());
        m_baseEnd = qsizetype(m_base.size()) - suffix;
        m_targetEnd = qsizetype(m_target.size()) - suffix;
        m_i = m_passedFrom = prefix;
        m_j = m_insertedFrom = prefix;
        m_copied = prefix;
        while (m_i < m_baseEnd && m_j < m_targetEnd) {
            if (const qsizetype agreeing = agreeingRun(m_i, m_j); agreeing > 0) {
                flush();
                m_copied += agreeing;
                m_passedFrom = m_i += agreeing;
                m_insertedFrom = m_j += agreeing;
            } else {
                resynchronise();
            }
            if (m_out.size() >= limit)
                return false;
        }
        m_i = m_baseEnd;
        m_j = m_targetEnd;
        flush();
        return m_out.size() < limit;
    }

private:
    // Writes the difference since the last agreeing unit as a step.
    void flush()
    {
        if (m_i == m_passedFrom && m_j == m_insertedFrom)
            return;
        appendStep(m_out,
                   {m_copied, m_i - m_passedFrom, m_j - m_insertedFrom,
                    reinterpret_cast<const char*>(m_target.data() + m_insertedFrom)},
                   qsizetype(sizeof(Unit)));
        m_copied = 0;
    }

    // Moves past a difference to the nearest place where both texts agree
    // again, or by a whole look-ahead in each when there is none.
    void resynchronise()
    {
        const qsizetype baseLeft = m_baseEnd - m_i;
        const qsizetype targetLeft = m_targetEnd - m_j;
        for (qsizetype total = 1; total <= 2 * lookAhead; ++total) {
            for (qsizetype passed = std::max<qsizetype>(0, total - lookAhead);
                 passed <= std::min(total, lookAhead); ++passed) {
                const qsizetype inserted = total - passed;
                if (passed <= baseLeft && inserted <= targetLeft && agree(m_i + passed, m_j + inserted)) {
                    m_i += passed;
                    m_j += inserted;
                    return;
                }
            }
        }
        m_i += std::min(lookAhead, baseLeft);
        m_j += std::min(lookAhead, targetLeft);
    }

    // The number of units from i and j on where both texts agree.
    qsizetype agreeingRun(qsizetype i, qsizetype j) const
    {
        const qsizetype length = std::min(m_baseEnd - i, m_targetEnd - j);
        const auto base = m_base.begin() + i;
        return qsizetype(std::mismatch(base, base + length, m_target.begin() + j).first - base);
    }

    bool agree(qsizetype i, qsizetype j) const
    {
        const qsizetype length = std::min({agreement, m_baseEnd - i, m_targetEnd - j});
        if (length == 0)
            return i == m_baseEnd && j == m_targetEnd;
        return std::equal(m_base.begin() + i, m_base.begin() + i + length, m_target.begin() + j);
    }

    std::span<const Unit> m_base;
    std::span<const Unit> m_target;
    QByteArray& m_out;
    qsizetype m_baseEnd = 0;
    qsizetype m_targetEnd = 0;
    qsizetype m_i = 0;
    qsizetype m_j = 0;
    // Where the difference not yet written began in each text.
    qsizetype m_passedFrom = 0;
    qsizetype m_insertedFrom = 0;
    // Agreeing units since the last step.
    qsizetype m_copied = 0;
};

bool isUtf16(QAnyStringView text)
{
    return text.visit([](auto view) -> bool { return std::is_same_v<decltype(view), QStringView>; });
}

qsizetype unitSizeOf(QAnyStringView text)
{
    return isUtf16(text) ? qsizetype(sizeof(char16_t)) : 1;
}
} // namespace

bool writeCompactEdit(QAnyStringView base, QAnyStringView target, qsizetype limit, QByteArray& edit)
{
    Q_ASSERT(isUtf16(base) == isUtf16(target));
    if (isUtf16(base))
        return EditWriter<char16_t>(unitsOf<char16_t>(base), unitsOf<char16_t>(target), edit).write(limit);
    return EditWriter<char>(unitsOf<char>(base), unitsOf<char>(target), edit).write(limit);
}

qsizetype editedSize(QAnyStringView base, QByteArrayView edit)
{
    const qsizetype unitSize = unitSizeOf(base);
    qsizetype made = 0;
    qsizetype at = 0;
    for (StepReader steps(edit, unitSize); !steps.atEnd();) {
        const Step step = steps.next();
        made += step.copied + step.inserted;
        at += step.copied + step.passed;
    }
    return (made + base.size() - at) * unitSize;
}

void applyCompactEdit(QAnyStringView base, QByteArrayView edit, char* out)
{
    const qsizetype unitSize = unitSizeOf(base);
    const char* from = static_cast<const char*>(base.data());
    const char* const end = from + base.size_bytes();
    for (StepReader steps(edit, unitSize); !steps.atEnd();) {
        const Step step = steps.next();
        out = std::copy_n(from, step.copied * unitSize, out);
        from += (step.copied + step.passed) * unitSize;
        out = std::copy_n(step.literal, step.inserted * unitSize, out);
    }
    std::copy(from, end, out);
}

} // namespace olvarin
