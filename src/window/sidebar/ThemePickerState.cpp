/*
 * Keeps the picker's selection, its open state and the frames of its options. pick() toggles the
 * list for the current option; for another it closes the list and emits chosen() with that
 * option's centre, while the selection itself moves only through setSelection(). The
 * selection-moved flag tells the two kinds of change apart: a new selection sets it, opening or
 * closing clears it.
 */
#include "ThemePickerState.h"

#include "core/Localization.h"

#include <QVariantMap>

namespace olvarin::window {

// The order matters: the first option stands in for an unknown selection, and stepped() walks the
// list as written.
const QList<ThemePickerState::Option>& ThemePickerState::options()
{
    static const QList<Option> all{
        {QStringLiteral("system"), QStringLiteral("computerPhoneSync"), QStringLiteral("System")},
        {QStringLiteral("light"), QStringLiteral("sun"), QStringLiteral("Light")},
        {QStringLiteral("dark"), QStringLiteral("moon"), QStringLiteral("Night")},
    };
    return all;
}

namespace {
int indexOf(const QString& id)
{
    const auto& all = ThemePickerState::options();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].id == id)
            return i;
    }
    return -1;
}
} // namespace

void ThemePickerState::setSelection(const QString& selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    // Set before changed() goes out, so that its handlers already know which kind of change it is.
    setSelectionMoved(true);
    emit changed();
}

void ThemePickerState::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    setSelectionMoved(false);
    emit changed();
}

QString ThemePickerState::current() const
{
    const int index = indexOf(m_selection);
    return options()[index < 0 ? 0 : index].id;
}

QString ThemePickerState::currentLabel() const
{
    return options()[std::max(indexOf(m_selection), 0)].label;
}

QStringList ThemePickerState::shownIds() const
{
    const QString now = current();
    if (!m_open)
        return {now};
    QStringList ids;
    for (const Option& option : options()) {
        if (option.id != now)
            ids << option.id;
    }
    // The current option goes last: with "light" selected, an open picker lists system, dark,
    // light.
    ids << now;
    return ids;
}

void ThemePickerState::setSelectionMoved(bool moved)
{
    if (moved == m_selectionMoved)
        return;
    m_selectionMoved = moved;
    emit selectionMovedChanged();
}

QVariantList ThemePickerState::all()
{
    QVariantList list;
    for (const Option& option : options()) {
        list << QVariantMap{{QStringLiteral("id"), option.id},
                            {QStringLiteral("icon"), option.icon},
                            {QStringLiteral("label"), option.label}};
    }
    return list;
}

QString ThemePickerState::tooltip(const QString& id) const
{
    const int index = indexOf(id);
    if (index < 0)
        return {};
    const QString label = olvarin::tr(options()[index].label);
    return id == current() && !m_open ? olvarin::tr(QStringLiteral("Theme")) + QStringLiteral(": ") + label
                                      : label;
}

QString ThemePickerState::stepped(int step) const
{
    // An unknown selection counts as the first option.
    const int count = int(options().size());
    const int index = std::max(indexOf(m_selection), 0);
    // The remainder of a negative number is negative or zero in C++, hence the added count: from
    // system at 0, a step of -1 gives -1, then 2, which is dark.
    return options()[((index + step) % count + count) % count].id;
}

void ThemePickerState::setFrame(const QString& id, const QRectF& frame)
{
    m_frames.insert(id, frame);
}

QPointF ThemePickerState::center(const QString& id) const
{
    // An id without a stored frame gives an empty rectangle and so the point (0, 0).
    return m_frames.value(id).center();
}

void ThemePickerState::pick(const QString& id)
{
    if (id == current()) {
        setOpen(!m_open);
        return;
    }
    // Taken before closing, because setOpen() can emit changed() and a handler may store new
    // frames.
    const QPointF point = center(id);
    setOpen(false);
    emit chosen(id, point);
}

} // namespace olvarin::window
