/*
 * Saves ledger states through one waiting slot shared by the owner's thread and a worker. write()
 * fills the slot and starts drain() unless one is already running, and drain() empties it until
 * nothing waits. A state's number is stored before finished() is queued, so a listener that asks
 * hasWritten() sees it.
 */
#include "LedgerWriter.h"

#include "SharingLedger.h"

#include <QLoggingCategory>

namespace olvarin {

namespace {
Q_LOGGING_CATEGORY(lcLedgerWriter, "olvarin.sharing.ledger")
} // namespace

LedgerWriter::LedgerWriter(QString filePath, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath))
{
    m_worker.setMaxThreadCount(1);
}

LedgerWriter::~LedgerWriter()
{
    m_worker.waitForDone();
}

quint64 LedgerWriter::write(std::vector<SharedLink> links)
{
    std::lock_guard lock(m_mutex);
    m_waiting = std::move(links);
    ++m_handedOver;
    if (!m_writing) {
        m_writing = true;
        m_worker.start([this] { drain(); });
    }
    return m_handedOver;
}

void LedgerWriter::drain()
{
    for (;;) {
        std::vector<SharedLink> links;
        quint64 state = 0;
        {
            std::lock_guard lock(m_mutex);
            // Finding the slot empty and clearing m_writing happen under one lock; otherwise a
            // write() in between would leave its state waiting with no drain() to take it.
            if (!m_waiting) {
                m_writing = false;
                return;
            }
            links = std::move(*m_waiting);
            m_waiting.reset();
            state = m_handedOver;
        }
        if (const Result<void> written = sharingLedger::write(m_filePath, links); !written)
            qCWarning(lcLedgerWriter)
                << "sharing ledger not saved, tried again with its next change:" << written.error();
        m_finished.store(state);
        QMetaObject::invokeMethod(this, &LedgerWriter::finished, Qt::QueuedConnection);
    }
}

} // namespace olvarin
