#pragma once

#include <utility>

namespace olvarin {

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor() { close(); }

    int fd() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // Closes now; false when the system reported a failure, which after a
    // write means the data may not have reached the file.
    bool close();

private:
    int m_fd = -1;
};

} // namespace olvarin
