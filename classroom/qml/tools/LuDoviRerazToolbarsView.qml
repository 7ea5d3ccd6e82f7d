import QtQuick 2.7
import QtQuick.Window 2.2
import "../Configuration.js" as Cfg

// The small-group tool bar at the right edge. The window carries out the
// keys; the drawing keys need the student's tool right (disableButton).
Rectangle {
    id: toolbars

    property real widthRate: Screen.width * 0.8 / 966.0
    property real heightRate: widthRate / 1.5337
    property int updateIndex: -1          // key of the last pressed button
    property bool disableButton: true      // true: the tool right is granted
    property real unit: heightRate

    signal sigSendFunctionKey(var keys)

    width: 54 * unit
    height: buttons.length * 52 * unit
    radius: 6 * unit
    color: "#ffffff"

    // rights: 0 never, 1 with the tool right, 2 always; marks: false for a key
    // that acts once and leaves the last tool marked. A window may give a list of its own.
    property var buttons: [
        { key: 1, name: "move", tip: "", rights: 0 },
        { key: 2, name: "pointer", tip: "点击", rights: 1 },
        { key: 3, name: "brush", tip: "画笔", rights: 1 },
        { key: 4, name: "eraser", tip: "橡皮", rights: 1 },
        { key: 8, name: "roster", tip: "花名册", rights: 2 },
        { key: 10, name: "feedback", tip: "问题反馈", rights: 2 },
        { key: 9, name: "fold", tip: "收起", rights: 2 }
    ]

    function isEnabled(index) {
        var rights = buttons[index].rights;
        return rights === 2 || (rights === 1 && disableButton);
    }

    // What a press does; false when the button does not take it.
    function press(index) {
        if (!isEnabled(index))
            return false;
        if (buttons[index].marks !== false)
            updateIndex = buttons[index].key;
        sigSendFunctionKey(buttons[index].key);
        return true;
    }

    Column {
        anchors.fill: parent
        Repeater {
            model: toolbars.buttons.length
            delegate: Item {
                id: button
                objectName: "toolButton" + toolbars.buttons[index].key
                width: toolbars.width
                height: 52 * toolbars.unit
                readonly property bool usable: toolbars.isEnabled(index)
                readonly property bool highlighted: usable && (area.containsMouse
                                                               || toolbars.updateIndex === toolbars.buttons[index].key)

                Image {
                    anchors.centerIn: parent
                    width: 30 * toolbars.unit
                    height: width
                    sourceSize: Qt.size(64, 64)
                    opacity: button.usable ? 1.0 : 0.4
                    source: "../images/toolbar/" + toolbars.buttons[index].name
                            + (button.highlighted ? "_on.svg" : ".svg")
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: button.usable ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: toolbars.press(index)
                }
                Rectangle {
                    visible: area.containsMouse && button.usable && toolbars.buttons[index].tip !== ""
                    anchors.right: parent.left
                    anchors.rightMargin: 6 * toolbars.unit
                    anchors.verticalCenter: parent.verticalCenter
                    width: tipText.implicitWidth + 16 * toolbars.unit
                    height: 26 * toolbars.unit
                    radius: 4 * toolbars.unit
                    color: "#3c3c3e"
                    Text {
                        id: tipText
                        anchors.centerIn: parent
                        text: toolbars.buttons[index].tip
                        color: "#ffffff"
                        font.family: Cfg.font_family
                        font.pixelSize: 13 * toolbars.unit
                    }
                }
            }
        }
    }
}
