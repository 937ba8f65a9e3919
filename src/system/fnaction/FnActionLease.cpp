/*
 * Borrows the Fn action by writing a journal before the first change and deleting it after the
 * last one is undone. Whatever step a crash interrupts, the next restore finds the old values in
 * the journal. Since acquire begins with restore, a new lease also cleans up after a dead one.
 */
#include "FnActionLease.h"

#include "FnActionBackup.h"
#include "FnActionError.h"
#include "core/AtomicFile.h"
#include "core/BoundedFile.h"
#include "core/Json.h"

#include <QFile>

namespace olvarin {

namespace {

bool isSupported(int value)
{
    return value >= 0 && value <= 3;
}

// An absent preference counts as supported, as it can be put back by removing it; 4 or -1 is
// refused.
bool isSupported(std::optional<int> value)
{
    return !value || isSupported(*value);
}

} // namespace

void FnActionLease::writeJournal(const FnActionBackup& backup)
{
    if (const Result<void> written = writeFileAtomically(m_storage.journalPath(), backup.toJson()); !written)
        throw FnActionError(written.error());
}

void FnActionLease::acquire()
{
    // Without this, the zeros of an interrupted lease would be taken for the user's values and
    // overwrite the journal that holds the real ones.
    restore();
    const std::optional<int> preference = m_storage.readPreference();
    const int live = m_storage.liveValue();
    if (!isSupported(live) || !isSupported(preference))
        throw FnActionError(fnActionMessages::actionUnsupported());
    // Nothing to change, so no journal is written and the later restore has nothing to do. An
    // absent preference is not equal to 0 and goes on below.
    if (preference == 0 && live == 0)
        return;
    writeJournal(FnActionBackup{preference, live});

    try {
        m_storage.writePreference(0);
        m_storage.setLiveValue(0);
        if (m_storage.readPreference() != 0 || m_storage.liveValue() != 0)
            throw FnActionError(fnActionMessages::notAccepted());
    } catch (...) {
        try {
            restore();
        } catch (...) {
            // The journal stays for the next attempt; the first failure is the one to report.
        }
        throw;
    }
}

void FnActionLease::restore()
{
    const QString path = m_storage.journalPath();
    FnActionBackup backup;
    try {
        const std::optional<QByteArray> bytes = readBoundedFile(path, fileLimits::journal);
        if (!bytes)
            return;
        backup = FnActionBackup::fromJson(*bytes);
    } catch (const FileReadError& error) {
        throw FnActionError(QStringLiteral("Couldn’t read %1").arg(QString::fromLocal8Bit(error.what())));
    } catch (const JsonFormatError& error) {
        throw FnActionError(
            QStringLiteral("Couldn’t read %1: %2").arg(path, QString::fromUtf8(error.what())));
    }
    if (!isSupported(backup.effective) || !isSupported(backup.preference))
        throw FnActionError(fnActionMessages::journalUnrecoverable());

    // With a journal of 2 and 2, a current preference of 0 is the lease's own, and 2 means the
    // lease or an earlier restore stopped halfway; both are restored. A 3 was chosen by the user
    // meanwhile, so it stays and only the journal goes.
    const std::optional<int> current = m_storage.readPreference();
    const bool stillOurs = current == 0 || current == backup.effective || current == backup.preference;
    if (stillOurs) {
        m_storage.setLiveValue(backup.effective);
        m_storage.writePreference(backup.preference);
        if (m_storage.liveValue() != backup.effective)
            throw FnActionError(fnActionMessages::liveNotRestored());
    }
    // Comes last: a throw above keeps the journal, so that a later restore can try again.
    m_storage.clearBackup();
}

} // namespace olvarin
