import QtQuick 2.12
import QtQuick.Dialogs 1.3

// The technical work order: problem type, urgency, the text and up to three
// pictures. The pictures go up first; their addresses, joined with "@,",
// go with the order.
Rectangle {
    id: view
    objectName: "workOrderView"
    property var lessonDocs: null
    property var loadInfor: null
    property int questionType: 1
    property int urgentType: 1
    property var pictures: []
    readonly property int maxPictures: 3
    readonly property var questionTypes: ["音视频问题", "课件问题", "网络问题", "其他问题"]
    readonly property var urgentTypes: ["一般", "紧急"]
    readonly property alias content: contentEdit.text

    signal sigSubmitted()
    signal sigPictureFailed()

    visible: false
    width: 440
    height: 380
    radius: 6
    color: "#ffffff"

    function open() {
        questionType = 1;
        urgentType = 1;
        pictures = [];
        contentEdit.text = "";
        visible = true;
        contentEdit.forceActiveFocus();
    }

    function addPicture(path) {
        if (path === "" || pictures.length >= maxPictures)
            return;
        var list = pictures.slice();
        list.push(path);
        pictures = list;
    }

    // A file dialog's address as a local path ("file:///home/a.png" -> "/home/a.png").
    function localPathOf(url) {
        var text = url.toString();
        if (text.indexOf("file://") !== 0)
            return text;
        var rest = decodeURIComponent(text.substring(7));
        return /^\/[A-Za-z]:/.test(rest) ? rest.substring(1) : rest;
    }

    function submit() {
        if (!lessonDocs)
            return;
        var urls = [];
        for (var i = 0; i < pictures.length; ++i) {
            var url = loadInfor ? loadInfor.uploadImage(pictures[i]) : "";
            if (url === "") {
                // The order needs every picture the user chose.
                sigPictureFailed();
                return;
            }
            urls.push(url);
        }
        lessonDocs.addWorkOrder(String(questionType), String(urgentType), contentEdit.text, urls.join("@,"));
    }

    Connections {
        target: view.lessonDocs
        ignoreUnknownSignals: true
        function onSigAddWorkOrder() {
            view.visible = false;
            view.sigSubmitted();
        }
    }

    MouseArea { anchors.fill: parent }

    Text {
        id: heading
        x: 20
        y: 16
        text: "提交工单"
        font.pixelSize: 17
        color: "#222222"
    }

    Text {
        objectName: "workOrderClose"
        anchors { right: parent.right; rightMargin: 16; top: parent.top; topMargin: 14 }
        text: "×"
        font.pixelSize: 20
        color: "#666666"
        MouseArea { anchors.fill: parent; onClicked: view.visible = false }
    }

    Column {
        x: 20
        y: 50
        width: parent.width - 40
        spacing: 10

        Row {
            spacing: 8
            Text { text: "问题类型"; width: 60; font.pixelSize: 13; color: "#444444"; anchors.verticalCenter: parent.verticalCenter }
            Repeater {
                model: view.questionTypes
                Rectangle {
                    objectName: "questionType" + (index + 1)
                    width: 74
                    height: 26
                    radius: 4
                    color: view.questionType === index + 1 ? "#ff5000" : "#f3f3f3"
                    Text { anchors.centerIn: parent; text: modelData; font.pixelSize: 12; color: view.questionType === index + 1 ? "#ffffff" : "#333333" }
                    MouseArea { anchors.fill: parent; onClicked: view.questionType = index + 1 }
                }
            }
        }

        Row {
            spacing: 8
            Text { text: "紧急程度"; width: 60; font.pixelSize: 13; color: "#444444"; anchors.verticalCenter: parent.verticalCenter }
            Repeater {
                model: view.urgentTypes
                Rectangle {
                    objectName: "urgentType" + (index + 1)
                    width: 74
                    height: 26
                    radius: 4
                    color: view.urgentType === index + 1 ? "#ff5000" : "#f3f3f3"
                    Text { anchors.centerIn: parent; text: modelData; font.pixelSize: 12; color: view.urgentType === index + 1 ? "#ffffff" : "#333333" }
                    MouseArea { anchors.fill: parent; onClicked: view.urgentType = index + 1 }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 120
            border.color: "#e3e6e9"
            radius: 4
            clip: true
            TextEdit {
                id: contentEdit
                objectName: "workOrderContent"
                anchors { fill: parent; margins: 8 }
                wrapMode: TextEdit.Wrap
                font.pixelSize: 13
                selectByMouse: true
            }
            Text {
                anchors { left: parent.left; top: parent.top; margins: 8 }
                visible: contentEdit.text === ""
                text: "请描述遇到的问题"
                color: "#aaaaaa"
                font.pixelSize: 13
            }
        }

        Row {
            spacing: 8
            Repeater {
                model: view.pictures
                Rectangle {
                    width: 60
                    height: 60
                    border.color: "#e3e6e9"
                    Image {
                        anchors { fill: parent; margins: 2 }
                        fillMode: Image.PreserveAspectFit
                        source: modelData.charAt(0) === "/" ? "file://" + modelData : "file:///" + modelData
                    }
                }
            }
            Rectangle {
                objectName: "workOrderAddPicture"
                visible: view.pictures.length < view.maxPictures
                width: 60
                height: 60
                border.color: "#e3e6e9"
                Text { anchors.centerIn: parent; text: "+"; font.pixelSize: 24; color: "#999999" }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        pictureDialog.active = true;
                        pictureDialog.item.open();
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "workOrderSubmit"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 16 }
        width: 160
        height: 34
        radius: 17
        color: contentEdit.text === "" ? "#cccccc" : "#ff5000"
        Text { anchors.centerIn: parent; text: "提交"; color: "#ffffff"; font.pixelSize: 14 }
        MouseArea {
            anchors.fill: parent
            enabled: contentEdit.text !== ""
            onClicked: view.submit()
        }
    }

    Loader {
        id: pictureDialog
        active: false
        sourceComponent: FileDialog {
            title: "选择图片"
            nameFilters: ["图片 (*.jpg *.jpeg *.png *.JPG *.PNG)"]
            onAccepted: view.addPicture(view.localPathOf(fileUrl))
        }
    }
}
