#include "LineBreaks.h"

#include "Text.h"

#include <QtCore/private/qunicodetools_p.h>
#include <atomic>
#include <dlfcn.h>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

namespace olvarin::text {

namespace {

std::atomic<bool> displayBreakingOn{false};

// One line break iterator per thread, cloned from a shared one: making an
// iterator reads ICU's rules, cloning it does not.
icu::BreakIterator* lineIterator()
{
    static const std::unique_ptr<icu::BreakIterator> prototype = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createLineInstance(icu::Locale("my"), status));
        if (U_FAILURE(status))
            qFatal("ICU has no line break rules: %s", u_errorName(status));
        return it;
    }();
    thread_local const std::unique_ptr<icu::BreakIterator> iterator(prototype->clone());
    return iterator.get();
}

// Runs `use(iterator)` with this thread's iterator set on the text (not
// copied), and afterwards leaves the iterator pointing at no text.
template <typename Use> void withIterator(QStringView text, Use&& use)
{
    icu::BreakIterator* it = lineIterator();
    UErrorCode status = U_ZERO_ERROR;
    UText* source = utext_openUChars(nullptr, reinterpret_cast<const UChar*>(text.utf16()),
                                     int64_t(text.size()), &status);
    it->setText(source, status);
    utext_close(source);
    if (U_SUCCESS(status))
        use(*it);
    static const UChar nothing = 0;
    UErrorCode detach = U_ZERO_ERROR;
    UText* empty = utext_openUChars(nullptr, &nothing, 0, &detach);
    it->setText(empty, detach);
    utext_close(empty);
}

// Calls `visit(offset)` for every ICU break of the text, in order.
template <typename Visit> void forEachBreak(QStringView text, Visit&& visit)
{
    if (text.isEmpty())
        return;
    withIterator(text, [&](icu::BreakIterator& it) {
        for (int32_t at = it.next(); at != icu::BreakIterator::DONE; at = it.next())
            visit(qsizetype(at));
    });
}

} // namespace

std::vector<qsizetype> lineBreaks(QStringView text)
{
    std::vector<qsizetype> breaks;
    forEachBreak(text, [&](qsizetype at) { breaks.push_back(at); });
    return breaks;
}

bool isLineBreak(QStringView text, qsizetype offset)
{
    if (offset <= 0 || offset >= text.size())
        return true;
    bool found = false;
    withIterator(text, [&](icu::BreakIterator& it) { found = it.isBoundary(int32_t(offset)); });
    return found;
}

void setDisplayLineBreaking(bool on)
{
    displayBreakingOn.store(on, std::memory_order_relaxed);
}

bool displayLineBreaking()
{
    return displayBreakingOn.load(std::memory_order_relaxed);
}

} // namespace olvarin::text

// Qt computes the break opportunities of every text it lays out in this one
// function of QtCore (QTextEngine calls it from QtGui). Defining it here puts
// this definition ahead of QtCore's for the whole process: it lets Qt compute
// everything as before, then replaces the line break opportunities of a text
// that holds Myanmar by ICU's. Only where lines may wrap changes; the text,
// its cursor positions and its words stay as Qt found them.
namespace QUnicodeTools {

__attribute__((visibility("default"))) void initCharAttributes(QStringView str, const ScriptItem* items,
                                                               qsizetype numItems,
                                                               QCharAttributes* attributes,
                                                               CharAttributeOptions options)
{
    using Function =
        void (*)(QStringView, const ScriptItem*, qsizetype, QCharAttributes*, CharAttributeOptions);
    static const auto qtOwn = reinterpret_cast<Function>(
        dlvsym(RTLD_NEXT,
               "_ZN13QUnicodeTools18initCharAttributesE11QStringViewPKNS_10ScriptItemExP15QCharAttributes6"
               "QFlagsINS_19CharAttributeOptionEE",
               "Qt_6"));
    if (!qtOwn)
        qFatal("QtCore's text boundary function was not found");
    qtOwn(str, items, numItems, attributes, options);

    if (!(options & LineBreaks) || !olvarin::text::displayLineBreaking() ||
        !olvarin::text::containsMyanmar(str))
        return;
    const qsizetype length = str.size();
    for (qsizetype i = 1; i < length; ++i)
        attributes[i].lineBreak = attributes[i].mandatoryBreak;
    olvarin::text::forEachBreak(str, [&](qsizetype at) {
        if (at < length)
            attributes[at].lineBreak = true;
    });
}

} // namespace QUnicodeTools
