import QtQuick 2.15
import QtQuick.Controls 2.15
import "Configuration.js" as Cfg

// "网络环境设置": the platform environment the program runs against.
LuDialogFrame {
    id: page
    objectName: "stagePage"
    title: "网络环境设置"
    cardWidth: 380
    cardHeight: 330
    property var host: null
    property var reminders: null
    property int marked: -1
    property int current: -1
    readonly property var choices: [
        { label: "生产环境", name: "test-api", type: 1 },
        { label: "Stage环境", name: "stage", type: 0 },
        { label: "Pre环境", name: "pre", type: 0 },
        { label: "Dev环境", name: "dev", type: 0 }
    ]
    readonly property bool confirmVisible: input.text !== "" || (marked >= 0 && marked !== current)
    signal stageChosen(int type, string name)

    function open() {
        visible = true;
        if (reminders)
            reminders.getCurrentStage();
        showStage(host ? host.debugStage : "");
    }
    function showStage(stage) {
        input.text = "";
        current = -1;
        if (stage === "" || stage === undefined || stage === null) {
            current = 0;
        } else {
            for (var i = 0; i < choices.length; ++i)
                if (choices[i].name === stage)
                    current = i;
            if (current < 0)
                input.text = String(stage).replace(/-/g, "");
        }
        marked = current;
    }
    function choose(index) {
        marked = index;
        input.text = "";
    }
    function confirm() {
        visible = false;
        var value = input.text.trim() !== "" ? "0," + input.text.trim()
                  : marked >= 0 ? choices[marked].type + "," + choices[marked].name : "";
        if (value === "")
            return;
        var parts = value.split(",");
        stageChosen(Number(parts[0]), parts[1]);
    }
    onCloseClicked: visible = false

    Column {
        anchors.fill: parent
        spacing: 6
        Repeater {
            model: page.choices
            RadioButton {
                objectName: "stageChoice" + index
                text: modelData.label
                checked: page.marked === index
                onClicked: page.choose(index)
            }
        }
        TextField {
            id: input
            objectName: "stageInput"
            width: parent.width
            placeholderText: "请输入环境,例如:stage2"
        }
        LuButton {
            objectName: "stageConfirm"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.confirmVisible
            text: "确定"
            onClicked: page.confirm()
        }
    }
}
