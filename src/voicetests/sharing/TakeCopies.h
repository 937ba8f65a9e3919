#pragma once

#include <QFuture>
#include <QHash>
#include <QString>
#include <QThreadPool>
#include <optional>

namespace olvarin {

// The folder of the sharing service's own copies of recordings: private to
// this user (0700, each copy 0600), and emptied at every start so copies never
// outlive a run. Used by one thread.
class TakeCopies {
public:
    // The given folder, or "improve" in the private temporary folder.
    explicit TakeCopies(std::optional<QString> folder);
    // Waits for the copies still being written.
    ~TakeCopies();
    TakeCopies(const TakeCopies&) = delete;
    TakeCopies& operator=(const TakeCopies&) = delete;

    // Keeps the recording under a fresh upper-case UUID + ".wav" and returns
    // that path at once, or nullopt when the folder cannot be made or the
    // recording cannot be opened. The recording may be deleted or moved as
    // soon as this returns, but never changed in place: a recording with a
    // single name on the folder's file system gets a second name here, any
    // other one is copied on a worker thread from the file opened now.
    std::optional<QString> keep(const QString& recording);
    // Whether the copy is whole: at once for a second name, once written for
    // a copy. A copy that could not be written is deleted and reports false.
    QFuture<bool> whole(const QString& copy) const;
    // Deletes a copy on the worker thread, even one still being written; a
    // failure is ignored.
    void discard(const QString& copy);
    // Deletes the folder with everything in it; a failure is ignored.
    void clear() const;

private:
    std::optional<QString> folder() const;
    std::optional<QString> privateFolder() const;

    std::optional<QString> m_folder;
    QThreadPool m_worker;
    // Copies being written, by path.
    QHash<QString, QFuture<bool>> m_writing;
};

} // namespace olvarin
