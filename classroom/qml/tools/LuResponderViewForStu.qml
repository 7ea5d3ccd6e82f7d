import QtQuick 2.7
import QtQuick.Window 2.2
import "../Configuration.js" as Cfg
import "../tips"

// The buzzer contest as a student sees it: a three-second lead-in, the
// buzzer, then "nobody" or the winner.
Rectangle {
    id: responderView

    property real widthRate: Screen.width * 0.8 / 966.0
    property int currentViewType: 2       // 1 buzzer, 2 lead-in, 3 nobody won, 4 a winner
    property string successUser: "等风来"
    property int addRunNum: 3
    property bool currentUserCanOperation: false
    // The window's roster model (getRosterInfo) and quality-event object.
    property var rosterModel: null
    property var qosApi: null
    // A picture of its own for "nobody won" (empty: the text alone).
    property string failedImage: ""
    // Tops of two texts, × widthRate: the count, "nobody" or the winner's
    // name, then "抢答成功" under a winner's name. Empty: one text in the middle.
    property var textTops: []
    readonly property bool twoTexts: textTops.length === 2
    // Results fit one line each between the two tops.
    readonly property real resultPixelSize: twoTexts ? (textTops[1] - textTops[0]) * widthRate * 0.6
                                                     : height * 0.12
    // Length of one second of the lead-in and the contest; tests shorten it.
    property int secondMs: 1000
    readonly property bool leadInRunning: leadInTimer.running
    readonly property bool contestRunning: contestTimer.running
    readonly property int contestMs: contestTimer.interval
    // Make the buzzer, texts and picture when first shown (ShownPart).
    property bool madeOnShow: false

    signal sigStuStartResponder()
    signal sigCloseResponderView()

    width: currentViewType === 1 ? 610 * widthRate * 0.32 : 782 * widthRate * 0.26
    height: currentViewType === 1 ? 432 * widthRate * 0.32 : 644 * widthRate * 0.26
    radius: 16 * widthRate * 0.26
    color: "#fff6ee"
    visible: false

    // Content of a "responder" command: type 1 started, 4 closed, 5 a winner.
    function resetResponderView(viewData) {
        var type = viewData.type;
        if (type == 1) {
            setStartResponder(viewData.time);
            visible = true;
        } else if (type == 4) {
            visible = false;
        } else if (type == 5) {
            if (qosApi)
                qosApi.clickStuResponderSuccess();
            setSuccessUser(nameOf(viewData.userId));
        }
    }

    function nameOf(userId) {
        if (!rosterModel)
            return "";
        var roster = rosterModel.getRosterInfo();
        for (var i = 0; i < roster.length; ++i) {
            if (roster[i].userId == userId)
                return roster[i].userName;
        }
        return "";
    }

    // A lead-in already running goes on from where it is; the contest clock
    // always starts again with the new time.
    function setStartResponder(startTimes) {
        if (!leadInTimer.running) {
            addRunNum = 3;
            currentViewType = 2;
            leadInTimer.start();
        }
        var seconds = parseInt(startTimes);
        contestTimer.interval = Math.max(0, isNaN(seconds) ? 0 : seconds) * secondMs;
        contestTimer.restart();
    }

    function setSuccessUser(userName) {
        successUser = userName;
        currentViewType = 4;
        contestTimer.stop();
        visible = true;
    }

    Timer {
        id: leadInTimer
        objectName: "leadInTimer"
        interval: responderView.secondMs
        repeat: true
        onTriggered: {
            responderView.addRunNum -= 1;
            if (responderView.addRunNum <= 0) {
                leadInTimer.stop();
                responderView.addRunNum = 3;
                if (responderView.currentViewType === 2)
                    responderView.currentViewType = 1;
            }
        }
    }

    Timer {
        id: contestTimer
        objectName: "contestTimer"
        repeat: false
        onTriggered: responderView.currentViewType = 3
    }

    // View 1: the buzzer.
    ShownPart {
        onFirstShow: responderView.madeOnShow
        sourceComponent: Item {
            Rectangle {
                id: buzzer
                objectName: "buzzer"
                visible: responderView.currentViewType === 1
                anchors.centerIn: parent
                width: parent.width * 0.5
                height: width
                radius: width / 2
                color: buzzerArea.pressed ? "#e04800" : "#ff5000"
                Text {
                    anchors.centerIn: parent
                    text: "抢答"
                    color: "#ffffff"
                    font.family: Cfg.font_family
                    font.bold: true
                    font.pixelSize: parent.width * 0.3
                }
                MouseArea {
                    id: buzzerArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: responderView.sigStuStartResponder()
                }
            }

            Text {
                id: stateText
                objectName: "stateText"
                visible: responderView.currentViewType !== 1
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: responderView.twoTexts ? undefined : parent.verticalCenter
                anchors.top: responderView.twoTexts ? parent.top : undefined
                anchors.topMargin: responderView.twoTexts ? responderView.textTops[0] * responderView.widthRate : 0
                width: parent.width - 20
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: "#E33737"
                font.family: Cfg.font_family
                font.pixelSize: responderView.currentViewType === 2 ? parent.height * 0.4 : responderView.resultPixelSize
                text: responderView.currentViewType === 2 ? responderView.addRunNum + " "
                    : responderView.currentViewType === 3 ? "无人抢答  "
                    : responderView.twoTexts ? responderView.successUser
                    : responderView.successUser + "  " + "抢答成功 "
            }

            Text {
                id: successText
                objectName: "successText"
                visible: responderView.twoTexts && responderView.currentViewType === 4
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: responderView.twoTexts ? responderView.textTops[1] * responderView.widthRate : 0
                width: parent.width - 20
                horizontalAlignment: Text.AlignHCenter
                color: stateText.color
                font.family: Cfg.font_family
                font.pixelSize: responderView.resultPixelSize
                text: "抢答成功 "
            }

            Image {
                id: failedPicture
                objectName: "failedPicture"
                visible: responderView.failedImage !== "" && responderView.currentViewType === 3
                anchors.horizontalCenter: parent.horizontalCenter
                y: 20 * responderView.widthRate
                width: parent.width * 0.4
                // Above the first of two texts.
                height: responderView.twoTexts ? Math.min(width, (responderView.textTops[0] - 24) * responderView.widthRate)
                                               : width
                fillMode: Image.PreserveAspectFit
                source: responderView.failedImage
            }
        }
    }
}
