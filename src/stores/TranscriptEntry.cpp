/*
 * Keeps each transcript in a single heap block that copies of the entry share through an atomic
 * reference count, and converts entries to and from JSON. makeBlock() chooses the encoding and
 * lays out the block; the accessors decode from it on demand, often into a buffer of the caller
 * that must outlive the view returned. withText() builds a new block rather than change one that
 * other entries may share. A handle of 0 means an entry without a block, for which the accessors
 * answer with null, empty or absent values.
 */
#include "TranscriptEntry.h"

#include "core/CompactEdit.h"
#include "core/CompactText.h"
#include "core/Text.h"
#include "core/Uuid.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace olvarin {

// The fields, followed by the text, the note and the original, one after
// another in the block's encoding (see CompactText.h). An original equal to
// the text is not stored a second time: without polishing or dictionary
// replacements every entry has one. An original that differs is mostly the
// text with a few words, capitals and marks changed, so it is held as an
// edit of the text (CompactEdit.h) when that is smaller.
struct TranscriptEntry::Block {
    // Tells a missing note from an empty one, whose length is 0. storedLength() throws long before
    // a real length could reach this value.
    static constexpr quint32 absent = std::numeric_limits<quint32>::max();
    enum class Original : quint8 { absent, sameAsText, whole, edit };

    // The first reference belongs to the handle made from the new block.
    std::atomic<int> references{1};
    // Lengths in code units of the encoding; the original's edit in bytes.
    quint32 textLength = 0;
    // 0 without an original and also for one equal to the text; the field original tells these
    // apart.
    quint32 originalLength = 0;
    quint32 noteLength = absent;
    // The text's word count once counted; -1 before. A text is shorter than
    // 2^30 code units, so its count fits.
    mutable std::atomic<qint32> words{-1};
    // Keeps a missing duration distinct from a stored duration of 0.
    bool hasDuration = false;
    CompactEncoding encoding = CompactEncoding::utf16;
    Original original = Original::absent;
    QUuid id;
    ReferenceDate createdAt;
    double duration = 0;

    qsizetype unitSize() const { return encoding == CompactEncoding::utf16 ? 2 : 1; }
    // The characters start right behind the struct in the same allocation, so a Block made without
    // the extra room of makeBlock() must not hold any.
    const char* characters() const { return reinterpret_cast<const char*>(this + 1); }
    char* characters() { return reinterpret_cast<char*>(this + 1); }
    // Start and length count code units and are turned into bytes here: in UTF-16, a note behind a
    // text of 10 units starts at byte 20.
    CompactTextView part(quint32 start, quint32 length) const
    {
        return CompactTextView(characters() + start * unitSize(), qsizetype(length), encoding);
    }
    CompactTextView text() const { return part(0, textLength); }
    quint32 storedNoteLength() const { return noteLength == absent ? 0 : noteLength; }
    std::optional<CompactTextView> note() const
    {
        if (noteLength == absent)
            return std::nullopt;
        return part(textLength, noteLength);
    }
    const char* originalStart() const
    {
        // With a text of 10 units and a note of 4, this is byte 14 in a one-byte encoding and byte
        // 28 in UTF-16. A missing note must count as 0 here, not as the marker value.
        return characters() + (textLength + storedNoteLength()) * unitSize();
    }
    // The original in UTF-16: a view of it, or of it decoded into buffer.
    std::optional<QStringView> originalText(QString& buffer) const
    {
        switch (original) {
        case Original::absent:
            return std::nullopt;
        case Original::sameAsText:
            return utf16(text(), buffer);
        case Original::whole:
            return utf16(CompactTextView(originalStart(), qsizetype(originalLength), encoding), buffer);
        case Original::edit:
            return editedText(buffer);
        }
        Q_UNREACHABLE();
    }
    // Rebuilds the original from the text and the edit. The edit works on the encoded units, so
    // its base must be the text in the block's own encoding, exactly as makeBlock() passed it.
    QStringView editedText(QString& buffer) const
    {
        const QByteArrayView edit(originalStart(), qsizetype(originalLength));
        const QAnyStringView base = text().codeUnits();
        const qsizetype bytes = editedSize(base, edit);
        if (encoding == CompactEncoding::utf16) {
            // editedSize() gives bytes, while the string is sized in code units of two bytes. The
            // result is written straight into the buffer, with no decoding step.
            buffer.resize(bytes / qsizetype(sizeof(char16_t)));
            applyCompactEdit(base, edit, reinterpret_cast<char*>(buffer.data()));
            return buffer;
        }
        // The edit yields one-byte units, which need a second step to UTF-16. The local array may
        // go afterwards, because the view returned is of the decoded text in buffer.
        QByteArray edited(bytes, Qt::Uninitialized);
        applyCompactEdit(base, edit, edited.data());
        return utf16(CompactTextView(edited.constData(), bytes, encoding), buffer);
    }
};

