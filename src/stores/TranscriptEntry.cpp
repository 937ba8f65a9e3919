#include "TranscriptEntry.h"

#include "core/CompactText.h"
#include "core/Text.h"
#include "core/Uuid.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace olvarin {

// The fields, followed by the text, the original and the note, one after
// another, all three in the block's encoding (see CompactText.h). An
// original equal to the text is not stored a second time: without polishing
// or dictionary replacements every entry has one.
struct TranscriptEntry::Block {
    static constexpr quint32 absent = std::numeric_limits<quint32>::max();
    static constexpr quint32 sameAsText = absent - 1;

    std::atomic<int> references{1};
    // Lengths in code units of the encoding.
    quint32 textLength = 0;
    quint32 originalLength = absent;
    quint32 noteLength = absent;
    // The text's word count once counted; -1 before. A text is shorter than
    // 2^30 code units, so its count fits.
    mutable std::atomic<qint32> words{-1};
    bool hasDuration = false;
    CompactEncoding encoding = CompactEncoding::utf16;
    QUuid id;
    ReferenceDate createdAt;
    double duration = 0;

    qsizetype unitSize() const { return encoding == CompactEncoding::utf16 ? 2 : 1; }
    const char* characters() const { return reinterpret_cast<const char*>(this + 1); }
    char* characters() { return reinterpret_cast<char*>(this + 1); }
    QAnyStringView part(quint32 start, quint32 length) const
    {
        return encodedText(characters() + start * unitSize(), qsizetype(length), encoding);
    }
    QAnyStringView text() const { return part(0, textLength); }
    // The code units the original takes after the text's.
    quint32 storedOriginalLength() const
    {
        return originalLength == absent || originalLength == sameAsText ? 0 : originalLength;
    }
    std::optional<QAnyStringView> original() const
    {
        if (originalLength == absent)
            return std::nullopt;
        if (originalLength == sameAsText)
            return text();
        return part(textLength, originalLength);
    }
    std::optional<QAnyStringView> note() const
    {
        if (noteLength == absent)
            return std::nullopt;
        return part(textLength + storedOriginalLength(), noteLength);
    }
};

namespace {

quint32 storedLength(qsizetype length)
{
    if (length < 0 || length >= qsizetype(std::numeric_limits<quint32>::max() / 4))
        throw std::length_error("history text too long");
    return quint32(length);
}

std::optional<QString> toString(std::optional<QAnyStringView> view)
{
    if (!view)
        return std::nullopt;
    return view->toString();
}

std::optional<QStringView> toView(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return QStringView(*text);
}

bool sameText(std::optional<QAnyStringView> a, std::optional<QAnyStringView> b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || *a == *b || text::canonicallyEqual(a->toString(), b->toString());
}

// The id's 16 bytes in the order its canonical text prints them, so that
// comparing bytes compares the upper-case hexadecimal texts.
std::array<unsigned char, 16> idBytes(const QUuid& id)
{
    std::array<unsigned char, 16> bytes{};
    const QByteArray rfc = id.toRfc4122();
    std::memcpy(bytes.data(), rfc.constData(), bytes.size());
    return bytes;
}
} // namespace

