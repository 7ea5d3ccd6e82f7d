import QtQuick 2.7
import QtQuick.Window 2.2
import "../Configuration.js" as Cfg

// The in-class problem picker: one click reports one problem.
Rectangle {
    id: picker

    property real unit: Screen.width * 0.8 / 966.0 / 1.5337
    readonly property var feedbackTexts: ["耳机有杂音", "听不见学生声音", "学生听不见我的声音",
        "摄像头有异常,看不到画面", "翻不动课件", "严重卡顿", "有延迟", "学生卡进卡出教室",
        "请IT人员立刻与我联系", "请课后与我联系"]

    // Make the rows when first shown (ShownPart).
    property bool madeOnShow: false
    readonly property real rowHeight: 34 * unit

    signal sigFeedbackInfo(var feedbackTest)

    width: 220 * unit
    // The rows' column and its margins, known before the rows are made.
    height: feedbackTexts.length * rowHeight + 16 * unit
    radius: 6 * unit
    color: "#ffffff"
    border.color: "#e3e3e3"
    visible: false

    ShownPart {
        onFirstShow: picker.madeOnShow
        sourceComponent: Item {
            Column {
                id: column
                y: 8 * picker.unit
                width: parent.width
                Repeater {
                    model: picker.feedbackTexts
                    delegate: Rectangle {
                        objectName: "feedback" + index
                        width: column.width
                        height: picker.rowHeight
                        color: area.containsMouse ? "#fff1e8" : "transparent"
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 14 * picker.unit
                            text: modelData
                            color: area.containsMouse ? "#ff5000" : "#333333"
                            font.family: Cfg.font_family
                            font.pixelSize: 14 * picker.unit
                        }
                        MouseArea {
                            id: area
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: {
                                picker.sigFeedbackInfo(modelData);
                                picker.visible = false;
                            }
                        }
                    }
                }
            }
        }
    }
}
