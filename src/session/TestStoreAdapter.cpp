/*
 * Takes ownership of a TestRecordings store and forwards its changed signal as the session's.
 */
#include "session/TestStoreAdapter.h"

namespace olvarin {

TestRecordingsAdapter::TestRecordingsAdapter(std::unique_ptr<TestRecordings> store, QObject* parent)
    : TestStore(parent), m_store(std::move(store))
{
    connect(m_store.get(), &TestRecordings::changed, this, &TestStore::changed);
}

} // namespace olvarin
