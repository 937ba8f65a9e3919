/*
 * Checks the words a person is shown for a failure, by running one table of cases through both
 * forms of userMessage and through isCancellation. A case pairs an exception with the caller's
 * wording and the results expected from them. The exceptions are held as std::exception_ptr, so
 * failures of unrelated types fit in one table and keep their own type until they are rethrown.
 */
#include "core/EngineError.h"
#include "core/UserMessage.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace olvarin;

namespace {

// The two texts differ from each other and from the failures' own texts, so a case shows which one
// was picked. Cases that pass {} instead show what is said when the caller supplies no words.
const FailureWording worded{.unreachable = QStringLiteral("The engine isn’t answering."),
                            .interrupted = QStringLiteral("Interrupted.")};

struct MessageCase {
    const char* name;
    std::exception_ptr failure;
    FailureWording wording;
    QString message;
    bool cancellation;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MessageCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const MessageCase& c, std::ostream* out)
{
    *out << c.name;
}

class UserMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(UserMessageTest, SaysWhatTheFailureMeansToAPerson)
{
    const MessageCase& c = GetParam();
    EXPECT_EQ(userMessage(c.failure, c.wording), c.message);
    EXPECT_EQ(isCancellation(c.failure), c.cancellation);
    // Rethrowing is the way to get from the pointer to a std::exception reference, which the
    // second form takes. It needs a non-null failure in each case, and one derived from
    // std::exception, or the exception would leave the test body.
    try {
        std::rethrow_exception(c.failure);
    } catch (const std::exception& error) {
        EXPECT_EQ(userMessage(error, c.wording), c.message);
    }
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Failures, UserMessageTest,
    ::testing::Values(
        MessageCase{"AnEngineErrorAsItIs",
                    std::make_exception_ptr(EngineError(QStringLiteral("The file couldn’t be read."))),
                    {},
                    QStringLiteral("The file couldn’t be read."),
                    false},
        MessageCase{"AnEngineErrorKeepsItsWordsWhateverTheCallerWords",
                    std::make_exception_ptr(EngineError(QStringLiteral("No speech."))), worded,
                    QStringLiteral("No speech."), false},
        MessageCase{"ATransportFailureByItsDetail",
                    std::make_exception_ptr(TransportError(TransportErrorKind::timedOut,
                                                           QStringLiteral("The request timed out."))),
                    {},
                    QStringLiteral("The request timed out."),
                    false},
        MessageCase{"ATransportFailureInTheCallersWords",
                    std::make_exception_ptr(TransportError(TransportErrorKind::cannotConnect,
                                                           QStringLiteral("refused"))),
                    worded, QStringLiteral("The engine isn’t answering."), false},
        MessageCase{"ACancellationInTheCallersWords", std::make_exception_ptr(CancellationError()), worded,
                    QStringLiteral("Interrupted."), true},
        MessageCase{"ACancellationUnworded",
                    std::make_exception_ptr(CancellationError()),
                    {},
                    QStringLiteral("cancelled"),
                    true},
        MessageCase{"AnyOtherExceptionByItsText", std::make_exception_ptr(std::runtime_error("disk full")),
                    worded, QStringLiteral("disk full"), false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
