import QtQuick 2.15
import QtQuick.Controls 2.15
import "Configuration.js" as Cfg

// Progress of a replay download; its close only hides it.
LuDialogFrame {
    id: view
    objectName: "progressOverlay"
    cardWidth: 360
    cardHeight: 170
    property real minimum: 0
    property real maximum: 100
    property real current: 0
    readonly property string percentText: current === maximum ? "100%"
        : (maximum > 0 ? Math.floor(current / maximum * 100) : 0) + "%"
    onCloseClicked: visible = false

    Column {
        anchors.fill: parent
        spacing: 14
        Text {
            text: "录播视频下载中..."
            color: Cfg.textColor
            font.family: Cfg.fontFamily
        }
        ProgressBar {
            width: parent.width
            from: view.minimum
            to: view.maximum
            value: view.current
        }
        Text {
            objectName: "progressPercent"
            anchors.right: parent.right
            text: view.percentText
            color: Cfg.accentColor
            font.family: Cfg.fontFamily
        }
    }
}
