import QtQuick 2.12

// Asked when a courseware is chosen before the class has started.
Rectangle {
    id: tip
    property string suffix: ""
    property string fileId: ""
    signal sigConfirm(string suffix, string fileId)

    width: 320
    height: 150
    radius: 6
    color: "#ffffff"
    visible: false

    function wait() { visible = false; }
    function confirm() {
        visible = false;
        sigConfirm(suffix, fileId);
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 30
        text: "打开课件将开始上课"
        font.pixelSize: 16
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        spacing: 30
        Rectangle {
            width: 100; height: 34; radius: 17; color: "#eeeeee"
            Text { anchors.centerIn: parent; text: "再等等" }
            MouseArea { anchors.fill: parent; onClicked: tip.wait() }
        }
        Rectangle {
            width: 100; height: 34; radius: 17; color: "#ff7e00"
            Text { anchors.centerIn: parent; text: "确定"; color: "#ffffff" }
            MouseArea { anchors.fill: parent; onClicked: tip.confirm() }
        }
    }
}
