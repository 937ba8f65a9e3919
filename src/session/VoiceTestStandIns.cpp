/*
 * Refuses each take: the error text is set before changed() is emitted, so listeners read the new
 * text.
 */
#include "VoiceTestStandIns.h"

namespace olvarin {

std::optional<QUuid> StandInTestStore::save(const QString&, const QDateTime&, double,
                                            const std::optional<RecordingPrompt>&)
{
    m_error = QStringLiteral("Test audio wasn’t saved: voice tests are not available in this version.");
    emit changed();
    return std::nullopt;
}

} // namespace olvarin
