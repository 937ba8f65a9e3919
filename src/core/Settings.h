#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace olvarin {

class SettingsWriter;

// The user's settings under fixed keys. Values keep their types on disk
// (a JSON file behind QSettings), so "a Boolean false", "absent" and
// "not a Boolean" stay distinguishable. One instance per process, handed to
// the services that need it. A file that cannot be read as settings is never
// written over: it is moved aside as "settings.unreadable.json" (kept) and
// the defaults apply. The file is private (0600), its folder too (0700).
// Values are read from memory; every change is written to the file on a
// worker thread (the newest state wins), so no change waits for the disk.
class Settings : public QObject {
    Q_OBJECT
    // saveFailedMessage while the latest change could not be written; empty
    // once a write succeeds.
    Q_PROPERTY(QString writeError READ writeError NOTIFY writeErrorChanged)
public:
    static const QString saveFailedMessage;

    // $XDG_CONFIG_HOME/Olvarin/settings.json.
    static QString defaultFilePath();

    // The default store, at defaultFilePath().
    explicit Settings(QObject* parent = nullptr);
    // A store at an explicit path (tests).
    explicit Settings(const QString& path, QObject* parent = nullptr);
    ~Settings() override;

    bool contains(const QString& key) const;
    // Invalid QVariant when absent.
    QVariant value(const QString& key) const;

    // The value when it is a Boolean; nullopt when absent or of another type.
    std::optional<bool> boolean(const QString& key) const;
    // The value when it is a whole number (a Boolean is not one).
    std::optional<qint64> integer(const QString& key) const;
    std::optional<double> number(const QString& key) const;
    std::optional<QString> string(const QString& key) const;

    // The stored Boolean, or fallback when absent or not a Boolean.
    bool boolOr(const QString& key, bool fallback) const { return boolean(key).value_or(fallback); }

    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Returns once every change is written to the file or has failed.
    void sync();

    const QString& writeError() const { return m_writeError; }
    // Writes every value again (after a failed write).
    Q_INVOKABLE void retryWrite();

signals:
    void valueChanged(const QString& key);
    // A change could not be written; it stays in memory, and the next
    // change writes it again.
    void writeFailed(const QString& reason);
    void writeErrorChanged();

private:
    void store();
    void setWriteError(const QString& error);

    QVariantMap m_values;
    // None for a file that must never be written.
    std::unique_ptr<SettingsWriter> m_writer;
    QString m_writeError;
};

} // namespace olvarin
