import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Olvarin.Design
import Olvarin.Session
import Olvarin.PageShared
import Olvarin.Pages

// The Settings page: a scrolling column of setting cards for the shortcut,
// Polish, sharing, appearance, start at login, the application icon, the
// permissions and what lives on this computer.
Item {
    id: page
    objectName: "settingsView"

    required property Dictation model
    required property GlobalShortcut shortcut
    required property LocalEngine engine
    // The appearance chooser: (value, point in the window's content) => void.
    required property var chooseAppearance

    readonly property SettingsPage settings: SettingsPage {
        model: page.model
        engine: page.engine
    }
    readonly property ShortcutSettings shortcutRows: ShortcutSettings {
        service: page.shortcut
    }
    readonly property real column: Math.min(1120, width)

    Component.onCompleted: Permissions.refresh()
    // A running capture never outlives the page; a page that finishes
    // leaving after Settings was chosen again leaves the new one's capture.
    Component.onDestruction: {
        if (!page.model || page.model.page !== Dictation.Page.settings)
            shortcutRows.cancelCapture()
    }

    Flickable {
        id: scroller
        objectName: "settingsScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: sections.implicitHeight + 46 + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // Tab brings a control below the fold into view.
        FocusInView {
            view: scroller
        }

        ScrollBar.vertical: ScrollBar {
            policy: SystemPrefs.legacyScrollBars ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: sections
            x: (scroller.width - page.column) / 2 + 36
            y: 46
            width: Math.max(0, page.column - 72)
            spacing: 22

            PageTitle {
                title: "Settings"
                Layout.fillWidth: true
            }

            Notice {
                objectName: "saveNotice"
                visible: page.settings.saveError !== ""
                Layout.fillWidth: true
                text: page.settings.saveError
                icon: "alertCircle"
                tint: OlvarinTheme.recording
                trailing: PillButton {
                    objectName: "saveRetry"
                    title: "Retry"
                    kind: PillButton.Soft
                    size: PillButton.Small
                    fill: false
                    onClicked: page.settings.retrySave()
                }
            }

            SettingsGroup {
                objectName: "shortcutGroup"
                title: "Shortcut"
                Layout.fillWidth: true

                SettingRow {
                    objectName: "dictateRow"
                    icon: "keyboard"
                    title: "Dictate"
                    caption: page.shortcutRows.caption

                    PillButton {
                        objectName: "shortcutReset"
                        title: "Reset to Ctrl+Alt+Space"
                        kind: PillButton.Ghost
                        size: PillButton.Small
                        fill: false
                        visible: scale > 0.001
                        scale: page.shortcutRows.resetShown ? 1 : 0.00001
                        opacity: page.shortcutRows.resetShown ? 1 : 0
                        enabled: !page.settings.busy
                        onClicked: page.shortcutRows.reset()

                        Behavior on scale {
                            NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                        }
                        Behavior on opacity {
                            NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                        }
                    }
                    PillButton {
                        id: keyButton
                        objectName: "shortcutKey"
                        kind: PillButton.Soft
                        size: PillButton.Regular
                        fill: false
                        enabled: !page.settings.busy
                        readonly property bool capturing: page.shortcut.capturing
                        title: capturing ? "Press keys" : page.shortcut.shortcut.label
                        Accessible.name: qsTr("Dictation shortcut")
                        Accessible.description: capturing ? qsTr("Recording shortcut") : page.shortcut.shortcut.label
                        HoverTip {
                            text: qsTr("Change shortcut")
                            shown: keyButton.hovered
                        }
                        onClicked: page.shortcutRows.toggleCapture()

                        // The label swaps when capture starts or ends: the old one
                        // shrinks away while fading, the new one grows into place
                        // (only fades under reduced motion), and the button's width
                        // follows with the appear spring.
                        contentItem: Item {
                            readonly property real shrunk: Motion.reduceMotion ? 1 : 0.8
                            implicitWidth: Math.max(44, keyButton.capturing ? captureLabel.implicitWidth
                                                                            : idleLabel.implicitWidth)
                            implicitHeight: Math.max(idleLabel.implicitHeight, captureLabel.implicitHeight)

                            Behavior on implicitWidth {
                                NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                            }

                            Text {
                                id: idleLabel
                                objectName: "shortcutKeyLabel"
                                anchors.centerIn: parent
                                text: page.shortcut.shortcut.label
                                textFormat: Text.PlainText
                                color: keyButton.inkColor
                                font: keyButton.font
                                visible: opacity > 0
                                opacity: keyButton.capturing ? 0 : 1
                                scale: keyButton.capturing ? parent.shrunk : 1
                                Behavior on opacity {
                                    NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                                }
                                Behavior on scale {
                                    NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                                }
                            }
                            RowLayout {
                                id: captureLabel
                                objectName: "shortcutCaptureLabel"
                                anchors.centerIn: parent
                                spacing: 7
                                visible: keyButton.capturing || opacity > 0
                                opacity: keyButton.capturing ? 1 : 0
                                scale: keyButton.capturing ? 1 : parent.shrunk
                                Behavior on opacity {
                                    NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                                }
                                Behavior on scale {
                                    NumberAnimation { duration: Motion.appear.duration; easing: Motion.appear.easing }
                                }

                                StatusDot {
                                    objectName: "shortcutCaptureDot"
                                    color: OlvarinTheme.accent
                                    pulsing: true
                                }
                                Text {
                                    text: qsTr("Press keys")
                                    textFormat: Text.PlainText
                                    color: keyButton.inkColor
                                    font: keyButton.font
                                }
                            }
                        }
                    }

                    // The recorder lives exactly as long as the capture.
                    Loader {
                        active: page.shortcut.capturing
                        Layout.preferredWidth: 0
                        Layout.preferredHeight: 0
                        sourceComponent: ShortcutCapture {
                            service: page.shortcut
                            onKey: event => page.shortcutRows.handleKey(event)
                            onCancel: page.shortcutRows.cancelCapture()
                        }
                    }
                }
                RowDivider {
                    inset: 68
                    Layout.fillWidth: true
                    visible: page.shortcutRows.message !== ""
                }
                SettingMessage {
                    objectName: "shortcutMessage"
                    visible: page.shortcutRows.message !== ""
                    text: page.shortcutRows.message
                }
                RowDivider {
                    inset: 68
                    Layout.fillWidth: true
                    visible: page.shortcutRows.fnRow !== ShortcutSettings.FnRow.none
                }
                SettingRow {
                    objectName: "fnAccessibilityRow"
                    visible: page.shortcutRows.fnRow === ShortcutSettings.FnRow.needsAccessibility
                    icon: "accessibility"
                    title: "Fn needs Accessibility"
                    caption: "Without it, Fn only works inside Olvarin"

                    PermissionControl {
                        granted: false
                        action: () => page.model.openAccessibilitySettings()
                    }
                }
                SettingMessage {
                    objectName: "fnErrorMessage"
                    visible: page.shortcutRows.fnRow === ShortcutSettings.FnRow.error
                    text: page.shortcut.fnError
                }
            }

            SettingsGroup {
                objectName: "polishGroup"
                title: "Polish"
                Layout.fillWidth: true
                visible: page.settings.formatter !== null

                PolishSection {
                    id: polish
                    formatter: page.settings.formatter
                    root: page.settings.engineRoot
                }
                SettingRow {
                    icon: "quill"
                    title: "Polish dictation"
                    caption: "Fixes grammar, fillers, and punctuation"

                    SettingSwitch {
                        objectName: "polishSwitch"
                        label: "Polish dictation"
                        on: page.settings.formatter ? page.settings.formatter.enabled : false
                        enabled: !page.settings.polishBusy
                        onSwitched: value => page.settings.formatter.enabled = value
                    }
                }
                // Comes and goes with a fade while the group's height follows
                // the formatter's state.
                Item {
                    id: unavailableSlot
                    objectName: "polishUnavailableSlot"
                    property real progress: polish.unavailable ? 1 : 0
                    Layout.fillWidth: true
                    visible: progress > 0
                    implicitHeight: Math.max(0, progress) * unavailableRows.implicitHeight
                    clip: progress < 1

                    Behavior on progress {
                        NumberAnimation { duration: Motion.content.duration; easing: Motion.content.easing }
                    }

                    ColumnLayout {
                        id: unavailableRows
                        width: parent.width
                        spacing: 0
                        opacity: Math.min(1, unavailableSlot.progress)

                        RowDivider {
                            inset: 68
                            Layout.fillWidth: true
                        }
                        SettingRow {
                            objectName: "polishUnavailableRow"
                            Layout.fillWidth: true
                            icon: "cloud"
                            title: "Polish unavailable"
                            caption: page.settings.formatter ? page.settings.formatter.message : ""

                            PillButton {
                                objectName: "polishRetry"
                                title: "Retry"
                                iconName: "refresh"
                                iconSize: 14
                                kind: PillButton.Soft
                                size: PillButton.Small
                                fill: false
                                enabled: !page.settings.polishBusy
                                onClicked: polish.retry()
                            }
                        }
                    }
                }
            }

            SettingsGroup {
                objectName: "improvementGroup"
                title: "Help improve Olvarin"
                Layout.fillWidth: true
                visible: page.settings.sharingAvailable

                ImprovementSection {
                    id: improvement
                    sharing: page.settings.sharing
                }
                SettingRow {
                    icon: "wave"
                    title: "Share recordings"
                    caption: "Audio and text of your dictations, to improve recognition"

                    SettingSwitch {
                        objectName: "sharingSwitch"
                        label: "Share recordings"
                        on: page.settings.sharing ? page.settings.sharing.enabled : false
                        onSwitched: value => improvement.setShared(value)
                    }
                }
                RowDivider {
                    inset: 68
                    Layout.fillWidth: true
                }
                SettingRow {
                    objectName: "deleteSharedRow"
                    icon: "trash"
                    title: "Delete shared recordings"
                    caption: improvement.confirming
                             ? "Delete everything this computer has shared? This can’t be undone."
                             : improvement.deleteNote !== "" ? improvement.deleteNote
                                                             : "Removes everything this computer has shared"

                    PillButton {
                        objectName: "deleteSharedCancel"
                        visible: improvement.confirming
                        title: "Cancel"
                        kind: PillButton.Ghost
                        size: PillButton.Small
                        fill: false
                        onClicked: improvement.cancelDelete()
                    }
                    PillButton {
                        objectName: "deleteShared"
                        title: "Delete"
                        iconName: "trash"
                        iconSize: 14
                        kind: improvement.confirming ? PillButton.Primary : PillButton.Soft
                        size: PillButton.Small
                        fill: false
                        enabled: page.settings.sharing ? !page.settings.sharing.deleting : false
                        onClicked: improvement.confirming ? improvement.confirmDelete() : improvement.askToDelete()
                    }
                }
            }

            SettingsGroup {
                objectName: "appearanceGroup"
                title: "Appearance"
                Layout.fillWidth: true

                SettingRow {
                    icon: "moon"
                    title: "Theme"

                    SegmentedPill {
                        objectName: "themePill"
                        selection: page.settings.appearance
                        options: [
                            { value: "system", title: "System" },
                            { value: "light", title: "Light" },
                            { value: "dark", title: "Night" }
                        ]
                        icons: ({ system: "computerPhoneSync", light: "sun", dark: "moon" })
                        choose: page.chooseAppearance || null
                        Accessible.role: Accessible.Grouping
                        Accessible.name: qsTr("Theme")
                    }
                }
                RowDivider {
                    inset: 68
                    Layout.fillWidth: true
                }
                SettingRow {
                    icon: "language"
                    title: "Language"
                    caption: "Words in Olvarin"

                    SegmentedPill {
                        objectName: "languagePill"
                        selection: Localization.language
                        options: [
                            { value: "en", title: "English" },
                            { value: "my", title: "မြန်မာ" }
                        ]
                        onPicked: value => Localization.language = value
                        Accessible.role: Accessible.Grouping
                        Accessible.name: qsTr("Language")
                    }
                }
                RowDivider {
                    inset: 68
                    Layout.fillWidth: true
                }
                SettingRow {
                    icon: "voice"
                    title: "Sounds"
                    caption: "A soft tone when dictation opens and closes"

                    SettingSwitch {
                        objectName: "soundsSwitch"
                        label: "Sounds"
                        on: page.settings.pillSounds
                        onSwitched: value => page.settings.pillSounds = value
                    }
                }
            }

            SettingsGroup {
                objectName: "startupGroup"
                title: "Startup"
                Layout.fillWidth: true

                SettingRow {
                    icon: "laptop"
                    title: "Open at login"
                    caption: page.settings.loginCaption

                    SettingSwitch {
                        objectName: "loginSwitch"
                        label: "Open at login"
                        on: page.settings.loginItem ? page.settings.loginItem.enabled : false
                        onSwitched: value => page.settings.setLoginEnabled(value)
                    }
                }
                SettingMessage {
                    objectName: "loginMessage"
                    visible: text !== ""
                    text: page.settings.loginItem ? page.settings.loginItem.error : ""
                }
            }

            SettingsGroup {
                objectName: "appIconGroup"
                title: "App icon"
                Layout.fillWidth: true

                DockIconPicker {
                    selection: page.settings.dockIcon
                    source: raw => page.settings.dockIconSource(raw)
                    onPicked: value => page.settings.dockIcon = value
                }
            }

            SettingsGroup {
                objectName: "permissionsGroup"
                title: "Permissions"
                Layout.fillWidth: true

                SettingRow {
                    icon: "mic"
                    title: "Microphone"
                    caption: "Needed to hear you"

                    PermissionControl {
                        granted: Permissions.microphone
                        action: () => page.model.openMicrophoneSettings()
                    }
                }
                RowDivider {
                    inset: 68
                    Layout.fillWidth: true
                }
                SettingRow {
                    objectName: "accessibilityRow"
                    icon: "accessibility"
                    title: "Accessibility"
                    // Browsers join the desktop's accessibility only when they
                    // start; the others follow it at once.
                    caption: Permissions.accessibility
                             ? "Lets Olvarin type into other apps. Restart web browsers and apps built on them that were already open."
                             : "Lets Olvarin type into other apps"

                    PermissionControl {
                        granted: Permissions.accessibility
                        action: () => page.model.openAccessibilitySettings()
                    }
                }
            }

            SettingsGroup {
                objectName: "localGroup"
                title: "On this computer"
                Layout.fillWidth: true

                SettingRow {
                    objectName: "engineRow"
                    icon: "chip"
                    title: "Speech engine"
                    caption: page.settings.engineCaption

                    Spinner {
                        objectName: "engineSpinner"
                        visible: page.settings.engineLine === SettingsPage.EngineLine.starting
                        size: 16
                        color: OlvarinTheme.secondary
                    }
                    StatusDot {
                        objectName: "engineReady"
                        visible: page.settings.engineLine === SettingsPage.EngineLine.ready
                        color: OlvarinTheme.positive
                        pulsing: false
                    }
                    IconButton {
                        objectName: "engineRestart"
                        size: 32
                        iconName: "refresh"
                        iconSize: 18
                        iconWeight: 1.5
                        label: "Restart engine"
                        enabled: !page.settings.busy && page.settings.engineLine !== SettingsPage.EngineLine.starting
                        tip: text
                        onClicked: page.model.retryEngine()
                    }
                }
                RowDivider {
                    inset: 68
                    Layout.fillWidth: true
                }
                SettingRow {
                    icon: "folder"
                    title: "History"
                    caption: "Text only, saved on this computer"

                    PillButton {
                        objectName: "historyShow"
                        title: "Show"
                        iconName: "external"
                        iconSize: 14
                        kind: PillButton.Soft
                        size: PillButton.Small
                        fill: false
                        enabled: page.settings.historyFileExists
                        onClicked: page.settings.revealHistory()
                    }
                }
            }
        }
    }
}
