import QtQuick
import Korvel

// A group of which one member is current, read and worked as the desktop's own groups are: page
// tabs in a page tab list (`tabs`: the window's tabs, a page's views, a range), or radio buttons in
// a group named `name` (a theme, a sort, a language). Its members are KorvelChoice items anywhere
// in the one layout it holds, which it sizes to and fills, each with its own `index`, by which
// `current` and `picked` name it; the keys follow the order in which they show.
// The group is one Tab stop: its current member, or its first while none is. The arrows move the
// focus from member to member (Left and Right following the reading direction; Up and Down too in
// a radio group), around from the last to the first, and Home and End to the ends. Where
// `followsFocus`, the member the arrows reach is picked as it takes the focus, as in a tab list or
// a radio group; where a pick costs more than a look (a language, a server), the arrows only move
// and Return or Space picks. A pick, by key, click or a screen reader's action, emits `picked`.
Item {
    id: root

    property bool tabs: false
    property string name
    property int current: -1
    property bool followsFocus: true

    // The members, each added as it is made and taken out as it goes.
    property var members: []

    readonly property Item content: root.children.length > 0 ? root.children[0] : null

    signal picked(int index)

    // The member of `index`; null when none is made.
    function member(index: int): Item {
        for (let i = 0; i < root.members.length; ++i) {
            if (root.members[i].index === index)
                return root.members[i];
        }
        return null;
    }

    // The shown members in reading order: top to bottom, and along each line in the reading
    // direction.
    function inReadingOrder(): var {
        const mirrored = root.LayoutMirroring.enabled;
        const shown = [];
        for (let i = 0; i < root.members.length; ++i) {
            const member = root.members[i];
            if (member.visible)
                shown.push({ member: member, at: member.mapToItem(root, 0, 0) });
        }
        shown.sort((a, b) => a.at.y !== b.at.y ? a.at.y - b.at.y : (mirrored ? b.at.x - a.at.x : a.at.x - b.at.x));
        return shown.map(entry => entry.member);
    }

    // The member `step` places on from `from` in reading order (1 the next, -1 the one before),
    // around the ends; from none, the first.
    function stepFrom(from: Item, step: int): Item {
        const order = root.inReadingOrder();
        if (order.length === 0)
            return null;
        const at = order.indexOf(from);
        return order[at < 0 ? 0 : (at + step + order.length) % order.length];
    }

    // The first or the last member in reading order.
    function end(last: bool): Item {
        const order = root.inReadingOrder();
        return order.length === 0 ? null : order[last ? order.length - 1 : 0];
    }

    // Moves the focus to `target`, and picks it where the group follows the focus.
    function moveTo(target: Item) {
        if (!target)
            return;
        target.forceActiveFocus(Qt.TabFocusReason);
        target.keepsFocus = true;
        if (root.followsFocus)
            root.picked(target.index);
    }

    implicitWidth: root.content ? root.content.implicitWidth : 0
    implicitHeight: root.content ? root.content.implicitHeight : 0

    Accessible.role: root.tabs ? Accessible.PageTabList : Accessible.Grouping
    Accessible.name: root.name
}
