import QtQuick 2.7
import NetworkAccessManagerInfor 1.0

// Emotion panel: one page of sticker pictures per group, a strip of group icons.
PanelSurface {
    id: panel

    property var modelArrys: []
    readonly property real unitW: width / 297
    readonly property real unitH: height / 261
    readonly property alias pages: pageList
    readonly property alias icons: iconModel
    readonly property alias catalogue: gifInfor

    signal sigSendHttpsUrl(string urls)

    width: 297 * unit
    height: 261 * unit

    function setInterfaceItem(items) {
        pageList.currentIndex = items;
        pageList.positionViewAtIndex(items, ListView.Beginning);
    }

    function fillGroups(nums) {
        pageModel.clear();
        iconModel.clear();
        var arrays = [];
        for (var i = 0; i < nums; ++i) {
            var urls = gifInfor.getGifUrlPath(i);
            var model = Qt.createQmlObject("import QtQuick 2.7; ListModel {}", panel);
            for (var j = 0; j < urls.length; ++j)
                model.append({"url": urls[j]});
            arrays.push(model);
            pageModel.append({"group": i});
            if (urls.length > 0)
                iconModel.append({"group": i, "icon": urls[0] + ".png"});
        }
        modelArrys = arrays;
    }

    NetworkAccessManagerInfor {
        id: gifInfor
        onSigSenGroundNum: panel.fillGroups(nums)
    }

    Component.onCompleted: gifInfor.getGifName("currentVersion=1")

    ListModel { id: pageModel }
    ListModel { id: iconModel }

    ListView {
        id: pageList
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: iconStrip.top
        anchors.margins: 8 * panel.unitW
        clip: true
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        model: pageModel
        delegate: GridView {
            id: page
            width: pageList.width
            height: pageList.height
            cellWidth: width / 4
            cellHeight: cellWidth
            interactive: false
            model: panel.modelArrys[group]
            delegate: Rectangle {
                objectName: url
                width: page.cellWidth
                height: page.cellHeight
                border.color: "#e3e6e9"
                border.width: 1
                Image {
                    anchors.fill: parent
                    anchors.margins: 4 * panel.unitW
                    fillMode: Image.PreserveAspectFit
                    source: url + ".png"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: panel.sigSendHttpsUrl(url)
                }
            }
        }
    }

    Row {
        id: iconStrip
        anchors.left: parent.left
        anchors.leftMargin: 8 * panel.unitW
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6 * panel.unitH
        height: 40 * panel.unitH
        spacing: 4 * panel.unitW
        Repeater {
            model: iconModel
            Rectangle {
                width: 40 * panel.unitW
                height: 40 * panel.unitH
                color: pageList.currentIndex === group ? "#f6f6f6" : "transparent"
                Image {
                    anchors.fill: parent
                    anchors.margins: 3 * panel.unitW
                    fillMode: Image.PreserveAspectFit
                    source: icon
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: panel.setInterfaceItem(group)
                }
            }
        }
    }
}
