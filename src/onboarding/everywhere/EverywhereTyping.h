#pragma once

#include "core/Cancellation.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace olvarin {

class Clock;
class InstalledApplications;

// What the works-everywhere strip shows: one spot per kind of application
// that has an installed candidate, and an example line for the active spot
// typed out grapheme by grapheme, then the next spot, in an endless loop.
class EverywhereTyping : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Each spot: {"id": position, "icon": the entry's Icon key, "line": text}.
    Q_PROPERTY(QVariantList spots READ spots NOTIFY spotsChanged)
    Q_PROPERTY(int active READ active NOTIFY activeChanged)
    Q_PROPERTY(int typed READ typed NOTIFY typedChanged)
    // The first `typed` graphemes of the active line.
    Q_PROPERTY(QString shownText READ shownText NOTIFY typedChanged)
    // The pill talks while the active line is incomplete.
    Q_PROPERTY(bool talking READ talking NOTIFY typedChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
public:
    struct Kind {
        QStringList candidates;
        QString burmese;
        QString english;
    };
    struct Spot {
        int id;
        QString icon;
        QStringList graphemes;
    };

    static constexpr std::chrono::milliseconds pauseBeforeTyping{350};
    static constexpr std::chrono::milliseconds perCharacter{55};
    static constexpr std::chrono::milliseconds hold{1300};

    // Chat, mail, browser, documents and notes, each with its candidate
    // desktop entry ids in order of preference.
    static const std::vector<Kind>& kinds();

    // Made in QML: works with the clock and applications handed to the engine.
    explicit EverywhereTyping(QObject* parent = nullptr);
    // iconFound: whether an entry's icon can be drawn; an application
    // without one leaves no empty column (by default every icon counts).
    EverywhereTyping(Clock& clock, const InstalledApplications& applications,
                     std::function<bool(const QString&)> iconFound = {}, QObject* parent = nullptr);
    ~EverywhereTyping() override;

    const std::vector<Spot>& spotList() const { return m_spots; }
    QVariantList spots() const;
    int active() const { return m_active; }
    int typed() const { return m_typed; }
    QString shownText() const;
    bool talking() const;
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);

    // Finds the spots once, in the interface language of this moment.
    Q_INVOKABLE void load();
    // Starts the typing loop afresh; it runs until stop() or destruction.
    Q_INVOKABLE void play();
    Q_INVOKABLE void stop();

    void classBegin() override;
    void componentComplete() override {}

signals:
    void spotsChanged();
    void activeChanged();
    void typedChanged();
    void reduceMotionChanged();

private:
    QCoro::Task<void> run(CancellationToken cancel);
    qsizetype activeLength() const;
    void setTyped(int typed);

    Clock* m_clock = nullptr;
    const InstalledApplications* m_applications = nullptr;
    std::function<bool(const QString&)> m_iconFound;
    std::vector<Spot> m_spots;
    bool m_loaded = false;
    int m_active = 0;
    int m_typed = 0;
    bool m_reduceMotion = false;
    std::unique_ptr<CancellationSource> m_loop;
};

} // namespace olvarin
