import QtQuick 2.12

// The observer's video panel: its top bar's network row (delay, loss, grade,
// CPU), the own rights on the channel, and the close request.
Item {
    id: strip
    property double heightRate: 1.0
    // The channel bridge and the roster the panel works on.
    property var channel: null
    property var curriculum: null
    // The own entry (user id "0").
    property var ownEntry: ({ "up": "0", "trail": "0", "audio": "0", "video": "0", "online": "0", "videoMark": "0" })
    property var entries: ({})
    property var toolBar: null

    property int netStatus: 3
    property int netDelay: 3
    property int netLost: 0
    property int cpuRate: 20

    signal closeRequested()

    function updateNetworkStatus(status, delay, lost) {
        netStatus = status;
        netDelay = delay === undefined ? 0 : delay;
        netLost = lost === undefined ? 0 : lost;
    }

    function gradeText(status) {
        return status === 3 ? "优" : status === 2 ? "良" : status === 1 ? "差" : "";
    }
    function gradeColor(status) {
        return status === 3 ? "#55AE24" : status === 2 ? "#EECA00" : "#FF0000";
    }

    // The board's rights change for one user; the roster view is not told.
    function updateUserAuthorize(userId, up, trail, audio, video) {
        var all = entries;
        all[userId] = { "up": String(up), "trail": String(trail), "audio": String(audio), "video": String(video),
                        "online": String(up) };
        entries = all;
        if (!curriculum || userId !== curriculum.getCurrentUserId())
            return;
        var own = ownEntry;
        own.up = String(up);
        own.trail = String(trail);
        own.online = String(up);
        if (String(up) === "0") {
            channel.closeAudio("0");
            channel.closeVideo("0");
            own.audio = "0";
            own.video = "0";
            own.videoMark = "0";
            if (toolBar)
                toolBar.disableButton = false;
        } else {
            if (own.videoMark === "0")
                channel.closeVideo("1");
            channel.closeAudio(String(audio));
            own.audio = String(audio);
            own.video = String(video);
            own.videoMark = "1";
        }
        ownEntry = own;
    }

    Rectangle {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 40 * heightRate
        color: "#f6f6f6"

        Row {
            id: networkRow
            objectName: "networkRow"
            anchors.right: closeButton.left
            anchors.rightMargin: 40 * heightRate
            anchors.verticalCenter: parent.verticalCenter
            spacing: 30 * heightRate
            Text { objectName: "delayText"; text: "网络延迟：" + strip.netDelay + "ms"; color: "#333333"; font.pixelSize: 18 * heightRate }
            Text { objectName: "lostText"; text: "丢包率：" + strip.netLost + "%"; color: "#333333"; font.pixelSize: 18 * heightRate }
            Row {
                Text { text: "网络状态："; color: "#333333"; font.pixelSize: 18 * heightRate }
                Text {
                    objectName: "gradeText"
                    text: strip.gradeText(strip.netStatus)
                    color: strip.gradeColor(strip.netStatus)
                    font.pixelSize: 18 * heightRate
                }
            }
            Text { objectName: "cpuText"; text: "系统CPU：" + strip.cpuRate + "%"; color: "#333333"; font.pixelSize: 18 * heightRate }
        }

        Text {
            id: closeButton
            objectName: "closeButton"
            anchors.right: parent.right
            anchors.rightMargin: 10 * heightRate
            anchors.verticalCenter: parent.verticalCenter
            text: "×"
            font.pixelSize: 24 * heightRate
            MouseArea {
                anchors.fill: parent
                onClicked: strip.closeRequested()
            }
        }
    }
}