TranscriptEntry::Block* TranscriptEntry::makeBlock(const QUuid& id, ReferenceDate createdAt, QStringView text,
                                                   std::optional<double> duration,
                                                   std::optional<QStringView> originalText,
                                                   std::optional<QStringView> formattingNote)
{
    // Compared code unit by code unit: a canonically equal original is kept as it came.
    const bool originalIsText = originalText && *originalText == text;
    if (originalIsText)
        originalText.reset();
    const QStringView stored[] = {text, originalText.value_or(QStringView()),
                                  formattingNote.value_or(QStringView())};
    qsizetype lengths[std::size(stored)];
    const CompactEncoding encoding = smallestExactEncoding(stored, lengths);
    const quint32 textLength = storedLength(lengths[0]);
    const quint32 originalLength = originalIsText ? Block::sameAsText
                                   : originalText ? storedLength(lengths[1])
                                                  : Block::absent;
    const quint32 noteLength = formattingNote ? storedLength(lengths[2]) : Block::absent;
    const size_t units =
        size_t(textLength) + (originalText ? originalLength : 0) + (formattingNote ? noteLength : 0);
    const size_t unitSize = encoding == CompactEncoding::utf16 ? sizeof(char16_t) : 1;
    void* memory = ::operator new(sizeof(Block) + units * unitSize, blockAlignment);
    auto* block = new (memory) Block;
    block->textLength = textLength;
    block->originalLength = originalLength;
    block->noteLength = noteLength;
    block->encoding = encoding;
    block->id = id;
    block->createdAt = createdAt;
    block->hasDuration = duration.has_value();
    block->duration = duration.value_or(0);
    char* at = block->characters();
    for (const QStringView part : stored)
        at = encodeText(part, encoding, at);
    return block;
}

TranscriptEntry::TranscriptEntry(const Fields& fields)
    : TranscriptEntry(fields.id, fields.createdAt, fields.text, fields.duration, fields.originalText,
                      fields.formattingNote)
{
}

TranscriptEntry::TranscriptEntry(const QUuid& id, ReferenceDate createdAt, QStringView text,
                                 std::optional<double> duration, const std::optional<QString>& originalText,
                                 const std::optional<QString>& formattingNote)
    : m_handle(
          handleOf(makeBlock(id, createdAt, text, duration, toView(originalText), toView(formattingNote))))
{
}

quintptr TranscriptEntry::handleOf(Block* block)
{
    const auto address = reinterpret_cast<quintptr>(block);
    Q_ASSERT((address & idBitsMask) == 0);
    return address | idBits(block->id);
}

TranscriptEntry::TranscriptEntry(const TranscriptEntry& other) noexcept : m_handle(other.m_handle)
{
    if (Block* const shared = block())
        shared->references.fetch_add(1, std::memory_order_relaxed);
}

TranscriptEntry& TranscriptEntry::operator=(const TranscriptEntry& other) noexcept
{
    if (Block* const shared = other.block())
        shared->references.fetch_add(1, std::memory_order_relaxed);
    release();
    m_handle = other.m_handle;
    return *this;
}

TranscriptEntry& TranscriptEntry::operator=(TranscriptEntry&& other) noexcept
{
    if (this != &other) {
        release();
        m_handle = std::exchange(other.m_handle, 0);
    }
    return *this;
}

TranscriptEntry::~TranscriptEntry()
{
    release();
}

void TranscriptEntry::release() noexcept
{
    Block* const held = block();
    if (held && held->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        held->~Block();
        ::operator delete(held, blockAlignment);
    }
    m_handle = 0;
}

QUuid TranscriptEntry::id() const
{
    return m_handle ? block()->id : QUuid();
}

bool TranscriptEntry::hasId(const QUuid& id) const
{
    if (!m_handle)
        return id.isNull();
    return (m_handle & idBitsMask) == idBits(id) && block()->id == id;
}

ReferenceDate TranscriptEntry::createdAt() const
{
    return m_handle ? block()->createdAt : ReferenceDate{};
}

QAnyStringView TranscriptEntry::textView() const
{
    return m_handle ? block()->text() : QAnyStringView();
}

std::optional<double> TranscriptEntry::duration() const
{
    if (!m_handle || !block()->hasDuration)
        return std::nullopt;
    return block()->duration;
}

std::optional<QString> TranscriptEntry::originalText() const
{
    return toString(originalTextView());
}

std::optional<QAnyStringView> TranscriptEntry::originalTextView() const
{
    return m_handle ? block()->original() : std::nullopt;
}

std::optional<QString> TranscriptEntry::formattingNote() const
{
    return toString(formattingNoteView());
}

std::optional<QAnyStringView> TranscriptEntry::formattingNoteView() const
{
    return m_handle ? block()->note() : std::nullopt;
}

