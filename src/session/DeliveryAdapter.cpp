/*
 * Captures the text field that has focus and wraps it in an object a session can hold on to while
 * it records and transcribes. The wrapper later pastes into that field, reads it back and picks
 * out the inserted part, translating results into the session's own outcome type. The region for
 * the inserted text is worked out at capture, before any text is sent.
 */
#include "DeliveryAdapter.h"

namespace olvarin {

namespace {

class CapturedDestination final : public CapturedField {
public:
    // The region is read from the member because the parameter has been moved from by then. This
    // relies on m_destination being declared before m_region.
    CapturedDestination(TextDestination destination, DeliveryPlatform platform)
        : m_destination(std::move(destination)), m_region(m_destination.insertedRegion()),
          m_platform(platform)
    {
    }

    QCoro::Task<DeliveryOutcome> insert(QString text, CancellationToken cancel) override
    {
        const TextDestination::Delivery delivery =
            co_await m_destination.insert(m_platform, std::move(text), cancel);
        switch (delivery) {
        case TextDestination::Delivery::inserted:
            co_return DeliveryOutcome::inserted;
        case TextDestination::Delivery::focusChanged:
            co_return DeliveryOutcome::focusChanged;
        case TextDestination::Delivery::unconfirmed:
            break;
        }
        co_return DeliveryOutcome::unconfirmed;
    }

    bool hasInsertedRegion() const override { return m_region.has_value(); }

    std::optional<QString> insertedText(const QString& fieldText) const override
    {
        return m_region ? m_region->text(fieldText) : std::nullopt;
    }

    QCoro::Task<std::optional<QString>> currentText() override
    {
        // The read makes blocking accessibility calls: away from the main thread.
        const TextDestination destination = m_destination;
        const DeliveryPlatform platform = m_platform;
        std::optional<QString> text;
        co_await m_platform.blockingWork.run([&] { text = destination.currentText(platform); });
        co_return text;
    }

private:
    TextDestination m_destination;
    std::optional<InsertedRegion> m_region;
    DeliveryPlatform m_platform;
};

} // namespace

QCoro::Task<std::shared_ptr<CapturedField>> DesktopTextTargets::captureFocusedField()
{
    std::optional<TextDestination> destination = co_await TextDestination::captureInBackground(m_platform);
    // With no field to capture, the caller gets a null pointer and must test for it.
    if (!destination)
        co_return std::shared_ptr<CapturedField>();
    co_return std::make_shared<CapturedDestination>(std::move(*destination), m_platform);
}

} // namespace olvarin
