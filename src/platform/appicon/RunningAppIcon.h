#pragma once

#include <QIcon>
#include <QImage>
#include <QObject>

namespace olvarin {

// The icon the running application shows for itself: its windows' icon and
// the tray icon, which follows `icon`. Main thread only.
class RunningAppIcon : public QObject {
    Q_OBJECT
    Q_PROPERTY(QIcon icon READ icon NOTIFY iconChanged)
public:
    using QObject::QObject;

    QIcon icon() const { return m_icon; }
    virtual void setImage(const QImage& image)
    {
        m_icon = QIcon(QPixmap::fromImage(image));
        show(m_icon);
        emit iconChanged();
    }

signals:
    void iconChanged();

protected:
    virtual void show(const QIcon& icon) = 0;

private:
    QIcon m_icon;
};

// Sets the icon of every window of the application, open ones included.
class QtRunningAppIcon final : public RunningAppIcon {
    Q_OBJECT
public:
    using RunningAppIcon::RunningAppIcon;

protected:
    void show(const QIcon& icon) override;
};

class FakeRunningAppIcon final : public RunningAppIcon {
    Q_OBJECT
public:
    using RunningAppIcon::RunningAppIcon;
    int shown() const { return m_shown; }
    QImage lastImage() const { return m_lastImage; }
    void setImage(const QImage& image) override
    {
        m_lastImage = image;
        RunningAppIcon::setImage(image);
    }

protected:
    void show(const QIcon&) override { ++m_shown; }

private:
    int m_shown = 0;
    QImage m_lastImage;
};

} // namespace olvarin
