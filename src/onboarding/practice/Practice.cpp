/*
 * Maps each practice kind to its raw string, sentence, interface texts and icon, and picks the
 * kinds offered for a language. The raw string is the form the kinds take outside C++, so rawValue
 * and practiceFromRaw must stay inverses of each other. The switches have no default case; the
 * empty return after each one is reached just for a value outside the enumerators.
 */
#include "Practice.h"

namespace olvarin::onboarding {

const std::vector<Practice>& allPractices()
{
    // Built on the first call and shared afterwards, so callers may hold the reference. A kind
    // missing here could not be parsed by practiceFromRaw, even if rawValue knows it.
    static const std::vector<Practice> all = {Practice::message, Practice::work, Practice::email,
                                              Practice::list};
    return all;
}

QString rawValue(Practice practice)
{
    switch (practice) {
    case Practice::message:
        return QStringLiteral("message");
    case Practice::work:
        return QStringLiteral("work");
    case Practice::email:
        return QStringLiteral("email");
    case Practice::list:
        return QStringLiteral("list");
    }
    return {};
}

std::optional<Practice> practiceFromRaw(const QString& raw)
{
    // Searching through rawValue keeps the strings in one place. The comparison is exact and
    // case-sensitive: "email" gives Practice::email, while "Email" gives nullopt.
    for (const Practice practice : allPractices()) {
        if (rawValue(practice) == raw)
            return practice;
    }
    return std::nullopt;
}

// The list must never be empty, because PracticeStep takes its front as the starting kind. The
// order also decides where its retreat and advance lead.
std::vector<Practice> practicesFor(AppLanguage language)
{
    if (language == AppLanguage::burmese)
        return {Practice::message, Practice::work, Practice::list};
    return {Practice::message, Practice::email, Practice::list};
}

QString suggestion(Practice practice, AppLanguage language)
{
    const bool burmese = language == AppLanguage::burmese;
    switch (practice) {
    case Practice::message:
        // The filler and the corrected time are deliberate content: "at six. Actually, make it
        // seven" gives the clean-up something to remove, which the message headline then reports.
        // A reworded sentence needs both.
        return burmese
                   ? QStringLiteral(u"အင်း… မနက်ဖြန် ညနေ ၄ နာရီ နောက်ပိုင်းလောက် အားတယ်။ သြော် မေ့လို့ ၅ နာရီ နောက်ပိုင်း")
                   : QStringLiteral(u"Um, I’m running late. I’ll be there at six. Actually, make it seven.");
    case Practice::work:
        // The language is ignored here and for the e-mail, so the result suits the interface only
        // when the kind came from practicesFor.
        return QStringLiteral(u"ဒီ project report ကို Friday မတိုင်ခင် ပြီးအောင် လုပ်ပေးပါ");
    case Practice::email:
        return QStringLiteral(
            u"Hi Ersa, thanks for your help today. I’ll send the file tomorrow morning. Best, Pem");
    case Practice::list:
        return burmese ? QStringLiteral(u"ဈေးမှာ ဝယ်ရမယ့် ပစ္စည်းတွေက ကြက်ဥ၊ ဆန်၊ ဆီ နဲ့ ငါး")
                       : QStringLiteral(u"I need to buy eggs, milk, bread and apples.");
    }
    return {};
}

QString practiceTitle(Practice practice)
{
    switch (practice) {
    case Practice::message:
        return QStringLiteral("Message");
    case Practice::work:
        return QStringLiteral("Work chat");
    case Practice::email:
        return QStringLiteral("Email");
    case Practice::list:
        return QStringLiteral("List");
    }
    return {};
}

QString practicePromise(Practice practice)
{
    switch (practice) {
    case Practice::message:
        return QStringLiteral(u"Say it the way you'd talk, um and all. Olvarin keeps only what you mean.");
    case Practice::work:
        return QStringLiteral(
            u"Talk the way you do at work, Burmese with English mixed in. Both come out spelled right.");
    case Practice::email:
        return QStringLiteral(
            u"Say the whole email in one go. It comes out with the greeting and sign-off in place.");
    case Practice::list:
        return QStringLiteral(u"Just say the things. Each one gets its own line.");
    }
    return {};
}

QString practiceHeadline(Practice practice)
{
    switch (practice) {
    case Practice::message:
        return QStringLiteral("The ums and the change of mind are gone.");
    case Practice::work:
        return QStringLiteral("Burmese and English, both spelled right.");
    case Practice::email:
        return QStringLiteral("Laid out as an email, greeting to sign-off.");
    case Practice::list:
        return QStringLiteral("Each thing got its own line.");
    }
    return {};
}

QString practiceIcon(Practice practice)
{
    switch (practice) {
    case Practice::message:
        return QStringLiteral("speechToText");
    case Practice::work:
        return QStringLiteral("laptop");
    case Practice::email:
        return QStringLiteral("note");
    case Practice::list:
        return QStringLiteral("textCheck");
    }
    return {};
}

} // namespace olvarin::onboarding
