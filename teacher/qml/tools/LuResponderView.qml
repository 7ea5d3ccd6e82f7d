import QtQuick 2.12

// The responder: the first student to answer, mirrored as "responder".
Rectangle {
    id: responderView
    property int currentViewType: 1
    property string successUser: ""
    property bool currentUserCanOperation: true
    property int answerInterval: 10000
    readonly property string stateText: currentViewType === 2 ? "抢答中..." : currentViewType === 3 ? "无人抢答"
                                       : currentViewType === 4 ? successUser + " 抢答成功" : "开始抢答"

    signal sigStartResponder(int runTimes)
    signal sigCloseResponderView()

    width: 300
    height: 200
    radius: 8
    visible: false
    onVisibleChanged: {
        if (visible) {
            currentViewType = 1;
        } else {
            answerTimer.stop();
            sigCloseResponderView();
        }
    }

    function start() {
        if (currentViewType !== 1 && currentViewType !== 3)
            return;
        sigStartResponder(10);
        currentViewType = 2;
        answerTimer.restart();
    }
    function setSuccessUser(userName) {
        answerTimer.stop();
        successUser = userName;
        currentViewType = 4;
    }

    Timer {
        id: answerTimer
        interval: responderView.answerInterval
        onTriggered: responderView.currentViewType = 3
    }

    Column {
        anchors.centerIn: parent
        spacing: 16
        Text { text: responderView.stateText; font.pixelSize: 20; anchors.horizontalCenter: parent.horizontalCenter }
        Text { text: responderView.currentViewType === 3 ? "重新开始" : "开始"
               visible: responderView.currentViewType === 1 || responderView.currentViewType === 3
               anchors.horizontalCenter: parent.horizontalCenter
               MouseArea { anchors.fill: parent; onClicked: responderView.start() } }
        Text { text: "关闭"; visible: responderView.currentViewType !== 2
               anchors.horizontalCenter: parent.horizontalCenter
               MouseArea { anchors.fill: parent; onClicked: responderView.visible = false } }
    }
}
