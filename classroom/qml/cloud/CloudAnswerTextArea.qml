import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Configuration.js" as Cfg
import "CloudLogic.js" as Logic

// One typed answer: long texts are cut before they reach the buffer.
Rectangle {
    id: box

    property real widthRate: 1.0
    property real heightRate: 1.0
    property alias text: area.text
    property alias readOnly: area.readOnly
    property alias textArea: area

    signal answerEdited(string text)

    implicitHeight: 110 * heightRate
    radius: 6 * heightRate
    color: area.readOnly ? "#f6f7f9" : "white"
    border.color: area.activeFocus ? "#4d90fe" : "#d3d8dc"

    ScrollView {
        anchors.fill: parent
        anchors.margins: 4
        clip: true

        TextArea {
            id: area
            wrapMode: TextEdit.Wrap
            placeholderText: "请输入答案"
            selectByMouse: true
            font.family: Cfg.font_family
            font.pixelSize: 16 * box.heightRate
            background: null

            onTextChanged: {
                var kept = Logic.cutAnswer(text);
                if (kept !== text) {
                    text = kept;
                    cursorPosition = text.length;
                    return; // the assignment above comes back here with the kept text
                }
                box.answerEdited(text);
            }
        }
    }
}
