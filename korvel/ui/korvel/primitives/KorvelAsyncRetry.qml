import QtQuick
import QtQuick.Templates as T
import Korvel

// The view of a value that loads over the network. The owner binds the value's `state` (its
// asyncState: loading, data present, error and whether the error is transient — false only for a
// back-end answer below 500) and gives `content`, the view of the data. It shows the loading
// face only on the first load, keeps showing the data or the error during a reload, and shows
// `reconnectingText` with "RETRY NOW" on an error. `retry` is emitted on that tap, and by itself
// `retryAfter` milliseconds after a transient error.
Item {
    id: root

    property asyncState state
    property bool loading: state.loading
    property bool hasData: state.hasData
    property bool hasError: state.hasError
    property bool errorTransient: state.errorTransient
    property int retryAfter: 3000
    property string loadingText: "Loading…"
    property string reconnectingText: "Reconnecting…"
    property Component content

    signal retry()

    implicitWidth: face.implicitWidth
    implicitHeight: face.implicitHeight

    AsyncRetryController {
        id: controller
        loading: root.loading
        hasData: root.hasData
        hasError: root.hasError
        errorTransient: root.errorTransient
        retryAfter: root.retryAfter
        onRetry: root.retry()
    }

    Loader {
        id: face
        anchors.fill: parent
        sourceComponent: controller.face === AsyncRetryController.Data ? root.content : reconnecting
    }

    Component {
        id: reconnecting

        Reconnecting {
            text: controller.face === AsyncRetryController.Error ? root.reconnectingText : root.loadingText
            showRetry: controller.face === AsyncRetryController.Error
            onRetry: root.retry()
        }
    }

    component Reconnecting: Item {
        id: reconnectingFace

        property string text
        property bool showRetry: false

        signal retry()

        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight

        Column {
            id: column
            anchors.centerIn: parent
            spacing: KorvelSizes.spaceMd

            KorvelSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
                running: reconnectingFace.visible
            }

            KorvelLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: reconnectingFace.text
                mono: true
                size: KorvelSizes.textMeta
                letter: 0.1
                color: KorvelTheme.tokens.inkMuted
            }

            T.AbstractButton {
                id: retryButton
                anchors.horizontalCenter: parent.horizontalCenter
                visible: reconnectingFace.showRetry
                objectName: "asyncRetry.retryNow"
                implicitWidth: implicitContentWidth + 32
                implicitHeight: implicitContentHeight + 12
                text: "RETRY NOW"
                focusPolicy: Qt.TabFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: reconnectingFace.retry()
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: reconnectingFace.retry()

                contentItem: KorvelLabel {
                    text: retryButton.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    mono: true
                    size: KorvelSizes.textLabel
                    weight: Font.DemiBold
                    letter: 0.14
                    color: retryButton.KorvelTheme.tokens.accent
                }

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }

                KorvelFocusRing {}
            }
        }
    }
}
