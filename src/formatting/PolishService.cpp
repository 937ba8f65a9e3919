/*
 * Decides from one configured string whether a polishing backend is used, and builds request URLs
 * below its base. The string is trimmed, parsed by QUrl and then held to stricter rules on its
 * scheme and host, read from the text as written. A string that fails a check yields no URL, which
 * the caller turns into the unconfigured service instead of an error.
 */
#include "formatting/PolishService.h"

#include "formatting/FormattingPolicy.h"

namespace olvarin {

namespace {

// The host exactly as written: QUrl lowers the case of hosts, and the rule
// compares them as written.
QString writtenHost(const QString& url)
{
    const qsizetype authorityStart = url.indexOf(QLatin1String("://"));
    if (authorityStart < 0)
        return {};
    QString authority = url.mid(authorityStart + 3);
    for (const QChar end : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = authority.indexOf(end);
        if (at >= 0)
            authority.truncate(at);
    }
    const qsizetype userInfoEnd = authority.lastIndexOf(QLatin1Char('@'));
    if (userInfoEnd >= 0)
        authority.remove(0, userInfoEnd + 1);
    // An IPv6 literal is full of colons, so it ends at its bracket: "[::1]:80" gives "[::1]".
    if (authority.startsWith(QLatin1Char('[')))
        return authority.left(authority.indexOf(QLatin1Char(']')) + 1);
    const qsizetype portStart = authority.indexOf(QLatin1Char(':'));
    return portStart >= 0 ? authority.left(portStart) : authority;
}

} // namespace

PolishService PolishService::configured()
{
    return fromConfiguredValue(QStringLiteral(OLVARIN_API_BASE_URL));
}

PolishService PolishService::fromConfiguredValue(const QString& value)
{
    if (auto url = validated(value))
        return backend(*url);
    return unconfigured();
}

std::optional<QUrl> PolishService::validated(const QString& value)
{
    const QString candidate = FormattingPolicy::trimmed(value);
    if (candidate.isEmpty())
        return std::nullopt;
    const QUrl url(candidate, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    // appendingPath replaces only the path, so a query in the base would follow into the request
    // URLs.
    if (url.hasQuery())
        return std::nullopt;
    // QUrl lowers the case of the scheme; the rule compares it as written.
    const QString scheme = candidate.left(candidate.indexOf(QLatin1Char(':')));
    if (scheme == QLatin1String("https"))
        return url;
    const QString host = writtenHost(candidate);
    if (scheme == QLatin1String("http") &&
        (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost")))
        return url;
    return std::nullopt;
}

QUrl PolishService::appendingPath(const QUrl& base, const QString& path)
{
    QUrl url = base;
    QString basePath = url.path();
    // "/api" and "/api/" both give "/api/v1/polish" for "v1/polish"; a path with a leading slash
    // would produce two.
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    url.setPath(basePath + path);
    return url;
}

} // namespace olvarin
