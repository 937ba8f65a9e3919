#pragma once

#include "formatting/SmartFormatter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace olvarin::pages {

// The "Polish" section: switching smart formatting on starts the formatter
// (once per switch-on; switching off starts nothing), and Retry starts it
// again after a failure.
class PolishSection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(olvarin::SmartFormatter* formatter READ formatter WRITE setFormatter NOTIFY formatterChanged)
    // The speech engine's runtime folder, handed to the formatter.
    Q_PROPERTY(QString root READ root WRITE setRoot NOTIFY rootChanged)
    // The "Polish unavailable" row shows.
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY stateChanged)
public:
    explicit PolishSection(QObject* parent = nullptr) : QObject(parent) {}

    SmartFormatter* formatter() const { return m_formatter; }
    void setFormatter(SmartFormatter* formatter);
    QString root() const { return m_root; }
    void setRoot(const QString& root);
    bool unavailable() const;

    Q_INVOKABLE void retry();

signals:
    void formatterChanged();
    void rootChanged();
    void stateChanged();

private:
    void start();

    QPointer<SmartFormatter> m_formatter;
    QString m_root;
    bool m_wasEnabled = false;
};

} // namespace olvarin::pages
