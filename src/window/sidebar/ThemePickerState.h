#pragma once

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace olvarin::window {

// The theme picker's options and rules: which options show, their tooltips,
// the accessibility steps, and the centre of each option button in the
// window content's coordinates, from which the appearance reveal starts.
class ThemePickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The current "appearance" value; anything unknown reads as "system".
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY changed)
    Q_PROPERTY(bool open READ open WRITE setOpen NOTIFY changed)
    Q_PROPERTY(QString current READ current NOTIFY changed)
    // English.
    Q_PROPERTY(QString currentLabel READ currentLabel NOTIFY changed)
    // Every option in table order, each a map with "id", "icon" and "label"
    // (English).
    Q_PROPERTY(QVariantList all READ all CONSTANT)
    // The ids shown, in order: while open the other two and then the current
    // one, while closed the current one alone.
    Q_PROPERTY(QStringList shownIds READ shownIds NOTIFY changed)
    // Whether the last change came from the selection (moved with the appear
    // spring) rather than from opening or closing (the hover spring). Set
    // before the change is announced, so movements read the right timing.
    Q_PROPERTY(bool selectionMoved READ selectionMoved NOTIFY selectionMovedChanged)
public:
    struct Option {
        QString id;
        QString icon;
        QString label;
    };
    static const QList<Option>& options();

    using QObject::QObject;

    QString selection() const { return m_selection; }
    void setSelection(const QString& selection);
    bool open() const { return m_open; }
    void setOpen(bool open);
    QString current() const;
    QString currentLabel() const;
    static QVariantList all();
    QStringList shownIds() const;
    bool selectionMoved() const { return m_selectionMoved; }

    // In the interface language: the label, or "Theme: " and the label for
    // the current option of a closed picker.
    Q_INVOKABLE QString tooltip(const QString& id) const;
    // The option after (step 1) or before (step -1) the current one, around.
    Q_INVOKABLE QString stepped(int step) const;
    Q_INVOKABLE void setFrame(const QString& id, const QRectF& frame);
    // The centre of an option's last known frame; (0, 0) when it has none.
    Q_INVOKABLE QPointF center(const QString& id) const;
    // A click on an option: the current one toggles the picker open and
    // closed; another closes it and is chosen from its centre.
    Q_INVOKABLE void pick(const QString& id);

signals:
    void changed();
    void selectionMovedChanged();
    void chosen(const QString& id, QPointF point);

private:
    void setSelectionMoved(bool moved);

    QString m_selection = QStringLiteral("system");
    bool m_open = false;
    bool m_selectionMoved = false;
    QHash<QString, QRectF> m_frames;
};

} // namespace olvarin::window
