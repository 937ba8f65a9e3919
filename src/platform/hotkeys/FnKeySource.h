#pragma once

#include "KeyEvent.h"

#include <QObject>
#include <functional>

namespace olvarin::platform {

// A system-wide keyboard filter for the Fn key: it sees the key presses and
// modifier changes of the whole session, may delete an event (returning
// false from the filter) where the system allows it, and can only be
// created with the user's permission.
class FnKeySource : public QObject {
    Q_OBJECT
public:
    // Returns true to pass the event on, false to delete it.
    using Filter = std::function<bool(const KeyEvent&)>;

    using QObject::QObject;

    // The user allows this application to watch the keyboard.
    virtual bool permissionGranted() const = 0;

    // Creates the filter (disabled); false when it cannot be had.
    virtual bool create(Filter filter) = 0;
    virtual bool exists() const = 0;
    // The filter still works (its connection to the system is alive).
    virtual bool isValid() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Stops and forgets the filter.
    virtual void invalidate() = 0;
};

} // namespace olvarin::platform
