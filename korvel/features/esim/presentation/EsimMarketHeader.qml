import QtQuick
import QtQuick.Layouts
import Korvel

// The marketplace's head: the offline banner, the regions/countries toggle, the search field and
// the count; then the entry into the list's rows.
Item {
    id: header

    required property KorvelEsimViewModel viewModel

    width: ListView.view.width
    implicitHeight: browse.implicitHeight + KorvelSizes.spaceMd

    ColumnLayout {
        id: browse

        x: KorvelSizes.spaceXl
        width: header.width - 2 * KorvelSizes.spaceXl
        spacing: KorvelSizes.spaceMd

        // Made only while the catalogue is offline.
        Loader {
            Layout.fillWidth: true
            active: header.viewModel.marketOffline
            visible: active
            sourceComponent: header.offlineBanner
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 40
            color: "transparent"
            border.width: 1
            border.color: KorvelTheme.tokens.hairline

            KorvelChoiceGroup {
                id: modes

                anchors.fill: parent
                anchors.margins: 1
                tabs: true
                current: header.viewModel.browseMode
                onPicked: index => header.viewModel.setBrowseMode(index)

                RowLayout {
                    anchors.fill: parent
                    spacing: 0

                    ModeSegment {
                        objectName: "esim.mode.regions"
                        index: 0
                        name: Tr.esim.marketplace.regions
                    }

                    Rectangle {
                        Layout.fillHeight: true
                        implicitWidth: 1
                        color: KorvelTheme.tokens.hairline
                    }

                    ModeSegment {
                        objectName: "esim.mode.countries"
                        index: 1
                        name: Tr.esim.marketplace.countries
                    }
                }
            }
        }

        KorvelSearchField {
            objectName: "esim.search"
            Layout.fillWidth: true
            text: header.viewModel.query
            hint: header.viewModel.searchHint
            onEdited: text => header.viewModel.setQuery(text)
        }

        RowLayout {
            Layout.fillWidth: true
            visible: header.viewModel.browseLabel !== ""

            KorvelLabel {
                Layout.fillWidth: true
                text: header.viewModel.browseLabel.toUpperCase()
                mono: true
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.inkMuted
            }

            KorvelLabel {
                text: header.viewModel.browse.count
                mono: true
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.inkMuted
            }
        }

        KorvelLabel {
            objectName: "esim.browse.empty"
            Layout.fillWidth: true
            Layout.topMargin: KorvelSizes.spaceXl
            visible: header.viewModel.browseEmptyNote !== ""
            horizontalAlignment: Text.AlignHCenter
            text: header.viewModel.browseEmptyNote
            size: KorvelSizes.textNote
            color: KorvelTheme.tokens.inkMuted
            wrapMode: Text.Wrap
        }
    }

    // Tab arriving here, past the search field, enters the list at its first row.
    KorvelLazyListEdge {
        lazyList: header.ListView.view as KorvelLazyList
        Component.onCompleted: lazyList.entry = this
    }

    readonly property Component offlineBanner: Component {
        Rectangle {
            objectName: "esim.offline"
            implicitHeight: offline.implicitHeight + 2 * KorvelSizes.inset
            color: "transparent"
            border.width: 1
            border.color: KorvelTheme.tokens.inkMuted

            RowLayout {
                id: offline

                x: KorvelSizes.inset
                y: KorvelSizes.inset
                width: parent.width - 2 * KorvelSizes.inset
                spacing: KorvelSizes.spaceMd

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: KorvelSizes.spaceXxs

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: Tr.esim.marketplace.offlineTitle
                        size: KorvelSizes.textNote
                        weight: Font.Bold
                        wrapMode: Text.Wrap
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: Tr.esim.marketplace.offlineBody
                        size: KorvelSizes.textSmall
                        color: KorvelTheme.tokens.inkSecondary
                        wrapMode: Text.Wrap
                    }
                }

                KorvelBtn {
                    objectName: "esim.offline.retry"
                    label: Tr.common.retry
                    variant: "outline"
                    size: "sm"
                    Accessible.name: Tr.esim.marketplace.offlineRetrySemantics
                    onTap: header.viewModel.retryCatalog()
                }
            }
        }
    }

    component ModeSegment: KorvelChoice {
        id: segment

        group: modes
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1

        Rectangle {
            anchors.fill: parent
            color: segment.selected ? KorvelTheme.tokens.accent : "transparent"
        }

        KorvelLabel {
            anchors.centerIn: parent
            text: segment.name
            size: KorvelSizes.textNote
            weight: Font.DemiBold
            color: segment.selected ? KorvelTheme.tokens.background : KorvelTheme.tokens.inkSecondary
        }
    }
}
