import QtQuick
import Korvel

// One member of a KorvelChoiceGroup: a page tab or a radio button, named `name`, selected while
// it is the group's current one. It draws nothing of its own but the focus ring: the page puts its
// look inside it and reads `selected`. A click, Return, Enter or Space picks it; the arrows, Home and End move
// in its group. `chosen` follows a pick of this member.
Item {
    id: member

    required property KorvelChoiceGroup group
    required property int index
    property string name
    property string description
    readonly property bool selected: member.group !== null && member.group.current === member.index
    // Whether the keyboard an arrow brought is on it: a page that its pick shows then leaves the
    // focus here, for the user to move on through the group; a pick by Return, Space or a click
    // lets the page take it.
    property bool keepsFocus: false

    signal chosen()

    function pick() {
        member.keepsFocus = false;
        member.group.picked(member.index);
        member.chosen();
    }

    onActiveFocusChanged: {
        if (!member.activeFocus)
            member.keepsFocus = false;
    }

    // The group's one Tab stop: the current member, or the first while none is current (and the
    // one that has the focus, until it leaves, so that the focus never sits on an item Tab skips).
    activeFocusOnTab: member.selected || member.activeFocus
                      || (member.group !== null && member.group.current < 0
                          && member.index === Math.min(...member.group.members.map(other => other.index)))

    Keys.onReturnPressed: member.pick()
    Keys.onEnterPressed: member.pick()
    Keys.onSpacePressed: member.pick()
    // Left and Right go the way they point, which in a right-to-left layout is back and on.
    Keys.onLeftPressed: member.group.moveTo(member.group.stepFrom(member, member.LayoutMirroring.enabled ? 1 : -1))
    Keys.onRightPressed: member.group.moveTo(member.group.stepFrom(member, member.LayoutMirroring.enabled ? -1 : 1))
    Keys.onUpPressed: event => {
        event.accepted = !member.group.tabs;
        if (event.accepted)
            member.group.moveTo(member.group.stepFrom(member, -1));
    }
    Keys.onDownPressed: event => {
        event.accepted = !member.group.tabs;
        if (event.accepted)
            member.group.moveTo(member.group.stepFrom(member, 1));
    }
    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Home && event.key !== Qt.Key_End)
            return;
        event.accepted = true;
        member.group.moveTo(member.group.end(event.key === Qt.Key_End));
    }

    Accessible.role: member.group.tabs ? Accessible.PageTab : Accessible.RadioButton
    Accessible.name: member.name
    Accessible.description: member.description
    Accessible.focusable: true
    Accessible.checkable: !member.group.tabs
    Accessible.checked: !member.group.tabs && member.selected
    Accessible.selectable: member.group.tabs
    Accessible.selected: member.group.tabs && member.selected
    Accessible.onPressAction: member.pick()
    Accessible.onToggleAction: member.pick()

    Component.onCompleted: member.group.members = member.group.members.concat([member])
    Component.onDestruction: {
        if (member.group)
            member.group.members = member.group.members.filter(other => other !== member);
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: member.pick()
    }

    // Over the look the page puts inside.
    KorvelFocusRing {
        z: 1
    }
}
