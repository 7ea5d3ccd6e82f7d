import QtQuick 2.15
import "Configuration.js" as Cfg

// "您确认要退出吗?": quits the program when `appExit`, else logs out.
LuDialogFrame {
    id: view
    objectName: "exitTips"
    cardWidth: 320
    cardHeight: 180
    showClose: false
    property bool appExit: true
    signal quitConfirmed()
    signal logoutConfirmed()

    function open(quitting) {
        appExit = quitting;
        visible = true;
        fade.restart();
    }
    NumberAnimation on opacity { id: fade; from: 0; to: 1; duration: 500; running: false }

    Column {
        anchors.fill: parent
        spacing: 30
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "您确认要退出吗?"
            color: Cfg.textColor
            font.family: Cfg.fontFamily
            font.pixelSize: Cfg.fontSizeTitle
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            LuButton { objectName: "exitCancel"; text: "取消"; color: "#b0b6c0"; onClicked: view.visible = false }
            LuButton {
                objectName: "exitConfirm"
                text: "确定"
                onClicked: {
                    view.visible = false;
                    if (view.appExit)
                        view.quitConfirmed();
                    else
                        view.logoutConfirmed();
                }
            }
        }
    }
}
