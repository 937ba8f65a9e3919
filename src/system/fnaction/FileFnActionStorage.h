#pragma once

#include "FnActionStorage.h"

namespace olvarin {

// Linux desktops give the Fn key no configurable action, so the application
// keeps the setting itself: the live value and the stored preference live in
// "fn-key-setting.json" beside the journal. The helper, its protocol, the
// lock and the restore rules run on it exactly as on a system setting.
class FileFnActionStorage final : public FnActionStorage {
public:
    // The value a missing setting file stands for.
    static constexpr int defaultLiveValue = 1;

    explicit FileFnActionStorage(QString directory);

    // Where the journal of a storage on directory lives.
    static QString journalPathIn(const QString& directory);

    int liveValue() override;
    void setLiveValue(int value) override;
    std::optional<int> readPreference() override;
    void writePreference(std::optional<int> value) override;
    void clearBackup() override;
    QString journalPath() const override { return m_journal; }
    QString settingPath() const { return m_setting; }

private:
    struct Setting {
        std::optional<int> preference;
        int live = defaultLiveValue;
    };
    Setting read() const;
    void write(const Setting& setting);

    QString m_setting;
    QString m_journal;
};

} // namespace olvarin
