#include "core/TranslationTable.h"
#include "session/SessionMessages.h"

#include <gtest/gtest.h>

namespace olvarin {
namespace {

// Every text the session shows the user reaches Burmese readers translated:
// a message added without its table entry would appear in English.
TEST(SessionMessages, EveryMessageHasABurmeseTranslation)
{
    namespace m = sessionMessages;
    const QString messages[] = {
        m::engineNotReady(),       m::microphoneRefused(), m::microphoneDidNotStart(),
        m::microphoneLost(),       m::engineUnreachable(), m::noSpeech(),
        m::interrupted(),          m::copyFailed(),        m::insertedDetail(),
        m::unconfirmedDetail(),    m::fieldGoneDetail(),   m::untrustedDetail(),
        m::guidedSaveFailed(),     m::guidedReview(),      m::guidedTranscriptionFailed(),
        m::guidedEngineNotReady(),
    };
    for (const QString& message : messages)
        EXPECT_TRUE(TranslationTable::burmese().value(message).has_value()) << message.toStdString();
}

} // namespace
} // namespace olvarin
