#pragma once

#include <QObject>
#include <QQmlEngine>

namespace olvarin::window::home {

// Whether the Home figures have already counted up in this process: false at
// launch, true for good from the first time the figures appear, so the
// count-up and the heatmap's reveal wave run at most once per process.
class HomeIntro : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool played READ played NOTIFY playedChanged)
public:
    // The process's one, which QML sees.
    static HomeIntro& shared();
    HomeIntro() = default;
    static HomeIntro* create(QQmlEngine*, QJSEngine*);

    bool played() const { return m_played; }
    // Marks the intro played; true only for the first call, which is the
    // one that runs the intro.
    Q_INVOKABLE bool begin();

signals:
    void playedChanged();

private:
    bool m_played = false;
};

} // namespace olvarin::window::home
