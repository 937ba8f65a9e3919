#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace olvarin {

// Which service polishes transcripts: the maker's backend at a base URL, the
// direct language-model mode, or none.
class PolishService {
public:
    enum class Kind { backend, groqDirect, unconfigured };

    static PolishService backend(QUrl baseUrl) { return PolishService(Kind::backend, std::move(baseUrl)); }
    static PolishService groqDirect() { return PolishService(Kind::groqDirect, {}); }
    static PolishService unconfigured() { return PolishService(Kind::unconfigured, {}); }

    // The backend named by the base URL this build was configured with
    // (OLVARIN_API_BASE_URL), or unconfigured. Never the direct mode.
    static PolishService configured();
    // The same rule for a given configured value.
    static PolishService fromConfiguredValue(const QString& value);

    // The accepted base URL, or nullopt: trimmed, parsed, with a host and no
    // query; "https" anywhere, "http" only for 127.0.0.1 and localhost.
    static std::optional<QUrl> validated(const QString& value);

    // The base URL with a relative path appended after exactly one slash.
    static QUrl appendingPath(const QUrl& base, const QString& path);

    Kind kind() const { return m_kind; }
    // Empty unless kind() is backend.
    const QUrl& baseUrl() const { return m_baseUrl; }

    bool operator==(const PolishService& other) const
    {
        return m_kind == other.m_kind && (m_kind != Kind::backend || m_baseUrl == other.m_baseUrl);
    }

private:
    PolishService(Kind kind, QUrl baseUrl) : m_kind(kind), m_baseUrl(std::move(baseUrl)) {}

    Kind m_kind;
    QUrl m_baseUrl;
};

} // namespace olvarin
