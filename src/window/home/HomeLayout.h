#pragma once

#include "pageshared/Permissions.h"
#include "stores/TranscriptHistory.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace olvarin::window::home {

// What the Home page shows for its area and its state: whether it is wide,
// how far the figures have grown, how many recent transcripts fit and how
// wide their card is, and which permissions the hero asks for (only once
// the history holds a transcript; before that the first-run rows ask).
class HomeLayout : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(double viewportWidth READ viewportWidth WRITE setViewportWidth NOTIFY changed)
    Q_PROPERTY(double viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY changed)
    Q_PROPERTY(olvarin::TranscriptHistory* history READ history WRITE setHistory NOTIFY changed)
    Q_PROPERTY(bool wide READ wide NOTIFY changed)
    Q_PROPERTY(double growth READ growth NOTIFY changed)
    Q_PROPERTY(int recentCount READ recentCount NOTIFY changed)
    Q_PROPERTY(double recentWidth READ recentWidth NOTIFY changed)
    // The history is still being read: neither the first-run rows nor the figures yet.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool firstRun READ firstRun NOTIFY changed)
    Q_PROPERTY(bool askAccessibility READ askAccessibility NOTIFY changed)
    Q_PROPERTY(bool askMicrophone READ askMicrophone NOTIFY changed)
public:
    // Made in QML: with the permissions handed to the engine.
    explicit HomeLayout(QObject* parent = nullptr);
    HomeLayout(pages::Permissions* permissions, QObject* parent = nullptr);

    double viewportWidth() const { return m_width; }
    void setViewportWidth(double width);
    double viewportHeight() const { return m_height; }
    void setViewportHeight(double height);
    TranscriptHistory* history() const { return m_history; }
    void setHistory(TranscriptHistory* history);

    bool wide() const;
    double growth() const;
    int recentCount() const;
    double recentWidth() const;
    bool loading() const;
    bool firstRun() const;
    bool askAccessibility() const;
    bool askMicrophone() const;

    void classBegin() override;
    void componentComplete() override {}

signals:
    void changed();

private:
    void follow(pages::Permissions* permissions);
    QPointer<pages::Permissions> m_permissions;
    QPointer<TranscriptHistory> m_history;
    double m_width = 0;
    double m_height = 0;
};

} // namespace olvarin::window::home