bool TranscriptEntry::hasRawTranscript() const
{
    const std::optional<QAnyStringView> original = originalTextView();
    return original && *original != textView();
}

TranscriptEntry::Fields TranscriptEntry::fields() const
{
    return {id(), createdAt(), text(), duration(), originalText(), formattingNote()};
}

TranscriptEntry TranscriptEntry::withText(QStringView text) const
{
    const std::optional<QString> original = originalText();
    const std::optional<QString> note = formattingNote();
    TranscriptEntry changed;
    changed.m_handle =
        handleOf(makeBlock(id(), createdAt(), text, duration(), toView(original), toView(note)));
    return changed;
}

qint64 TranscriptEntry::wordCount(text::WordCounter& counter) const
{
    if (!m_handle)
        return 0;
    qint32 words = block()->words.load(std::memory_order_relaxed);
    if (words < 0) {
        QString decoded;
        words = qint32(counter.count(utf16(block()->text(), decoded)));
        block()->words.store(words, std::memory_order_relaxed);
    }
    return words;
}

bool operator==(const TranscriptEntry& a, const TranscriptEntry& b)
{
    if (a.sharesFieldsWith(b))
        return true;
    return a.id() == b.id() && a.createdAt().seconds == b.createdAt().seconds &&
           sameText(a.textView(), b.textView()) && a.duration() == b.duration() &&
           sameText(a.originalTextView(), b.originalTextView()) &&
           sameText(a.formattingNoteView(), b.formattingNoteView());
}

JsonValue toJson(const TranscriptEntry& entry)
{
    JsonValue::Object object{
        {QStringLiteral("id"), JsonValue::uuid(entry.id())},
        {QStringLiteral("createdAt"), JsonValue::date(entry.createdAt())},
        {QStringLiteral("text"), entry.text()},
    };
    if (const std::optional<double> duration = entry.duration())
        object.emplace_back(QStringLiteral("duration"), *duration);
    if (std::optional<QString> original = entry.originalText())
        object.emplace_back(QStringLiteral("originalText"), std::move(*original));
    if (std::optional<QString> note = entry.formattingNote())
        object.emplace_back(QStringLiteral("formattingNote"), std::move(*note));
    return object;
}

void appendJson(QByteArray& out, const TranscriptEntry& entry)
{
    out += "{\"id\":";
    appendJsonString(out, uuidText(entry.id()));
    out += ",\"createdAt\":";
    appendJsonNumber(out, entry.createdAt().seconds);
    QString decoded;
    out += ",\"text\":";
    appendJsonString(out, utf16(entry.textView(), decoded));
    if (const std::optional<double> duration = entry.duration()) {
        out += ",\"duration\":";
        appendJsonNumber(out, *duration);
    }
    if (const std::optional<QAnyStringView> original = entry.originalTextView()) {
        out += ",\"originalText\":";
        appendJsonString(out, utf16(*original, decoded));
    }
    if (const std::optional<QAnyStringView> note = entry.formattingNoteView()) {
        out += ",\"formattingNote\":";
        appendJsonString(out, utf16(*note, decoded));
    }
    out += '}';
}

TranscriptEntry transcriptEntryFromJson(const QJsonValue& value)
{
    const QJsonObject object = json::asObject(value);
    return TranscriptEntry(json::requireUuid(object, QStringLiteral("id")),
                           json::requireDate(object, QStringLiteral("createdAt")),
                           json::requireString(object, QStringLiteral("text")),
                           json::optionalNumber(object, QStringLiteral("duration")),
                           json::optionalString(object, QStringLiteral("originalText")),
                           json::optionalString(object, QStringLiteral("formattingNote")));
}

bool comesBefore(const TranscriptEntry& a, const TranscriptEntry& b)
{
    const double aSeconds = a.createdAt().seconds;
    const double bSeconds = b.createdAt().seconds;
    if (aSeconds != bSeconds)
        return aSeconds > bSeconds;
    return idBytes(a.id()) < idBytes(b.id());
}

} // namespace olvarin
