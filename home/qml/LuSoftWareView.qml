import QtQuick 2.15
import QtQuick.Controls 2.15
import "Configuration.js" as Cfg

// The update dialog: "立即更新" downloads with a progress bar, "暂不更新"
// (only when the update is not compulsory) goes on to the login.
Rectangle {
    id: view
    objectName: "softwareView"
    property string versionText: ""
    property bool compulsory: false
    property bool updating: false
    property alias progress: bar.value

    signal updateNow()
    signal updateLater()
    signal closeClicked()

    color: Cfg.panelColor
    radius: Cfg.dialogRadius

    function setDownValue(min, max) {
        bar.value = max > 0 ? min / max * 100 : 0;
        visible = true;
    }

    LuCloseButton {
        objectName: "updateClose"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        onClicked: view.closeClicked()
    }
    Column {
        anchors.centerIn: parent
        width: parent.width - 60
        spacing: 18
        Text {
            objectName: "updateVersion"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "学生端v" + view.versionText
            color: Cfg.textColor
            font.family: Cfg.fontFamily
            font.pixelSize: Cfg.fontSizeTitle
        }
        Text {
            objectName: "updateHeadline"
            anchors.horizontalCenter: parent.horizontalCenter
            text: view.updating ? "软件更新中..." : "软件有新版本！"
            color: Cfg.accentColor
            font.family: Cfg.fontFamily
            font.pixelSize: Cfg.fontSizeNormal
        }
        ProgressBar {
            id: bar
            objectName: "updateBar"
            visible: view.updating
            width: parent.width
            from: 0
            to: 100
        }
        Text {
            visible: view.updating
            anchors.horizontalCenter: parent.horizontalCenter
            text: "正在更新..."
            color: Cfg.softTextColor
            font.family: Cfg.fontFamily
        }
        Row {
            visible: !view.updating
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            LuButton {
                objectName: "updateNowButton"
                text: "立即更新"
                onClicked: { view.updating = true; view.updateNow(); }
            }
            LuButton {
                objectName: "updateLaterButton"
                text: "暂不更新"
                color: "#b0b6c0"
                enabled: !view.compulsory
                onClicked: view.updateLater()
            }
        }
    }
}
