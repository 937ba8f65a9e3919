#pragma once

#include "core/CompactText.h"
#include "core/Json.h"
#include "core/ReferenceDate.h"

#include <QString>
#include <QStringView>
#include <QUuid>
#include <new>
#include <optional>
#include <utility>

namespace olvarin {

namespace text {
class WordCounter;
}

// One finished dictation in the history. Its fields live in one immutable
// block that every copy shares (a copy costs a reference count), so a long
// history takes one allocation per entry, and the feed's rows, the writer's
// state and the deleted entry share the store's entries instead of copying
// their texts. The texts are held compactly (core/CompactText.h): their
// views are Latin-1, the byte table, UTF-8 or UTF-16; an original that differs from the
// text may be held as an edit of it (core/CompactEdit.h). Copies may cross
// threads.
class TranscriptEntry {
public:
    // The fields one by one, to make or take apart an entry.
    struct Fields {
        QUuid id;
        // When the recording began.
        ReferenceDate createdAt;
        // The transcript as delivered; the only field that changes later (edits).
        QString text;
        // Length of the recording in seconds; absent when it was not positive.
        std::optional<double> duration;
        // The engine's raw transcript, before dictionary replacements and polishing.
        std::optional<QString> originalText;
        // Why the unpolished text was kept, when it was.
        std::optional<QString> formattingNote;
    };

    // A null id at the reference date, an empty text and no other field.
    TranscriptEntry() = default;
    TranscriptEntry(const Fields& fields);
    TranscriptEntry(const QUuid& id, ReferenceDate createdAt, QStringView text,
                    std::optional<double> duration = std::nullopt,
                    const std::optional<QString>& originalText = std::nullopt,
                    const std::optional<QString>& formattingNote = std::nullopt);
    TranscriptEntry(const TranscriptEntry& other) noexcept;
    TranscriptEntry(TranscriptEntry&& other) noexcept : m_handle(std::exchange(other.m_handle, 0)) {}
    TranscriptEntry& operator=(const TranscriptEntry& other) noexcept;
    // Inline, so that a long list shifting its entries (an add at the top)
    // moves handles in a tight loop: a moved-from entry has nothing to free.
    TranscriptEntry& operator=(TranscriptEntry&& other) noexcept
    {
        if (this != &other) {
            if (m_handle)
                release();
            m_handle = std::exchange(other.m_handle, 0);
        }
        return *this;
    }
    ~TranscriptEntry()
    {
        if (m_handle)
            release();
    }

    QUuid id() const;
    // id() == id, answered for most entries without reading their block: a
    // search through a long list visits few blocks.
    bool hasId(const QUuid& id) const;
    ReferenceDate createdAt() const;
    QString text() const { return textView().toString(); }
    CompactTextView textView() const;
    std::optional<double> duration() const;
    std::optional<QString> originalText() const;
    // The original in UTF-16: a view of it, or of it decoded into buffer,
    // whose memory is reused from call to call. It may be held as an edit
    // of the text, so there is no view of it as held.
    std::optional<QStringView> originalText(QString& buffer) const;
    bool hasOriginalText() const;
    // Both originals absent, or present and equal code unit for code unit.
    bool sameOriginalText(const TranscriptEntry& other) const;
    std::optional<QString> formattingNote() const;
    std::optional<CompactTextView> formattingNoteView() const;
    // The original is present and differs from the text.
    bool hasRawTranscript() const;
    Fields fields() const;

    // This entry with another text, every other field kept.
    TranscriptEntry withText(QStringView text) const;
    // Both hold the same block (a copy of one another): equal without comparing.
    bool sharesFieldsWith(const TranscriptEntry& other) const { return block() == other.block(); }

    // The words of the text as counter counts them, counted once per entry
    // and remembered with it: most texts of a long history never change,
    // and a table beside the entries would hold their texts a second time.
    qint64 wordCount(text::WordCounter& counter) const;

    // All six fields equal; texts compare as canonically equivalent.
    friend bool operator==(const TranscriptEntry& a, const TranscriptEntry& b);

private:
    struct Block;
    static Block* makeBlock(const QUuid& id, ReferenceDate createdAt, QStringView text,
                            std::optional<double> duration, std::optional<QStringView> originalText,
                            std::optional<QStringView> formattingNote);
    void release() noexcept;
    // The block's address in the high bits and four bits of its id in the
    // low ones, which are free: blocks are aligned to 16 bytes.
    static constexpr quintptr idBitsMask = 15;
    static constexpr std::align_val_t blockAlignment{16};
    static quintptr idBits(const QUuid& id) { return id.data4[7] & idBitsMask; }
    static quintptr handleOf(Block* block);
    Block* block() const { return reinterpret_cast<Block*>(m_handle & ~idBitsMask); }

    quintptr m_handle = 0;
};

// The entry object of "history.json": members in the stored order, optional
// members only when present.
JsonValue toJson(const TranscriptEntry& entry);
// Appends the bytes of writeJson(toJson(entry)) without building the object.
void appendJson(QByteArray& out, const TranscriptEntry& entry);
// Throws JsonFormatError for a missing required member, a wrong type or a
// bad id; unknown members are ignored and null reads as absent.
TranscriptEntry transcriptEntryFromJson(const QJsonValue& value);

// Newest first; equal instants by the upper-case id text, ascending.
bool comesBefore(const TranscriptEntry& a, const TranscriptEntry& b);

} // namespace olvarin
