#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace olvarin {

// An application installed on this computer, found by its desktop entry id
// (the entry's file name without ".desktop").
struct InstalledApplication {
    QString id;
    // The entry's Icon key: a theme icon name or an absolute file path.
    QString icon;
    bool operator==(const InstalledApplication&) const = default;
};

// Which applications are installed.
class InstalledApplications {
public:
    virtual ~InstalledApplications() = default;
    virtual std::optional<InstalledApplication> find(const QString& id) const = 0;
};

// Desktop entries in the XDG application folders (the user's first, then
// the system's, then the flatpak exports). An entry that is hidden, is not
// an application or has no icon counts as not installed.
class XdgInstalledApplications final : public InstalledApplications {
public:
    // The standard folders of this session.
    XdgInstalledApplications();
    explicit XdgInstalledApplications(QStringList folders) : m_folders(std::move(folders)) {}

    std::optional<InstalledApplication> find(const QString& id) const override;

private:
    QStringList m_folders;
};

// A fixed set of applications, for tests.
class FakeInstalledApplications final : public InstalledApplications {
public:
    std::optional<InstalledApplication> find(const QString& id) const override
    {
        const auto found = installed.find(id);
        return found == installed.end() ? std::nullopt : std::optional(found->second);
    }
    std::map<QString, InstalledApplication> installed;
};

} // namespace olvarin
