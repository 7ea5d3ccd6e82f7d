import QtQuick 2.12
import QtQuick.Window 2.12
import TrailBoard 1.0
import HandlPingInfor 1.0
import ExternalCallChanncel 1.0

// The sit-in classroom's window: the teacher's page with the shared board over it.
Window {
    id: mainWindow
    visible: true
    width: fullWidths
    height: fullHeights
    color: "#f0f0f0"
    title: "旁听教室"

    // The grade of the line to the classroom server, every 5 s.
    property int netStatus: 3
    property int netDelay: 3
    property int netLost: 0

    HandlPingInfor {
        id: lineWatch
        onSigCurrentNetworkStatus: {
            mainWindow.netStatus = netStatus;
            mainWindow.netDelay = netValue;
            mainWindow.netLost = lost;
        }
        onSigSendIpLostDelay: trailBoard.setSigSendIpLostDelay(strList)
    }

    ExternalCallChanncel {
        id: channel
    }

    Row {
        objectName: "networkRow"
        anchors.right: parent.right
        anchors.rightMargin: 40
        y: 10
        spacing: 30
        Text { text: "网络延迟：" + mainWindow.netDelay + "ms"; color: "#333333"; font.pixelSize: 18 }
        Text { text: "丢包率：" + mainWindow.netLost + "%"; color: "#333333"; font.pixelSize: 18 }
        Row {
            Text { text: "网络状态："; color: "#333333"; font.pixelSize: 18 }
            Text {
                font.pixelSize: 18
                text: mainWindow.netStatus === 3 ? "优" : mainWindow.netStatus === 2 ? "良"
                                                        : mainWindow.netStatus === 1 ? "差" : ""
                color: mainWindow.netStatus === 3 ? "#55AE24" : mainWindow.netStatus === 2 ? "#EECA00" : "#FF0000"
            }
        }
    }

    Item {
        id: boardArea
        x: midWidthX
        y: midHeightY
        width: midWidth
        height: midHeight

        Rectangle {
            anchors.fill: parent
            color: "white"
        }

        // The page slice the image provider holds; a new name makes it load again.
        Image {
            id: pageImage
            anchors.fill: parent
            cache: false
            fillMode: Image.Stretch
            source: ""
        }

        Connections {
            target: getOffSetImage
            function onReShowOffsetImage(width, height) {
                pageImage.source = (width > 0 && height > 0) ? "image://offsetImage/" + Math.random() : "";
            }
        }

        TrailBoard {
            id: trailBoard
            objectName: "trailBoard"
            anchors.fill: parent
            z: 11
            // The class has started: join the lesson's channel.
            onSigStartClassTimeData: channel.initVideoChancel()
        }
    }
}
