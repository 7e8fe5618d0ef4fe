import QtQuick
import Korvel

// Pull to refresh around one Flickable or ListView (its child): pulling the list down past its
// top by `threshold` pixels with the mouse, or scrolling on past the top with a touchpad by as
// much, emits `refresh`; so do F5 and Ctrl+R while the list is shown. The owner sets `refreshing`
// while the refresh runs: an accent spinner shows over the top of the list meanwhile, and no
// further refresh starts.
Item {
    id: root

    default property Flickable flickable
    property bool refreshing: false
    property real threshold: 64

    signal refresh()

    clip: true

    // How far past the top the touchpad has scrolled since the list last left its top.
    property real wheelPull: 0
    readonly property real pull: flickable ? Math.max(-flickable.verticalOvershoot, wheelPull, 0) : 0

    function trigger() {
        wheelPull = 0;
        if (!refreshing)
            refresh();
    }

    // Puts the list into its box, filling it.
    function place() {
        if (!root.flickable)
            return;
        root.flickable.parent = listBox;
        root.flickable.anchors.fill = listBox;
    }

    onFlickableChanged: root.place()
    Component.onCompleted: root.place()

    Item {
        id: listBox
        anchors.fill: parent
    }

    Connections {
        target: root.flickable

        function onDraggingChanged() {
            if (!root.flickable.dragging && -root.flickable.verticalOvershoot >= root.threshold)
                root.trigger();
        }

        function onAtYBeginningChanged() {
            if (!root.flickable.atYBeginning)
                root.wheelPull = 0;
        }
    }

    // A touchpad reports pixel deltas: past the top they add up until the threshold.
    TouchpadOverscroll {
        target: root.flickable
        onPulled: pixels => {
            root.wheelPull += pixels;
            if (root.wheelPull >= root.threshold)
                root.trigger();
        }
        onScrolled: root.wheelPull = 0
    }

    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: root.visible && root.enabled
        onActivated: root.trigger()
    }

    // Made only while it shows: most pages are never pulled.
    Loader {
        anchors.horizontalCenter: parent.horizontalCenter
        y: KorvelSizes.spaceMd + (root.refreshing ? 0 : Math.min(root.pull, root.threshold) - root.threshold)
        active: root.refreshing || root.pull > 0
        opacity: root.refreshing ? 1 : Math.min(root.pull / root.threshold, 1)

        sourceComponent: KorvelSpinner {
            objectName: "pullToRefresh.spinner"
            running: root.refreshing
        }
    }
}
