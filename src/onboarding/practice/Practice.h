#pragma once

#include "core/Localization.h"

#include <QString>
#include <optional>
#include <vector>

namespace olvarin::onboarding {

// What the onboarding practice asks the user to dictate: a chat reply, a
// work-chat post, an e-mail or a list. The kind picks the mock scene, the
// sentence to read aloud and the analysis shown afterwards.
enum class Practice { message, work, email, list };

// Every kind in declaration order.
const std::vector<Practice>& allPractices();
QString rawValue(Practice practice);
// Exactly "message", "work", "email" or "list"; anything else gives nullopt.
std::optional<Practice> practiceFromRaw(const QString& raw);

// The kinds offered for the interface language, in display order: Burmese
// users practise a work-chat post, English users an e-mail.
std::vector<Practice> practicesFor(AppLanguage language);
// The sentence to read aloud. The work-chat sentence is always Burmese and
// the e-mail always English: each is only offered in its own language.
QString suggestion(Practice practice, AppLanguage language);

// English interface texts of each kind (shown through tr).
QString practiceTitle(Practice practice);
QString practicePromise(Practice practice);
QString practiceHeadline(Practice practice);
// The Hugeicon name of the kind's tab.
QString practiceIcon(Practice practice);

} // namespace olvarin::onboarding
