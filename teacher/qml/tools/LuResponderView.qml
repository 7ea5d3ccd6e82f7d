import QtQuick 2.12
import QtQuick.Window 2.2
import "qrc:/classroom/qml/tips" as Tips
import "qrc:/classroom/qml/Configuration.js" as Cfg

// The responder: the first student to answer, mirrored as "responder". The
// card and texts are the students' responder card's; the teacher has the start.
Rectangle {
    id: responderView
    property int currentViewType: 1
    property string successUser: ""
    property bool currentUserCanOperation: true
    property int answerInterval: 10000
    property real widthRate: Screen.width * 0.8 / 966.0
    readonly property real unit: widthRate * 0.26
    readonly property string stateText: currentViewType === 2 ? "抢答中..." : currentViewType === 3 ? "无人抢答"
                                       : currentViewType === 4 ? successUser + " 抢答成功" : "开始抢答"
    // Make the texts and buttons when first shown.
    property bool madeOnShow: false

    signal sigStartResponder(int runTimes)
    signal sigCloseResponderView()

    width: 782 * unit
    height: 644 * unit
    radius: 16 * unit
    color: "#fff6ee"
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

    Tips.ShownPart {
        onFirstShow: responderView.madeOnShow
        sourceComponent: Item {
            // Swallows the clicks that miss the buttons.
            MouseArea { anchors.fill: parent }

            Text {
                anchors.top: parent.top
                anchors.topMargin: 48 * responderView.unit
                anchors.horizontalCenter: parent.horizontalCenter
                text: "抢答器"
                color: "#333333"
                font.family: Cfg.font_family
                font.pixelSize: 56 * responderView.unit
            }

            Image {
                visible: responderView.currentViewType === 1 || responderView.currentViewType === 2
                anchors.horizontalCenter: parent.horizontalCenter
                y: 150 * responderView.unit
                width: 170 * responderView.unit
                height: width
                sourceSize: Qt.size(192, 192)
                source: "../images/toolbox/responder.svg"
                opacity: responderView.currentViewType === 2 ? 0.5 : 1
            }

            Text {
                objectName: "stateText"
                anchors.horizontalCenter: parent.horizontalCenter
                y: (responderView.currentViewType >= 3 ? 220 : 350) * responderView.unit
                width: parent.width - 40 * responderView.unit
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: responderView.stateText
                color: responderView.currentViewType >= 3 ? "#E33737" : "#666666"
                font.family: Cfg.font_family
                font.pixelSize: (responderView.currentViewType >= 3 ? 64 : 44) * responderView.unit
            }

            Tips.PopupButton {
                objectName: "startButton"
                visible: responderView.currentViewType === 1 || responderView.currentViewType === 3
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 56 * responderView.unit
                width: 300 * responderView.unit
                height: 90 * responderView.unit
                rate: 2.8 * responderView.unit
                text: responderView.currentViewType === 3 ? "重新开始" : "开始"
                onClicked: responderView.start()
            }

            // No closing while the students answer.
            Text {
                objectName: "closeMark"
                visible: responderView.currentViewType !== 2
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 24 * responderView.unit
                text: "×"
                color: "#999999"
                font.pixelSize: 60 * responderView.unit
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8 * responderView.unit
                    onClicked: responderView.visible = false
                }
            }
        }
    }
}
