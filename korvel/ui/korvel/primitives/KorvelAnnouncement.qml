import QtQuick
import Korvel

// Where the app root says what `Announcer` is given: an object without pixels that screen readers
// see as a notification named with the last text. Hidden and shown again for each text, so that
// the accessibility bus raises its "showing" event, which screen readers speak at once.
Item {
    id: root

    objectName: "announcement"
    width: 1
    height: 1
    visible: false

    Accessible.role: Accessible.Notification

    Connections {
        target: Announcer

        function onSaid() {
            // Named before it shows: the bus's event makes a screen reader read the name at once.
            root.visible = false;
            root.Accessible.name = Announcer.text;
            root.visible = true;
        }
    }
}
