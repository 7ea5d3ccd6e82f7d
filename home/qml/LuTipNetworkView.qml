import QtQuick 2.15
import "DeviceTest.js" as Rules

// The network tip of the menu bar's network button.
Rectangle {
    id: tip
    property int grade: 3
    property int internetStatus: 0
    property int delay: 0
    readonly property string tipText: Rules.tipText(grade)
    readonly property color tipColor: grade === 3 ? "#2fb84f" : Rules.gradeColor(grade)
    readonly property string icon: Rules.tipIcon(grade, internetStatus)
    width: 300; height: 64; radius: 4; color: "white"; border.color: "#e3e6eb"

    Image { id: iconImage; x: 12; width: 24; height: 24; anchors.verticalCenter: parent.verticalCenter; source: tip.icon }
    Column {
        anchors { left: iconImage.right; leftMargin: 10; verticalCenter: parent.verticalCenter }
        Text { objectName: "delayText"; text: tip.delay + "ms"; color: tip.tipColor }
        Text { objectName: "tipText"; text: tip.tipText; color: tip.tipColor; font.pixelSize: 12 }
    }
}
