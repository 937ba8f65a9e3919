/*
 * Collects the spots whose application is installed and whose icon can be drawn, then types the
 * example line of one spot after another. load() has to come before play(), because the loop ends
 * at once on an empty list. The loop is a coroutine that moves m_active and m_typed; the shown
 * text and the talking state are computed from those two on each read, so they need no update of
 * their own. Each wait takes the token that stop() cancels.
 */
#include "EverywhereTyping.h"

#include "DesktopEntryIcon.h"

#include "design/theme/DesignServices.h"
#include "pageshared/ViewServices.h"

#include "core/Clock.h"
#include "core/Localization.h"
#include "core/Text.h"
#include "platform/applications/InstalledApplications.h"

#include <QVariantMap>

namespace olvarin {

const std::vector<EverywhereTyping::Kind>& EverywhereTyping::kinds()
{
    static const std::vector<Kind> table = {
        {{QStringLiteral("org.telegram.desktop"), QStringLiteral("signal-desktop")},
         QStringLiteral("မနက်ဖြန် ညနေ လေးနာရီမှာ တွေ့ကြမယ်နော်"),
         QStringLiteral("See you tomorrow at four")},
        {{QStringLiteral("thunderbird"), QStringLiteral("org.mozilla.Thunderbird"),
          QStringLiteral("org.gnome.Evolution")},
         QStringLiteral("ပူးတွဲပါ ဖိုင်ကို စစ်ပေးပါခင်ဗျာ"),
         QStringLiteral("Hi Kavo, the slides are attached.")},
        {{QStringLiteral("chromium"), QStringLiteral("google-chrome"), QStringLiteral("firefox-esr"),
          QStringLiteral("firefox")},
         QStringLiteral("ဒီနေ့ ရန်ကုန်မှာ မိုး အရမ်းရွာတယ်"),
         QStringLiteral("So much rain in Yangon today")},
        {{QStringLiteral("libreoffice-writer"), QStringLiteral("org.gnome.TextEditor"),
          QStringLiteral("org.gnome.gedit")},
         QStringLiteral("အစည်းအဝေး မှတ်တမ်း"),
         QStringLiteral("Meeting notes, Monday")},
        {{QStringLiteral("md.obsidian.Obsidian"), QStringLiteral("org.gnome.Notes")},
         QStringLiteral("ကြက်ဥ၊ ဆန်၊ ဆီ နဲ့ ငါး"),
         QStringLiteral("Eggs, milk, bread, apples")},
    };
    return table;
}

// Leaves the clock and the applications null until classBegin(); load() and play() use both
// without a check.
EverywhereTyping::EverywhereTyping(QObject* parent)
    : QObject(parent),
      m_iconFound([](const QString& icon) { return !DesktopEntryIcon::lookUp(icon).isNull(); })
{
}

EverywhereTyping::EverywhereTyping(Clock& clock, const InstalledApplications& applications,
                                   std::function<bool(const QString&)> iconFound, QObject* parent)
    : QObject(parent), m_clock(&clock), m_applications(&applications), m_iconFound(std::move(iconFound))
{
}

// QML calls this before it assigns the properties, so both services are set before a binding or
// handler can reach load() or play().
void EverywhereTyping::classBegin()
{
    const ViewServices& services = ViewServices::of(this);
    m_clock = &requiredService(design::DesignServices::of(this).clock, "a clock");
    m_applications = &requiredService(services.applications, "the installed applications");
}

// The coroutine works on this object's members, so its waits are cancelled before they go.
EverywhereTyping::~EverywhereTyping()
{
    stop();
}

QVariantList EverywhereTyping::spots() const
{
    QVariantList list;
    for (const Spot& spot : m_spots) {
        list.append(QVariantMap{
            {QStringLiteral("id"), spot.id},
            {QStringLiteral("icon"), spot.icon},
            {QStringLiteral("line"), spot.graphemes.join(QString())},
        });
    }
    return list;
}

// Zero when no spot is active, as before load() or when nothing was found; the loop and talking()
// build on that.
qsizetype EverywhereTyping::activeLength() const
{
    if (m_active < 0 || m_active >= int(m_spots.size()))
        return 0;
    return m_spots[size_t(m_active)].graphemes.size();
}

// Cutting by graphemes keeps Burmese vowel signs with their consonant. For an empty line m_typed
// still reaches 1, and mid() then just returns what there is.
QString EverywhereTyping::shownText() const
{
    if (m_active < 0 || m_active >= int(m_spots.size()))
        return {};
    return m_spots[size_t(m_active)].graphemes.mid(0, m_typed).join(QString());
}

// For the 24 graphemes of "See you tomorrow at four" this holds from 0 to 23 and turns false at
// 24, so the pill is quiet during the hold.
bool EverywhereTyping::talking() const
{
    return m_typed < activeLength();
}

// run() reads the flag only when it begins, so a change needs a restart. m_loop also stays set
// after a reduced run has returned, which lets typing start again when the setting is turned off.
void EverywhereTyping::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged();
    // The desktop's answer may come after the loop started.
    if (m_loop)
        play();
}

