#pragma once

#include <QString>
#include <optional>

namespace olvarin {

// The folder of the sharing service's own copies of recordings: private to
// this user (0700, each copy 0600), and emptied at every start so copies never
// outlive a run.
class TakeCopies {
public:
    // The given folder, or "improve" in the private temporary folder.
    explicit TakeCopies(std::optional<QString> folder) : m_folder(std::move(folder)) {}

    // Copies the recording under a fresh upper-case UUID + ".wav"; the copy's
    // path, or nullopt when the folder or the copy could not be made.
    std::optional<QString> keep(const QString& recording) const;
    // Deletes a copy; a failure is ignored.
    static void discard(const QString& copy);
    // Deletes the folder with everything in it; a failure is ignored.
    void clear() const;

private:
    std::optional<QString> folder() const;

    std::optional<QString> m_folder;
};

} // namespace olvarin
