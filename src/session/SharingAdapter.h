/*
 * Puts the session's ImprovementChannel interface in front of an owned ImprovementSharing. Calls
 * pass straight through, except that capture() turns an empty final text into no value.
 */
#pragma once

#include "SessionServices.h"

#include "voicetests/sharing/ImprovementSharing.h"

#include <memory>

namespace olvarin {

// Improvement sharing as the session offers it finished takes and corrections.
class ImprovementSharingAdapter final : public ImprovementChannel {
public:
    // The pointer must not be null, as the methods dereference it without a check.
    explicit ImprovementSharingAdapter(std::unique_ptr<ImprovementSharing> sharing)
        : m_sharing(std::move(sharing))
    {
    }

    // The reference is valid only as long as this adapter, which owns the object.
    ImprovementSharing& sharing() { return *m_sharing; }

    std::optional<QString> practicePrompt() const override { return m_sharing->practicePrompt(); }
    // A finalText of "" is passed on as nullopt, "hi" as an optional holding "hi".
    void capture(const QString& audio, const std::optional<QUuid>& entry,
                 const std::optional<QString>& prompt, const QString& recognized,
                 const QString& finalText) override
    {
        // An empty delivered text means nothing was delivered.
        m_sharing->capture(audio, entry, prompt, recognized,
                           finalText.isEmpty() ? std::nullopt : std::optional<QString>(finalText));
    }
    void correct(const QUuid& entry, const QString& text) override { m_sharing->correct(entry, text); }

private:
    std::unique_ptr<ImprovementSharing> m_sharing;
};

} // namespace olvarin