void EverywhereTyping::setTyped(int typed)
{
    if (typed == m_typed)
        return;
    m_typed = typed;
    emit typedChanged();
}

void EverywhereTyping::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    const bool burmese = Localization::shared() && Localization::shared()->isBurmese();
    for (const Kind& kind : kinds()) {
        for (const QString& candidate : kind.candidates) {
            const auto application = m_applications->find(candidate);
            if (application && (!m_iconFound || m_iconFound(application->icon))) {
                // The id is the position among the spots found, not among the kinds: without a
                // mail application the browser gets 1 instead of 2. Later candidates of the same
                // kind are then skipped.
                m_spots.push_back({int(m_spots.size()), application->icon,
                                   text::graphemes(burmese ? kind.burmese : kind.english)});
                break;
            }
        }
    }
    emit spotsChanged();
    // shownText and talking depend on the spots too, but notify through typedChanged.
    emit typedChanged();
}

// The earlier loop is cancelled first, as two loops would both advance m_typed. run() executes
// inside this call up to its first wait.
void EverywhereTyping::play()
{
    stop();
    m_loop = std::make_unique<CancellationSource>();
    run(m_loop->token());
}

// m_active stays as it is, so a later play() begins again with the line of the same spot.
void EverywhereTyping::stop()
{
    if (m_loop)
        m_loop->cancel();
    m_loop.reset();
}

QCoro::Task<void> EverywhereTyping::run(CancellationToken cancel)
{
    if (m_spots.empty())
        co_return;
    if (m_reduceMotion) {
        // The first line shows whole and nothing moves.
        setTyped(int(activeLength()));
        co_return;
    }
    try {
        for (;;) {
            setTyped(0);
            auto pause = m_clock->sleep(pauseBeforeTyping, cancel);
            co_await pause;
            // An empty line still takes one step.
            const int length = int(std::max<qsizetype>(activeLength(), 1));
            // The first grapheme follows the pause directly, so 24 graphemes need 23 steps: 350 +
            // 23 × 55 + 1300 = 2915 ms for the whole turn.
            setTyped(1);
            while (m_typed < length) {
                auto step = m_clock->sleep(perCharacter, cancel);
                co_await step;
                setTyped(m_typed + 1);
            }
            auto holding = m_clock->sleep(hold, cancel);
            co_await holding;
            // Both fields change before either signal goes out. setTyped(0) here would announce
            // the old line as empty, and signalling m_active first would show the next line with
            // the old count.
            m_typed = 0;
            m_active = (m_active + 1) % int(m_spots.size());
            emit activeChanged();
            emit typedChanged();
        }
    } catch (const CancellationError&) {
    }
}

} // namespace olvarin
