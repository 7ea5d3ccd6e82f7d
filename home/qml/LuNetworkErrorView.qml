import QtQuick 2.15
import "Configuration.js" as Cfg

// No answer from the platform: the text and "刷新", which repeats the last query.
Rectangle {
    id: view
    objectName: "networkErrorView"
    signal refresh()
    anchors.fill: parent
    visible: false
    z: 20
    color: Cfg.backgroundColor
    Column {
        anchors.centerIn: parent
        spacing: 16
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "网络不给力,请检查你的网络设置～"
            color: Cfg.softTextColor
            font.family: Cfg.fontFamily
            font.pixelSize: Cfg.fontSizeNormal
        }
        LuButton {
            objectName: "networkRefresh"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "刷新"
            onClicked: view.refresh()
        }
    }
}
