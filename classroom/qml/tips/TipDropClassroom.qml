import QtQuick 2.7
import QtQuick.Window 2.2
import "../Configuration.js" as Cfg

// Leaving the classroom: for now (1) or ending the lesson (2).
Rectangle {
    id: tip

    property real widthRates: width / 240
    property real heightRates: height / 226
    property real ratesRates: Math.min(widthRates, heightRates)
    property int selectBtnBakcground: 1
    // Make the inside on the first showing (ShownPart).
    property bool madeOnShow: false

    signal selectWidgetType(int types)
    signal closeWidget()

    width: 240 * Screen.width / 1440
    height: 226 * Screen.width / 1440
    color: "#ffffff"
    radius: 10 * ratesRates
    clip: true

    ShownPart {
        onFirstShow: tip.madeOnShow
        sourceComponent: Item {
            Text {
                x: 73 * tip.widthRates; y: 18 * tip.heightRates
                width: 84 * tip.widthRates; height: 20 * tip.heightRates
                horizontalAlignment: Text.AlignHCenter
                text: "退出教室"
                color: "#222222"
                font.family: Cfg.font_family
                font.pixelSize: 18 * tip.ratesRates
            }

            Repeater {
                model: [{ choice: 1, text: "临时退出", top: 58 }, { choice: 2, text: "课程结束", top: 100 }]
                delegate: Rectangle {
                    objectName: "choice" + modelData.choice
                    readonly property bool chosen: tip.selectBtnBakcground === modelData.choice
                    x: 20 * tip.widthRates; y: modelData.top * tip.heightRates
                    width: 198 * tip.widthRates; height: 30 * tip.heightRates
                    radius: 5 * tip.heightRates
                    color: "#ffffff"
                    border.width: 1
                    border.color: chosen ? "#ff5000" : "#666666"
                    Text {
                        anchors.centerIn: parent
                        text: modelData.text
                        color: parent.chosen ? "#ff5000" : "#666666"
                        font.family: Cfg.font_family
                        font.pixelSize: 18 * tip.heightRates
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: tip.selectBtnBakcground = modelData.choice
                    }
                }
            }

            Text {
                objectName: "notice"
                x: 20 * tip.widthRates; y: 140 * tip.heightRates
                width: 198 * tip.widthRates; height: 28 * tip.heightRates
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                text: tip.selectBtnBakcground === 1 ? "课程尚未结束，确认退出？" : "课程结束后无法再次回到教室，确认退出？"
                color: "#ff5000"
                font.family: Cfg.font_family
                font.pixelSize: 12 * tip.ratesRates
            }

            Rectangle {
                objectName: "confirm"
                x: 20 * tip.widthRates; y: 184 * tip.heightRates
                width: 200 * tip.widthRates; height: 32 * tip.heightRates
                radius: 5 * tip.heightRates
                color: "#ff5000"
                Text {
                    anchors.centerIn: parent
                    text: "确定"
                    color: "#ffffff"
                    font.family: Cfg.font_family
                    font.pixelSize: 14 * tip.ratesRates
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        var choice = tip.selectBtnBakcground;
                        tip.selectBtnBakcground = 1;
                        tip.visible = false;
                        tip.selectWidgetType(choice);
                    }
                }
            }

            Image {
                objectName: "closeMark"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 10 * tip.ratesRates
                width: 20 * tip.ratesRates
                height: 20 * tip.ratesRates
                source: "../images/cr_btn_quittwo.png"
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        tip.selectBtnBakcground = 1;
                        tip.closeWidget();
                    }
                }
            }
        }
    }
}
