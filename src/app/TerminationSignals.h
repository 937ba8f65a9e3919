#pragma once

#include <QObject>

class QSocketNotifier;

namespace olvarin {

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a kill, Control-C in a
// terminal) into a normal quit of the event loop, so that termination runs
// the same clean-up as quitting from the menu.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested(int signalNumber);

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace olvarin
