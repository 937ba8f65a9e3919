/*
 * Passes the Settings page's sharing calls straight on to one ImprovementSharing service and
 * repeats that service's change signals as its own, so no sharing state is kept here.
 */
#include "SharingControl.h"

#include "voicetests/sharing/ImprovementSharing.h"

namespace olvarin::pages {

ImprovementSharingControl::ImprovementSharingControl(ImprovementSharing& sharing, QObject* parent)
    : SharingControl(parent), m_sharing(sharing)
{
    // The service is held by reference and must outlive this object.
    connect(&sharing, &ImprovementSharing::enabledChanged, this, &SharingControl::enabledChanged);
    connect(&sharing, &ImprovementSharing::deletingChanged, this, &SharingControl::deletingChanged);
}

bool ImprovementSharingControl::available() const
{
    return m_sharing.available();
}

bool ImprovementSharingControl::enabled() const
{
    return m_sharing.enabled();
}

bool ImprovementSharingControl::deleting() const
{
    return m_sharing.deleting();
}

void ImprovementSharingControl::answer(bool share)
{
    m_sharing.answer(share);
}

QCoro::Task<bool> ImprovementSharingControl::deleteShared()
{
    return m_sharing.deleteShared();
}

} // namespace olvarin::pages
