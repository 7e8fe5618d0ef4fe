import QtQuick
import Korvel

// Where the app root says what `Announcer` is given: objects without pixels that screen readers
// see as notifications, each named with one text. An object is hidden and shown again for its
// text, so that the accessibility bus raises its "showing" event, which screen readers speak at
// once. A screen reader reads the name after the event, so texts said close together (a connect
// and its failure) take turns over a few objects and each keeps its own name meanwhile.
Item {
    id: root

    property int next: 0

    width: 1
    height: 1

    Repeater {
        id: notices

        model: 3

        Item {
            objectName: "announcement"
            width: 1
            height: 1
            visible: false

            Accessible.role: Accessible.Notification
        }
    }

    Connections {
        target: Announcer

        function onSaid() {
            const notice = notices.itemAt(root.next);
            root.next = (root.next + 1) % notices.count;
            // Named before it shows: the bus's event makes a screen reader read the name.
            notice.visible = false;
            notice.Accessible.name = Announcer.text;
            notice.visible = true;
        }
    }
}
