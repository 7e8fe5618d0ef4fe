import QtQuick
import Korvel

// Where the app root says what `Announcer` is given: objects without pixels that screen readers
// see as notifications, each named with one notice. An object shows for its notice, so that the
// accessibility bus raises its "showing" event, which screen readers speak at once, and hides as
// the notice ends, so that flat review does not read it later. A screen reader reads the name
// after the event, maybe once the next notice has begun: the notices take turns over a few
// objects, and each keeps its own name meanwhile.
Item {
    id: root

    property int next: 0
    property Item shown: null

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

        function onNoticeChanged() {
            if (root.shown)
                root.shown.visible = false;
            root.shown = null;
            if (Announcer.notice === "")
                return;
            const notice = notices.itemAt(root.next);
            root.next = (root.next + 1) % notices.count;
            // Named before it shows: the bus's event makes a screen reader read the name.
            notice.Accessible.name = Announcer.notice;
            notice.visible = true;
            root.shown = notice;
        }
    }
}