namespace {

// Refuses lengths from 1,073,741,823 up, just under 2^30. This keeps the sum of text and note
// lengths within 32 bits and lets a word count fit its signed field.
quint32 storedLength(qsizetype length)
{
    if (length < 0 || length >= qsizetype(std::numeric_limits<quint32>::max() / 4))
        throw std::length_error("history text too long");
    return quint32(length);
}

// The text in the encoding: itself when that is UTF-16, otherwise a view of
// it encoded into buffer.
CompactTextView encoded(QStringView text, CompactEncoding encoding, qsizetype length, QByteArray& buffer)
{
    if (encoding == CompactEncoding::utf16)
        return text;
    buffer.resize(length);
    encodeText(text, encoding, buffer.data());
    return CompactTextView(buffer.constData(), length, encoding);
}

std::optional<QString> toString(std::optional<CompactTextView> view)
{
    if (!view)
        return std::nullopt;
    return view->toString();
}

// The view points into the optional's own string, which must outlive it.
std::optional<QStringView> toView(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return QStringView(*text);
}

// Two absent texts are equal, an absent and an empty one are not. The direct comparison goes first
// to spare decoding; only when it fails are canonical forms compared, so that a precomposed é
// equals an e followed by a combining accent.
bool sameText(std::optional<CompactTextView> a, std::optional<CompactTextView> b)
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

// Encodes the parts, picks the form of the original, then allocates the exact size and fills it.
// Anything that throws does so before the block exists or in its allocation, so no half-built
// block is left behind.
TranscriptEntry::Block* TranscriptEntry::makeBlock(const QUuid& id, ReferenceDate createdAt, QStringView text,
                                                   std::optional<double> duration,
                                                   std::optional<QStringView> originalText,
                                                   std::optional<QStringView> formattingNote)
{
    const QStringView note = formattingNote.value_or(QStringView());
    const QStringView texts[] = {text, note, originalText.value_or(QStringView())};
    qsizetype lengths[std::size(texts)];
    // One encoding serves all three texts, since the block records only one and an edit needs both
    // its sides in the same units. A single character in the note can thus widen the text as well.
    const CompactEncoding encoding = smallestExactEncoding(texts, lengths);
    const qsizetype unitSize = encoding == CompactEncoding::utf16 ? qsizetype(sizeof(char16_t)) : 1;
    const quint32 textLength = storedLength(lengths[0]);
    const quint32 noteLength = formattingNote ? storedLength(lengths[1]) : Block::absent;
    // Compared code unit by code unit: a canonically equal original is kept as it came.
    Block::Original original = !originalText           ? Block::Original::absent
                               : *originalText == text ? Block::Original::sameAsText
                                                       : Block::Original::whole;
    // The text and a differing original are encoded once, here, to find
    // the edit, and copied into the block from here. Reused from entry to
    // entry: a history's read makes 100,000 of them.
    thread_local struct {
        // The views below point into these arrays, so they must not be touched again until the
        // copying at the end is done.
        QByteArray text;
        QByteArray original;
        QByteArray edit;
    } scratch;
    const CompactTextView encodedText = encoded(text, encoding, lengths[0], scratch.text);
    CompactTextView encodedOriginal;
    if (original == Block::Original::whole) {
        encodedOriginal = encoded(*originalText, encoding, lengths[2], scratch.original);
        if (writeCompactEdit(encodedText.codeUnits(), encodedOriginal.codeUnits(),
                             encodedOriginal.size_bytes(), scratch.edit))
            original = Block::Original::edit;
    }
    const QByteArrayView stored = original == Block::Original::whole
                                      ? QByteArrayView(encodedOriginal.data(), encodedOriginal.size_bytes())
                                  : original == Block::Original::edit ? QByteArrayView(scratch.edit)
                                                                      : QByteArrayView();
    // Units for a whole original, bytes for an edit: an original of 1,000 characters held as an
    // edit of 30 bytes stores 30.
    const quint32 originalLength = original == Block::Original::whole  ? storedLength(lengths[2])
                                   : original == Block::Original::edit ? storedLength(stored.size())
                                                                       : 0;
    // Allocated with an explicit alignment, so release() must free it with the same one. The
    // alignment also leaves address bits zero for handleOf().
    void* memory =
        ::operator new(sizeof(Block) + size_t(encodedText.size_bytes()) +
                           size_t(formattingNote ? noteLength : 0) * size_t(unitSize) + size_t(stored.size()),
                       blockAlignment);
    auto* block = new (memory) Block;
    block->textLength = textLength;
    block->originalLength = originalLength;
    block->noteLength = noteLength;
    block->encoding = encoding;
    block->original = original;
    block->id = id;
    block->createdAt = createdAt;
    block->hasDuration = duration.has_value();
    block->duration = duration.value_or(0);
    // This order of text, note, original is what note() and originalStart() compute their offsets
    // from. A missing note is an empty view here and adds nothing.
    char* at = std::copy_n(encodedText.data(), encodedText.size_bytes(), block->characters());
    at = encodeText(note, encoding, at);
    std::copy_n(stored.data(), stored.size(), at);
    return block;
}

TranscriptEntry::TranscriptEntry(const Fields& fields)
    : TranscriptEntry(fields.id, fields.createdAt, fields.text, fields.duration, fields.originalText,
                      fields.formattingNote)
{
}

// The views made from the optional strings are used only within makeBlock(), which copies the
// characters, so the arguments may go afterwards.
TranscriptEntry::TranscriptEntry(const QUuid& id, ReferenceDate createdAt, QStringView text,
                                 std::optional<double> duration, const std::optional<QString>& originalText,
                                 const std::optional<QString>& formattingNote)
    : m_handle(
          handleOf(makeBlock(id, createdAt, text, duration, toView(originalText), toView(formattingNote))))
{
}

// Puts some bits of the id into address bits that are zero, so that hasId() can turn down most
// other ids without reading the block.
quintptr TranscriptEntry::handleOf(Block* block)
{
    const auto address = reinterpret_cast<quintptr>(block);
    Q_ASSERT((address & idBitsMask) == 0);
    return address | idBits(block->id);
}

// Relaxed order is enough, since the other entry already holds a reference that keeps the block
// alive meanwhile.
TranscriptEntry::TranscriptEntry(const TranscriptEntry& other) noexcept : m_handle(other.m_handle)
{
    if (Block* const shared = block())
        shared->references.fetch_add(1, std::memory_order_relaxed);
}

TranscriptEntry& TranscriptEntry::operator=(const TranscriptEntry& other) noexcept
{
    // The new reference is taken before the old one is dropped. The other way round, assigning an
    // entry to itself while it is the sole holder would free the block and then go on using it.
    if (Block* const shared = other.block())
        shared->references.fetch_add(1, std::memory_order_relaxed);
    release();
    m_handle = other.m_handle;
    return *this;
}

// The thread that takes the count from 1 to 0 destroys the block. Acquire and release order makes
// the other holders' accesses finish before that.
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

// The bits in the handle are compared first, and the block is read only when they match. Equal
// bits don't prove equal ids, so the full comparison is still needed.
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

CompactTextView TranscriptEntry::textView() const
{
    return m_handle ? block()->text() : CompactTextView();
}

std::optional<double> TranscriptEntry::duration() const
{
    if (!m_handle || !block()->hasDuration)
        return std::nullopt;
    return block()->duration;
}

std::optional<QString> TranscriptEntry::originalText() const
{
    QString buffer;
    const std::optional<QStringView> original = originalText(buffer);
    if (!original)
        return std::nullopt;
    // Decoded, it is the buffer already.
    if (original->constData() == buffer.constData())
        return buffer;
    // The view is of the block's own characters here, so they are copied for the caller.
    return original->toString();
}

std::optional<QStringView> TranscriptEntry::originalText(QString& buffer) const
{
    return m_handle ? block()->originalText(buffer) : std::nullopt;
}

bool TranscriptEntry::hasOriginalText() const
{
    return m_handle && block()->original != Block::Original::absent;
}

// Compares code units, more strictly than operator==, which also accepts canonically equal texts.
// Each side needs its own buffer because both views are in use at once.
bool TranscriptEntry::sameOriginalText(const TranscriptEntry& other) const
{
    QString mine;
    QString theirs;
    return originalText(mine) == other.originalText(theirs);
}

std::optional<QString> TranscriptEntry::formattingNote() const
{
    return toString(formattingNoteView());
}

std::optional<CompactTextView> TranscriptEntry::formattingNoteView() const
{
    return m_handle ? block()->note() : std::nullopt;
}

bool TranscriptEntry::hasRawTranscript() const
{
    // An original stored apart differs from the text: one equal to it is not stored.
    return m_handle &&
           (block()->original == Block::Original::whole || block()->original == Block::Original::edit);
}

TranscriptEntry::Fields TranscriptEntry::fields() const
{
    return {id(), createdAt(), text(), duration(), originalText(), formattingNote()};
}

// The original and the note are decoded first and encoded again, as both the encoding and the edit
// depend on the new text. Changing the text back to its original, for example, turns a stored edit
// into sameAsText. The new block starts with its words uncounted.
TranscriptEntry TranscriptEntry::withText(QStringView text) const
{
    const std::optional<QString> original = originalText();
    const std::optional<QString> note = formattingNote();
    TranscriptEntry changed;
    changed.m_handle =
        handleOf(makeBlock(id(), createdAt(), text, duration(), toView(original), toView(note)));
    return changed;
}

// Counts at the first call and remembers the result in the shared block, so all copies gain from
// it. Relaxed order is enough: no other data depends on the number, and a thread that still sees
// -1 just counts again.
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
    // Spares decoding the originals and comparing the texts.
    if (a.sharesFieldsWith(b))
        return true;
    QString aOriginal;
    QString bOriginal;
    return a.id() == b.id() && a.createdAt().seconds == b.createdAt().seconds &&
           sameText(a.textView(), b.textView()) && a.duration() == b.duration() &&
           sameText(a.originalText(aOriginal), b.originalText(bOriginal)) &&
           sameText(a.formattingNoteView(), b.formattingNoteView());
}

// An absent duration, original or note is left out rather than written as null. Members and their
// order must stay in step with appendJson(), which writes the same object as bytes.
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

// Appends the object directly, without a JsonValue tree. One buffer serves the text, original and
// note in turn, so each view must be written out before the next is decoded over it.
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
    if (const std::optional<QStringView> original = entry.originalText(decoded)) {
        out += ",\"originalText\":";
        appendJsonString(out, *original);
    }
    if (const std::optional<CompactTextView> note = entry.formattingNoteView()) {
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

// Orders newest first: an entry created at second 200 comes before one at 100. Equal times fall
// back to the ids in ascending order, so the result does not depend on the order the entries came
// in.
bool comesBefore(const TranscriptEntry& a, const TranscriptEntry& b)
{
    const double aSeconds = a.createdAt().seconds;
    const double bSeconds = b.createdAt().seconds;
    if (aSeconds != bSeconds)
        return aSeconds > bSeconds;
    return idBytes(a.id()) < idBytes(b.id());
}

} // namespace olvarin
