import QtQuick 2.7
import QtQuick.Window 2.2
import "../Configuration.js" as Cfg

// The satisfaction evaluation: a satisfied page with its options and an
// unsatisfied page with teacher reasons, classroom reasons and free text.
Rectangle {
    id: evaluation

    property real widthRates: width / 300
    property real heightRates: height / 480
    property real ratesRates: Math.min(widthRates, heightRates)
    property int status: 1                 // 1 satisfied page, 2 unsatisfied page
    property int maxReasonLength: 200
    readonly property string otherReason: part.item ? part.item.reasonEdit.text : ""
    // The "leave without an evaluation?" layer is asked for (it shows with the view).
    property bool confirmationShown: false
    readonly property bool confirming: confirmationShown && visible
    readonly property bool canSubmit: status === 1 || hasSelection(teacherReasons) || hasSelection(classroomReasons)
                                      || otherReason.length > 0
    // Make the pages, fields and buttons when first shown (ShownPart).
    property bool madeOnShow: false
    property int selectionRevision: 0      // bumped on every toggle, so canSubmit follows the models

    signal sigSaveStuEvaluation(int stuSatisfiedFlag, string optionId, string otherReason)
    signal closeTheWidget()

    width: 300 * Screen.width / 1440
    height: width * 1.6
    radius: 10 * ratesRates
    color: "#ffffff"
    clip: true

    ListModel { id: teacherReasons }
    ListModel { id: classroomReasons }
    ListModel { id: satisfiedOptions }

    // The options reply: a "data" array of objects with "id", "optionName",
    // "satisfactoryType" (0: unsatisfied page) and "type" (1 teacher, 2 classroom).
    function resetAllReasonModel(modelData) {
        teacherReasons.clear();
        classroomReasons.clear();
        satisfiedOptions.clear();
        var options = modelData && modelData.data ? modelData.data : [];
        for (var i = 0; i < options.length; ++i) {
            var option = options[i];
            if (!option)
                continue;
            var entry = { optionId: String(option.id), optionName: String(option.optionName || ""), selected: false };
            if (option.satisfactoryType == 0) {
                if (option.type == 1)
                    teacherReasons.append(entry);
                else if (option.type == 2)
                    classroomReasons.append(entry);
            } else {
                satisfiedOptions.append(entry);
            }
        }
        selectionRevision += 1;
    }

    function hasSelection(model) {
        selectionRevision; // a dependency for the bindings that call this
        for (var i = 0; i < model.count; ++i) {
            if (model.get(i).selected)
                return true;
        }
        return false;
    }

    function selectedIds(model) {
        var ids = [];
        for (var i = 0; i < model.count; ++i) {
            if (model.get(i).selected)
                ids.push(model.get(i).optionId);
        }
        return ids;
    }

    function toggle(model, index) {
        model.setProperty(index, "selected", !model.get(index).selected);
        selectionRevision += 1;
    }

    // For the tests and the host: the options of a list by name.
    function optionCount(listName) {
        return listName === "teacher" ? teacherReasons.count
             : listName === "classroom" ? classroomReasons.count : satisfiedOptions.count;
    }

    function submit() {
        if (!canSubmit)
            return;
        if (status === 1)
            sigSaveStuEvaluation(1, selectedIds(satisfiedOptions).join(","), "");
        else
            sigSaveStuEvaluation(0, selectedIds(teacherReasons).concat(selectedIds(classroomReasons)).join(","),
                                 otherReason);
        clearReason();
    }

    function clearReason() {
        if (part.item)
            part.item.reasonEdit.text = "";
    }

    function askToClose() {
        clearReason();
        confirmationShown = true;
    }

    ShownPart {
        id: part
        onFirstShow: evaluation.madeOnShow
        sourceComponent: Item {
            readonly property alias reasonEdit: reasonEdit

            Text {
                anchors.top: parent.top
                anchors.topMargin: 18 * evaluation.heightRates
                anchors.horizontalCenter: parent.horizontalCenter
                text: "课堂评价"
                color: "#222222"
                font.family: Cfg.font_family
                font.pixelSize: 18 * evaluation.ratesRates
            }

            Image {
                objectName: "closeMark"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 10 * evaluation.ratesRates
                width: 20 * evaluation.ratesRates
                height: width
                source: "../images/cr_btn_quittwo.png"
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: evaluation.askToClose() }
            }

            Row {
                id: tabs
                anchors.top: parent.top
                anchors.topMargin: 56 * evaluation.heightRates
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 60 * evaluation.widthRates
                Repeater {
                    model: [{ status: 1, picture: "satisfied", text: "满意" }, { status: 2, picture: "unsatisfied", text: "不满意" }]
                    delegate: Item {
                        objectName: "tab" + modelData.status
                        width: tabColumn.width
                        height: tabColumn.height
                        Column {
                        id: tabColumn
                        spacing: 4 * evaluation.heightRates
                        Image {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 44 * evaluation.ratesRates
                            height: width
                            sourceSize: Qt.size(64, 64)
                            source: "../images/evaluation/" + modelData.picture
                                    + (evaluation.status === modelData.status ? "_on.svg" : ".svg")
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.text
                            color: evaluation.status === modelData.status ? "#ff5000" : "#999999"
                            font.family: Cfg.font_family
                            font.pixelSize: 13 * evaluation.ratesRates
                        }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: evaluation.status = modelData.status
                        }
                    }
                }
            }

            Flickable {
                id: page
                anchors.top: tabs.bottom
                anchors.topMargin: 14 * evaluation.heightRates
                anchors.bottom: submitButton.top
                anchors.bottomMargin: 12 * evaluation.heightRates
                x: 20 * evaluation.widthRates
                width: parent.width - 40 * evaluation.widthRates
                contentHeight: pageColumn.height
                clip: true

                Column {
                    id: pageColumn
                    width: page.width
                    spacing: 10 * evaluation.heightRates

                    // Satisfied page
                    Loader {
                        objectName: "satisfiedPage"
                        width: parent.width
                        visible: evaluation.status === 1
                        sourceComponent: optionFlow
                        onLoaded: item.options = satisfiedOptions
                    }

                    // Unsatisfied page
                    Text {
                        visible: evaluation.status === 2 && teacherReasons.count > 0
                        text: "老师原因"
                        color: "#333333"
                        font.family: Cfg.font_family
                        font.pixelSize: 14 * evaluation.ratesRates
                    }
                    Loader {
                        objectName: "teacherReasons"
                        width: parent.width
                        visible: evaluation.status === 2 && teacherReasons.count > 0
                        sourceComponent: optionFlow
                        onLoaded: item.options = teacherReasons
                    }
                    Text {
                        visible: evaluation.status === 2 && classroomReasons.count > 0
                        text: "教室原因"
                        color: "#333333"
                        font.family: Cfg.font_family
                        font.pixelSize: 14 * evaluation.ratesRates
                    }
                    Loader {
                        objectName: "classroomReasons"
                        width: parent.width
                        visible: evaluation.status === 2 && classroomReasons.count > 0
                        sourceComponent: optionFlow
                        onLoaded: item.options = classroomReasons
                    }
                    Text {
                        visible: evaluation.status === 2
                        text: "其他原因"
                        color: "#333333"
                        font.family: Cfg.font_family
                        font.pixelSize: 14 * evaluation.ratesRates
                    }
                    Rectangle {
                        objectName: "reasonFrame"
                        visible: evaluation.status === 2
                        width: parent.width
                        height: 90 * evaluation.heightRates
                        radius: 4 * evaluation.ratesRates
                        border.color: reasonEdit.length >= evaluation.maxReasonLength ? "#ec3c3c" : "#d3d8dc"
                        clip: true
                        TextEdit {
                            id: reasonEdit
                            objectName: "reasonEdit"
                            anchors.fill: parent
                            anchors.margins: 6 * evaluation.ratesRates
                            wrapMode: TextEdit.Wrap
                            selectByMouse: true
                            color: "#333333"
                            font.family: Cfg.font_family
                            font.pixelSize: 12 * evaluation.ratesRates
                            onTextChanged: {
                                if (length > evaluation.maxReasonLength) {
                                    var cursor = cursorPosition;
                                    text = text.substring(0, evaluation.maxReasonLength);
                                    cursorPosition = Math.min(cursor, length);
                                }
                            }
                        }
                        Text {
                            objectName: "reasonHint"
                            anchors.fill: reasonEdit
                            visible: !reasonEdit.activeFocus && reasonEdit.length === 0
                            wrapMode: Text.Wrap
                            text: "其他原因，最多二百个中文字符超过不予填写。"
                            color: "#999999"
                            font.family: Cfg.font_family
                            font.pixelSize: 12 * evaluation.ratesRates
                        }
                    }
                }
            }

            Rectangle {
                id: submitButton
                objectName: "submit"
                enabled: evaluation.canSubmit
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 20 * evaluation.heightRates
                anchors.horizontalCenter: parent.horizontalCenter
                width: 200 * evaluation.widthRates
                height: 32 * evaluation.heightRates
                radius: 5 * evaluation.heightRates
                color: enabled ? "#ff5000" : "#c8c8c8"
                Text {
                    anchors.centerIn: parent
                    text: "提交评价"
                    color: "#ffffff"
                    font.family: Cfg.font_family
                    font.pixelSize: 14 * evaluation.ratesRates
                }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onReleased: evaluation.submit() }
            }

            Rectangle {
                id: confirmation
                objectName: "confirmation"
                visible: evaluation.confirmationShown
                anchors.fill: parent
                radius: evaluation.radius
                color: "#ffffff"
                MouseArea { anchors.fill: parent }
                Text {
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: -30 * evaluation.heightRates
                    text: "还没评价呢，确定离开吗"
                    color: "#222222"
                    font.family: Cfg.font_family
                    font.pixelSize: 16 * evaluation.ratesRates
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: 30 * evaluation.heightRates
                    spacing: 20 * evaluation.widthRates
                    Rectangle {
                        objectName: "confirmCancel"
                        width: 100 * evaluation.widthRates; height: 32 * evaluation.heightRates
                        radius: 5 * evaluation.heightRates
                        border.color: "#ff5000"
                        Text { anchors.centerIn: parent; text: "取消"; color: "#ff5000"; font.family: Cfg.font_family; font.pixelSize: 14 * evaluation.ratesRates }
                        MouseArea { anchors.fill: parent; onClicked: evaluation.confirmationShown = false }
                    }
                    Rectangle {
                        objectName: "confirmOk"
                        width: 100 * evaluation.widthRates; height: 32 * evaluation.heightRates
                        radius: 5 * evaluation.heightRates
                        color: "#ff5000"
                        Text { anchors.centerIn: parent; text: "确定"; color: "#ffffff"; font.family: Cfg.font_family; font.pixelSize: 14 * evaluation.ratesRates }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                evaluation.confirmationShown = false;
                                evaluation.closeTheWidget();
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: optionFlow
        Flow {
            property var options
            width: parent ? parent.width : 0
            spacing: 8 * evaluation.ratesRates
            Repeater {
                model: options
                delegate: Rectangle {
                    objectName: "option_" + model.optionId
                    width: optionText.implicitWidth + 20 * evaluation.widthRates
                    height: 26 * evaluation.heightRates
                    radius: height / 2
                    color: model.selected ? "#fff1e8" : "#ffffff"
                    border.color: model.selected ? "#ff5000" : "#d3d8dc"
                    Text {
                        id: optionText
                        anchors.centerIn: parent
                        text: model.optionName
                        color: model.selected ? "#ff5000" : "#666666"
                        font.family: Cfg.font_family
                        font.pixelSize: 12 * evaluation.ratesRates
                    }
                    MouseArea { anchors.fill: parent; onClicked: evaluation.toggle(options, index) }
                }
            }
        }
    }

    // "Leave without an evaluation?"
}
