import QtQuick 2.12

// One prompt of the prompt layer: title, message and up to two buttons.
Rectangle {
    id: prompt
    property string title: ""
    property string message: ""
    property string leftText: ""
    property string rightText: ""
    signal leftClicked()
    signal rightClicked()

    visible: false
    width: 360
    height: 200
    radius: 8
    color: "#ffffff"
    anchors.centerIn: parent

    Column {
        anchors.centerIn: parent
        spacing: 14
        width: parent.width - 40
        Text {
            width: parent.width
            text: prompt.title
            visible: text !== ""
            font.pixelSize: 18
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "promptMessage"
            width: parent.width
            text: prompt.message
            font.pixelSize: 15
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Row {
            spacing: 20
            anchors.horizontalCenter: parent.horizontalCenter
            Repeater {
                model: [prompt.leftText, prompt.rightText]
                Rectangle {
                    visible: modelData !== ""
                    width: 110
                    height: 34
                    radius: 17
                    color: index === 0 && prompt.rightText !== "" ? "#e6e6e6" : "#ff5000"
                    Text {
                        anchors.centerIn: parent
                        text: modelData
                        color: index === 0 && prompt.rightText !== "" ? "#333333" : "#ffffff"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: index === 0 ? prompt.leftClicked() : prompt.rightClicked()
                    }
                }
            }
        }
    }
}
