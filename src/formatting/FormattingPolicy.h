#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace olvarin {

// The stateless rules of smart formatting: the vocabulary that travels with
// a transcript, the editing prompt and chat messages of the direct mode, the
// fingerprint of that configuration, the reader of the model's reply, and the
// guards that decide whether a polished text may replace the transcript.
class FormattingPolicy {
public:
    struct Instruction {
        QString id;
        QString text;
    };

    struct ChatMessage {
        QString role;
        QString content;
        bool operator==(const ChatMessage&) const = default;
    };

    static constexpr int maximumVocabularyEntries = 200;

    // Trimmed, without empties and canonical duplicates, first 200 kept.
    static QStringList vocabularyList(const QStringList& vocabulary);

    // The thirteen numbered instructions, in order.
    static const std::vector<Instruction>& instructions();
    // Inserted after "spelling" when a vocabulary is sent.
    static const Instruction& vocabularyInstruction();

    // The system prompt: numbered lines joined by line feeds.
    static QString render(bool withVocabulary);

    // The system prompt and the transcript as a compact JSON user message.
    static std::vector<ChatMessage> messages(const QString& transcript, const QStringList& vocabulary);

    // A fixed text naming the direct mode's model, prompt version and request
    // parameters; recorded with formatting comparisons.
    static const QString& settings();

    // Reads a chat-completions reply and returns its guarded text. Throws
    // JsonFormatError for bytes that are not JSON and EngineError for every
    // other rejection.
    static QString parse(const QByteArray& body, const QString& original, const QStringList& vocabulary);

    // The output guards: the trimmed polished text when every test passes.
    static std::optional<QString> validate(const QString& polished, const QString& original,
                                           const QStringList& vocabulary);
    // The surface tests on texts whose vocabulary entries were blanked.
    static bool surfaceAccepts(const QString& candidate, const QString& original);

    // Trims white space and line breaks (general category Z*, U+000A to
    // U+000D, U+0085) from both ends.
    static QString trimmed(const QString& text);
};

} // namespace olvarin
