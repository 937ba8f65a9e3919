#pragma once

#include <QString>
#include <optional>

namespace olvarin {

// The file that keeps this installation's device token: the token as its
// whole content, UTF-8, readable and writable by its owner only.
class DeviceTokenFile {
public:
    explicit DeviceTokenFile(QString path) : m_path(std::move(path)) {}

    // "polish-device-token" in the application folder.
    static DeviceTokenFile standard();

    const QString& path() const { return m_path; }

    // The stored token when it is a valid one; every problem reads as none.
    std::optional<QString> load() const;
    // Throws EngineError when the folder or the file cannot be written.
    void save(const QString& token) const;
    // Removes the file; a missing file or a failure is ignored.
    void clear() const;

    bool operator==(const DeviceTokenFile&) const = default;

private:
    QString m_path;
};

} // namespace olvarin
