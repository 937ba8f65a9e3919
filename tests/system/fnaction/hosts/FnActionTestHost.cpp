// Started by the Fn reservation tests.
//   --fn-system-action-helper [--recover-only]: the helper itself, or a
//     misbehaving one chosen by OLVARIN_TEST_HELPER_BEHAVIOUR:
//     "silent" prints nothing, "long:<n>" prints n bytes and a line feed;
//     both then wait for the end of their input. "late:<ms>" is the helper
//     itself, starting that much later.
//   --hold-lease: an application that takes the lease through its own helper,
//     prints "HOLDING <helper pid>" and waits to be killed.
#include "core/EngineError.h"
#include "system/fnaction/FnActionHelper.h"
#include "system/fnaction/SystemFnAction.h"

#include <QByteArray>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

void waitForEndOfInput()
{
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
}

int misbehave(const QByteArray& behaviour)
{
    if (behaviour.startsWith("long:")) {
        const QByteArray line(behaviour.mid(5).toInt(), 'x');
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    waitForEndOfInput();
    return 0;
}

int holdLease(const char* self)
{
    olvarin::SystemFnAction action(QString::fromLocal8Bit(self));
    try {
        action.launch(false);
    } catch (const olvarin::EngineError& error) {
        std::printf("FAILED %s\n", error.what());
        return 1;
    }
    std::printf("HOLDING %d\n", int(action.processId()));
    std::fflush(stdout);
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<bool> recoverOnly = olvarin::FnActionHelper::requestedMode(argc, argv)) {
        const QByteArray behaviour = qgetenv("OLVARIN_TEST_HELPER_BEHAVIOUR");
        if (behaviour.startsWith("late:"))
            ::usleep(useconds_t(behaviour.mid(5).toInt()) * 1000);
        else if (!behaviour.isEmpty())
            return misbehave(behaviour);
        return olvarin::FnActionHelper::run(*recoverOnly);
    }
    if (argc == 2 && std::strcmp(argv[1], "--hold-lease") == 0)
        return holdLease(argv[0]);
    std::fprintf(stderr, "unknown arguments\n");
    return 2;
}
