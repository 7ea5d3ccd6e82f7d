import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Dialogs 1.3
import LuHomeworkManagerAdapter 1.0
import "../Configuration.js" as Cfg
import "CloudLogic.js" as Logic

// The strip under a question: answer images (from disk or handwriting), the
// finish button that uploads them, and the pager of composite questions.
Item {
    id: panel

    readonly property int maxImages: 5

    property real widthRate: 1.0
    property real heightRate: 1.0

    // 1 answered by options, 2 answered with images, -1 idle
    property int currentBeShowedModel: -1
    property string currentBeShowedQId: ""
    // the shown question's number; the uploads are named after it
    property var currentOrderNumber: ""
    // per child question of a composite: {id, imageData: [urls], from: [origins]}
    property var hasShowedImageModelList: []
    property int currentDeleteImageIndex: -1
    property bool answerSubmitting: false
    // Only chooses the pictures of the analysis and correction buttons, which
    // this panel never shows.
    property bool whetherAllowedClick: true

    // Where the handwriting area opens: over the question.
    property Item writingAreaTarget: null
    // Make the handwriting board when the area first opens instead of with the panel.
    property bool boardMadeOnOpen: false
    property bool boardWanted: !boardMadeOnOpen

    property bool finishButtonShown: false
    property bool pagerShown: false
    property bool pagerWasShown: false
    readonly property bool writingOpen: writingArea.opened
    readonly property bool canAddImage: imageModel.count < maxImages
    readonly property string finishText: "做好了"

    property alias imageModel: imageModel
    property alias finishButton: finishButton
    property alias writingArea: writingArea
    property alias writingBoardLoader: boardLoader
    property alias homeworkService: homework

    signal sigFinishedWork(string imageUrlString)
    signal sigShowAnswerDetail()
    signal sigShowAddAnswerPhoto(string imageFileUrl)
    signal sigDeleteImageTip()
    signal sigPage(string status)
    signal addWrittingAnswer()

    implicitHeight: column.height

    LuHomeworkManagerAdapter {
        id: homework
    }

    ListModel {
        id: imageModel
    }

    onCurrentBeShowedModelChanged: {
        if (currentBeShowedModel !== 2)
            return;
        imageModel.clear();
        var list = Logic.arr(hasShowedImageModelList);
        for (var i = 0; i < list.length; ++i) {
            var entry = Logic.obj(list[i]);
            if (Logic.text(entry.id) !== currentBeShowedQId)
                continue;
            var urls = Logic.arr(entry.imageData);
            var origins = Logic.arr(entry.from);
            for (var j = 0; j < urls.length; ++j)
                imageModel.append({ "imageFileUrl": Logic.text(urls[j]), "from": Logic.text(origins[j]) });
            break;
        }
    }

    function appendImage(imageFileUrl, from) {
        if (imageModel.count >= maxImages)
            return false;
        imageModel.append({ "imageFileUrl": Logic.text(imageFileUrl), "from": Logic.text(from) });
        return true;
    }

    function uploadOne(url, orderNumber, from) {
        return Logic.text(homework.uploadImage(url, Logic.text(orderNumber), Logic.text(from)));
    }

    function upLoadPhoto() {
        var addresses = [];
        for (var i = 0; i < imageModel.count; ++i) {
            var entry = imageModel.get(i);
            if (Logic.text(entry.imageFileUrl) === "")
                continue;
            addresses.push(uploadOne(entry.imageFileUrl, currentOrderNumber, entry.from));
        }
        return addresses.join(",");
    }

    function getCurrentImageUrlList(childQId) {
        var urls = [];
        var origins = [];
        for (var i = 0; i < imageModel.count; ++i) {
            urls.push(imageModel.get(i).imageFileUrl);
            origins.push(imageModel.get(i).from);
        }
        var list = Logic.arr(hasShowedImageModelList).slice();
        Logic.replaceOrAppend(list, { "id": Logic.text(childQId), "imageData": urls, "from": origins },
                              function(e) { return Logic.text(Logic.obj(e).id); });
        hasShowedImageModelList = list;
        return urls;
    }

    function upLoadPhotoByid(qId, orderNumber) {
        var list = Logic.arr(hasShowedImageModelList);
        for (var i = 0; i < list.length; ++i) {
            var entry = Logic.obj(list[i]);
            if (Logic.text(entry.id) !== Logic.text(qId))
                continue;
            var urls = Logic.arr(entry.imageData);
            var origins = Logic.arr(entry.from);
            var addresses = [];
            for (var j = 0; j < urls.length; ++j) {
                if (Logic.text(urls[j]) === "")
                    continue;
                addresses.push(uploadOne(urls[j], orderNumber, origins[j]));
            }
            return addresses.join(",");
        }
        return undefined;
    }

    function finishWork() {
        if (answerSubmitting)
            return;
        answerSubmitting = true;
        finishButton.enabled = false;
        pagerShown = false;
        finishAnimation.step = 0;
        finishAnimation.start();
        var imageText = upLoadPhoto();
        finishAnimation.stop();
        finishButtonShown = false;
        finishButton.text = finishText;
        finishButton.enabled = true;
        currentBeShowedModel = 1;
        currentBeShowedModel = -1;
        sigFinishedWork(imageText);
        answerSubmitting = false;
    }

    function stopAnswerByOrder() {
        closeWritingArea(false);
        var imageText = upLoadPhoto();
        finishButtonShown = false;
        pagerShown = false;
        currentBeShowedModel = 1;
        currentBeShowedModel = -1;
        sigFinishedWork(imageText);
        hasShowedImageModelList = [];
    }

    function deleteImage() {
        if (currentDeleteImageIndex >= 0 && currentDeleteImageIndex < imageModel.count)
            imageModel.remove(currentDeleteImageIndex);
        currentDeleteImageIndex = -1;
    }

    function showNextProButton() {
        pagerShown = true;
    }

    function showFnishedWorkButton() {
        finishButtonShown = true;
    }

    // Kept for the window's calls: the panel shows no analysis or correction button.
    function resetBottomOperationView(isRight) {
    }
    function showTcheckAndAswDetail() {
    }
    function hideTcheckAndAswDetail() {
    }

    function clearBoard() {
        if (boardLoader.item)
            boardLoader.item.clearScreen();
    }

    function openWritingArea() {
        if (!canAddImage || writingArea.opened)
            return;
        pagerWasShown = pagerShown;
        finishButtonShown = false;
        pagerShown = false;
        boardWanted = true;
        clearBoard();
        writingArea.open();
    }

    function closeWritingArea(restoreButtons) {
        if (!writingArea.opened)
            return;
        clearBoard();
        writingArea.close();
        if (restoreButtons) {
            finishButtonShown = true;
            pagerShown = pagerWasShown;
        }
    }

    function saveWriting() {
        if (boardLoader.item)
            boardLoader.item.grapItemImage(writingSurface);
    }

    function onWritingSaved(path) {
        appendImage(Logic.fileUrl(path), "write");
        closeWritingArea(true);
    }

    function openImageDialog() {
        if (!canAddImage)
            return;
        dialogLoader.active = true;
        if (dialogLoader.item)
            dialogLoader.item.open();
    }

    Timer {
        id: finishAnimation
        property int step: 0
        interval: 250
        repeat: true
        triggeredOnStart: true
        onTriggered: {
            finishButton.text = "答案处理中" + ["", ".", "..", "..."][step % 4];
            step += 1;
        }
    }

    Column {
        id: column
        width: parent.width
        spacing: 10 * panel.heightRate

        ListView {
            id: imageStrip
            width: parent.width
            height: imageModel.count > 0 ? 90 * panel.heightRate : 0
            orientation: ListView.Horizontal
            spacing: 10 * panel.widthRate
            clip: true
            model: imageModel
            delegate: Item {
                width: 120 * panel.widthRate
                height: imageStrip.height
                Image {
                    anchors.fill: parent
                    source: imageFileUrl
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    MouseArea {
                        anchors.fill: parent
                        onClicked: panel.sigShowAddAnswerPhoto(imageFileUrl)
                    }
                }
                Image {
                    anchors.right: parent.right
                    anchors.top: parent.top
                    width: 22 * panel.heightRate
                    height: width
                    source: "../images/cloud/delete.svg"
                    sourceSize: Qt.size(48, 48)
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            panel.currentDeleteImageIndex = index;
                            panel.sigDeleteImageTip();
                        }
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: 40 * panel.heightRate

            Row {
                id: addRow
                spacing: 12 * panel.widthRate
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: panel.currentBeShowedModel === 2 && !panel.writingOpen

                CloudButton {
                    id: addWritingButton
                    heightRate: panel.heightRate
                    text: "添加手写"
                    iconSource: "../images/cloud/add_write.svg"
                    enabled: panel.canAddImage
                    onClicked: panel.openWritingArea()
                }
                CloudButton {
                    id: addImageButton
                    heightRate: panel.heightRate
                    text: "添加图片"
                    iconSource: "../images/cloud/add_image.svg"
                    enabled: panel.canAddImage
                    onClicked: panel.openImageDialog()
                }
            }

            Row {
                anchors.centerIn: parent
                spacing: 16 * panel.widthRate
                visible: panel.pagerShown

                CloudButton {
                    heightRate: panel.heightRate
                    text: "上一题"
                    iconSource: "../images/cloud/pre.svg"
                    onClicked: panel.sigPage("pre")
                }
                CloudButton {
                    heightRate: panel.heightRate
                    text: "下一题"
                    iconSource: "../images/cloud/next.svg"
                    onClicked: panel.sigPage("next")
                }
            }

            CloudButton {
                id: finishButton
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                heightRate: panel.heightRate
                primary: true
                text: panel.finishText
                visible: panel.finishButtonShown
                onClicked: panel.finishWork()
            }
        }
    }

    Popup {
        id: writingArea
        parent: panel.writingAreaTarget ? panel.writingAreaTarget : Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: false
        closePolicy: Popup.NoAutoClose

        contentItem: Item {
            Rectangle {
                id: writingSurface
                anchors.fill: parent
                anchors.bottomMargin: tools.height
                color: "white"
                border.color: "#d3d8dc"

                Loader {
                    id: boardLoader
                    anchors.fill: parent
                    active: panel.boardWanted
                    source: "HomeworkWritingBoard.qml"
                }
                Connections {
                    target: boardLoader.item
                    ignoreUnknownSignals: true
                    function onSigBeSavedGrapAnswer(imageUrl) { panel.onWritingSaved(imageUrl); }
                }
            }

            Row {
                id: tools
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                height: 48 * panel.heightRate
                spacing: 12 * panel.widthRate

                CloudButton {
                    heightRate: panel.heightRate
                    iconSource: "../images/cloud/undo.svg"
                    onClicked: if (boardLoader.item) boardLoader.item.undo()
                }
                CloudButton {
                    heightRate: panel.heightRate
                    iconSource: "../images/cloud/redo.svg"
                    onClicked: if (boardLoader.item) boardLoader.item.fallback()
                }
                CloudButton {
                    heightRate: panel.heightRate
                    iconSource: "../images/cloud/clear.svg"
                    onClicked: panel.clearBoard()
                }
                CloudButton {
                    heightRate: panel.heightRate
                    text: "取消"
                    onClicked: panel.closeWritingArea(true)
                }
                CloudButton {
                    heightRate: panel.heightRate
                    primary: true
                    text: "完成"
                    onClicked: panel.saveWriting()
                }
            }
        }
    }

    Loader {
        id: dialogLoader
        active: false
        sourceComponent: FileDialog {
            title: "请选择图片"
            nameFilters: ["Image files (*.jpg *.png)"]
            folder: shortcuts.home
            selectMultiple: false
            selectExisting: true
            onAccepted: panel.appendImage(fileUrl.toString(), "select")
        }
    }
}
