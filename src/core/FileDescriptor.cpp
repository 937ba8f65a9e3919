/*
 * Moves descriptors between owners, closing the one held before.
 */
#include "core/FileDescriptor.h"

#include <unistd.h>

namespace olvarin {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool FileDescriptor::close()
{
    if (m_fd < 0)
        return true;
    // Forgotten even when closing fails, so a reused number is not closed later.
    return ::close(std::exchange(m_fd, -1)) == 0;
}

} // namespace olvarin
