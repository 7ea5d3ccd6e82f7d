import QtQuick 2.7
import QtQuick.Window 2.2
import QtQuick.Controls 2.2
import QtMultimedia 5.9
import PainterBoard 1.0
import "qrc:/classroom/courseware"
import "qrc:/classroom/cloud"
import "qrc:/classroom/players"
import "qrc:/classroom/tools"
import "qrc:/classroom/players/PlayerTime.js" as PlayerTime

// The replay window: title bar, the courseware view under the playback
// board, the class tools the records open, the pointer, the media players
// and the control bar. Every board signal becomes a view change here.
Window {
    id: window
    objectName: "playerWindow"
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    color: "transparent"
    x: 0
    y: 0
    width: Screen.width
    height: Screen.height - 45
    title: boardList[1]

    property real widthRate: Screen.width * 0.8 / 966.0
    property real heightRate: widthRate / 1.5337
    property int totalTime: 0
    property int currentDocType: 0
    property string currentToken: ""
    property double currentImgHeight: 0
    property double currentOffsetY: 0
    // Shortened by tests, as the board's clock is.
    property int rewardShowMs: 3000
    property int pointerShowMs: 1000
    property alias board: board
    property alias slider: slider
    property alias playing: playButton.playing

    signal sigClosing()

    function timeText(seconds) {
        return PlayerTime.text(seconds * 1000);
    }

    function setPlaying(playing) {
        playButton.playing = playing;
        if (playing) {
            segmentAudio.play();
            board.play();
        } else {
            segmentAudio.pause();
            board.pause();
        }
    }

    // The slider let go: the answer views close and the lesson seeks there.
    function sliderReleased(value) {
        knowledges.close();
        correction.close();
        clearMoment();
        board.seekTime(Math.round(value));
    }

    // What a moment of the lesson shows goes with it: at the end, and before
    // a seek, whose replay then shows what stands at the moment sought.
    function clearMoment() {
        trophyTimer.stop();
        trophy.visible = false;
        pointerTimer.stop();
        pointer.visible = false;
        timerView.resetViewData({"flag": 4, "type": timerView.currentIndex});
        responder.resetResponderView({"type": 4});
        randomSelection.visible = false;
        audioPanel.visible = false;
        audioPanel.stopVideo();
        videoPlayer.visible = false;
        videoPlayer.stopVideo();
    }

    function closeWindow() {
        sigClosing();
        if (typeof cloudClassAdapter !== "undefined" && cloudClassAdapter)
            cloudClassAdapter.doUpload_LogFile();
        Qt.quit();
    }

    Rectangle {
        anchors.fill: parent
        color: "#1f1f21"
        radius: 6 * heightRate
    }

    // ---- Title bar ----------------------------------------------------------
    Rectangle {
        id: titleBar
        objectName: "titleBar"
        width: parent.width
        height: 45 * heightRate
        color: "#3c3c3e"
        radius: 6 * heightRate
        MouseArea {
            anchors.fill: parent
            property point pressed
            onPressed: pressed = Qt.point(mouse.x, mouse.y)
            onPositionChanged: {
                window.x += mouse.x - pressed.x;
                window.y += mouse.y - pressed.y;
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            x: 16 * widthRate
            text: window.title
            color: "#ffffff"
            font.pixelSize: 16 * heightRate
            font.family: "Microsoft YaHei"
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 10 * widthRate
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12 * widthRate
            Repeater {
                model: ["—", "□", "×"]
                Text {
                    objectName: "titleButton" + index
                    text: modelData
                    color: "#ffffff"
                    font.pixelSize: 20 * heightRate
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            if (index === 0) {
                                window.showMinimized();
                            } else if (index === 1) {
                                if (window.visibility === Window.Windowed) {
                                    window.width = Screen.width * 0.7;
                                    window.height = window.width / 966 * 700;
                                    window.x = (Screen.width - window.width) / 2;
                                    window.y = (Screen.height - window.height) / 2;
                                } else {
                                    window.showMaximized();
                                }
                            } else {
                                window.closeWindow();
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- Main area ----------------------------------------------------------
    // At the layout's size where the window has room for it, else scaled
    // down to fit between the bars: the page is always whole.
    Item {
        id: mainArea
        objectName: "mainArea"
        readonly property real fit: Math.max(0, Math.min(1, window.width / midWidth,
                                                          (controlBar.y - y - 4 * heightRate) / midHeight))
        width: Math.floor(midWidth * fit)
        height: Math.floor(midHeight * fit)
        anchors.horizontalCenter: parent.horizontalCenter
        y: titleBar.height + 4 * heightRate
        clip: true

        Rectangle {
            anchors.fill: parent
            color: "#ffffff"
        }

        CourseWareControlView {
            id: courseware
            objectName: "courseware"
        }

        PainterBoard {
            id: board
            objectName: "board"
            anchors.fill: parent
        }

        MediaPlayer {
            id: videoPlayer
            objectName: "videoPlayer"
            visible: false
            width: 450 * widthRate * 0.5
            height: 430 * widthRate * 0.5
            anchors.centerIn: parent
        }

        // The trophy, drawn here.
        Rectangle {
            id: trophy
            objectName: "trophy"
            visible: false
            width: 118 * widthRate
            height: 118 * widthRate
            radius: width / 2
            anchors.centerIn: parent
            color: "#ffc107"
            border.color: "#ff9800"
            border.width: 6 * widthRate
            Text {
                anchors.centerIn: parent
                text: "奖"
                color: "#ffffff"
                font.pixelSize: parent.height * 0.5
                font.bold: true
            }
            Timer {
                id: trophyTimer
                interval: window.rewardShowMs
                onTriggered: trophy.visible = false
            }
        }

        LuRandomSelectionView {
            id: randomSelection
            objectName: "randomSelection"
            anchors.centerIn: parent
            widthRate: window.widthRate
            currentUserCanOperation: false
            enabled: false
        }

        LuResponderViewForStu {
            id: responder
            objectName: "responder"
            anchors.centerIn: parent
            widthRate: window.widthRate
            currentUserCanOperation: false
            enabled: false
        }

        LuTimerView {
            id: timerView
            objectName: "timerView"
            anchors.centerIn: parent
            widthRate: window.widthRate
            userCanOperation: false
            enabled: false
        }

        // The teacher's pointer, drawn here.
        Rectangle {
            id: pointer
            objectName: "pointer"
            visible: false
            width: 44 * heightRate
            height: 44 * heightRate
            radius: width / 2
            color: "#80ff3b30"
            border.color: "#ff3b30"
            border.width: 3 * heightRate
            Timer {
                id: pointerTimer
                interval: window.pointerShowMs
                onTriggered: pointer.visible = false
            }
        }

        // The answer analysis and the correction of a question, beside the page.
        KnowledgesView {
            id: knowledges
            objectName: "knowledges"
            x: mainArea.width - width
            widthRate: window.widthRate
            heightRate: window.heightRate
        }

        CloudModifyHomeworkView {
            id: correction
            objectName: "correction"
            widthRate: window.widthRate
            heightRate: window.heightRate
        }

        Rectangle {
            id: loading
            objectName: "loading"
            anchors.fill: parent
            color: "#66ffffff"
            visible: false
            Text {
                anchors.centerIn: parent
                text: "加载中..."
                font.pixelSize: 16 * heightRate
            }
        }

        Rectangle {
            id: mediaTips
            objectName: "mediaTips"
            visible: false
            anchors.centerIn: parent
            width: 300 * widthRate
            height: 150 * widthRate
            radius: 8 * widthRate
            color: "#ffffff"
            border.color: "#e3e3e3"
            function answer(allow) {
                visible = false;
                board.setMediaStatus(allow);
                board.play();
                segmentAudio.play();
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                y: parent.height * 0.2
                text: "当前课程有音视频文件，是否允许播放?"
                font.pixelSize: 14 * widthRate
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                y: parent.height * 0.6
                spacing: 30 * widthRate
                Repeater {
                    model: ["允许", "拒绝"]
                    Rectangle {
                        objectName: "mediaTipsButton" + index
                        width: 80 * widthRate
                        height: 32 * widthRate
                        radius: 4 * widthRate
                        color: index === 0 ? "#ff5000" : "#eeeeee"
                        Text {
                            anchors.centerIn: parent
                            text: modelData
                            color: index === 0 ? "#ffffff" : "#333333"
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: mediaTips.answer(index === 0)
                        }
                    }
                }
            }
        }
    }

    // The panel of an "av" record's audio, above the control bar: what plays
    // and where it is.
    AudioPlayer {
        id: audioPanel
        objectName: "audioPanel"
        property string fileName: ""
        visible: false
        width: 400 * widthRate
        height: 40 * heightRate
        radius: height / 2
        color: "#3c3c3e"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: controlBar.top
        anchors.bottomMargin: 8 * heightRate
        Text {
            id: audioNote
            anchors.verticalCenter: parent.verticalCenter
            x: 16 * widthRate
            text: "♪"
            color: "#ff5000"
            font.pixelSize: 18 * heightRate
        }
        Text {
            objectName: "audioPanelName"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: audioNote.right
            anchors.leftMargin: 10 * widthRate
            anchors.right: audioTime.left
            anchors.rightMargin: 10 * widthRate
            text: audioPanel.fileName
            elide: Text.ElideMiddle
            color: "#ffffff"
            font.pixelSize: 14 * heightRate
            font.family: "Microsoft YaHei"
        }
        Text {
            id: audioTime
            objectName: "audioPanelTime"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 16 * widthRate
            text: PlayerTime.text(audioPanel.playTipContentTime) + " / " + PlayerTime.text(audioPanel.endtimeContentTime)
            color: "#c8c8c8"
            font.pixelSize: 13 * heightRate
        }
    }

    // ---- Control bar --------------------------------------------------------
    Rectangle {
        id: controlBar
        objectName: "controlBar"
        width: parent.width
        height: 60 * heightRate
        anchors.bottom: parent.bottom
        color: "#2c2c2e"

        Rectangle {
            id: playButton
            objectName: "playButton"
            property bool playing: false
            width: 40 * heightRate
            height: width
            radius: width / 2
            x: 16 * widthRate
            anchors.verticalCenter: parent.verticalCenter
            color: "#ff5000"
            Text {
                anchors.centerIn: parent
                text: playButton.playing ? "❚❚" : "▶"
                color: "#ffffff"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: window.setPlaying(!playButton.playing)
            }
        }
        Text {
            id: elapsed
            objectName: "elapsed"
            anchors.verticalCenter: parent.verticalCenter
            x: playButton.x + playButton.width + 16 * widthRate
            text: window.timeText(slider.value)
            color: "#ffffff"
        }
        Slider {
            id: slider
            objectName: "slider"
            anchors.verticalCenter: parent.verticalCenter
            x: elapsed.x + elapsed.width + 16 * widthRate
            width: controlBar.width - x - total.width - 40 * widthRate
            from: 0
            to: window.totalTime
            stepSize: 1
            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + (slider.availableHeight - height) / 2
                width: slider.availableWidth
                height: 4 * heightRate
                radius: height / 2
                color: "#5a5a5c"
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: parent.radius
                    color: "#ff5000"
                }
            }
            handle: Rectangle {
                objectName: "sliderKnob"
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + (slider.availableHeight - height) / 2
                width: 16 * heightRate
                height: width
                radius: width / 2
                color: "#ffffff"
            }
            onPressedChanged: {
                if (pressed) {
                    board.pause();
                    playButton.playing = true;
                } else {
                    window.sliderReleased(value);
                }
            }
        }
        Text {
            id: total
            objectName: "total"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 16 * widthRate
            text: window.timeText(window.totalTime)
            color: "#ffffff"
        }
    }

    // The lesson's audio segments. A seek asked for while a new segment is
    // still loading would be dropped by the media framework: it waits until
    // the segment can seek.
    Audio {
        id: segmentAudio
        objectName: "segmentAudio"
        autoLoad: true
        autoPlay: true
        property bool loadingSegment: false
        property real pendingSeekMs: -1
        property string fileName: ""

        function setSegment(path) {
            var url = board.mediaUrl(path);
            if (String(source) === String(url))
                return;
            fileName = path;
            pendingSeekMs = -1;
            loadingSegment = true;
            source = url;
        }
        // Some files can seek only once they play: silent until then, so
        // that the start of the segment is not heard first.
        function seekTo(ms) {
            if (loadingSegment || !seekable) {
                pendingSeekMs = ms;
                muted = true;
            } else {
                seek(ms);
            }
        }
        function settle() {
            if (!loadingSegment || !seekable)
                return;
            if (status !== Audio.Loaded && status !== Audio.Buffering && status !== Audio.Buffered)
                return;
            loadingSegment = false;
            if (pendingSeekMs >= 0) {
                seek(pendingSeekMs);
                pendingSeekMs = -1;
            }
            muted = false;
        }
        onSeekableChanged: settle()
        onStatusChanged: {
            settle();
            if (status === Audio.InvalidMedia) {
                loadingSegment = false;
                muted = false;
            }
        }
        onError: console.log("main.qml segment audio " + fileName + " cannot play: " + errorString)
    }

    // ---- Board signals ------------------------------------------------------
    Connections {
        target: board
        function onSigSetTotalTime(seconds) {
            window.totalTime = seconds;
            console.log("main.qml lesson loaded, total time", seconds);
        }
        function onSigSetCurrentTime(time) {
            slider.value = time;
            if (time === 0)
                playButton.playing = false;
            if (time > window.totalTime) {
                board.stop();
                window.clearMoment();
            }
        }
        function onSigChangePlayBtnStatus(status) {
            playButton.playing = false;
            window.clearMoment();
        }
        function onSigPlayerAudio(audioPaht) {
            segmentAudio.setSegment(audioPaht);
        }
        function onSigPlayer() {
            segmentAudio.play();
        }
        function onSigSeek(values) {
            segmentAudio.seekTo(values * 1000);
        }
        function onSigPlayerMedia(startTime, vaType, fileUrl, controlType) {
            if (fileUrl === "")
                return;
            var start = parseInt(startTime) * 1000;
            if (vaType === "audio") {
                if (controlType === "stop") {
                    audioPanel.visible = false;
                    videoPlayer.visible = false;
                    audioPanel.stopVideo();
                    return;
                }
                audioPanel.visible = true;
                audioPanel.fileName = decodeURIComponent(String(fileUrl).split("/").pop());
                audioPanel.playTipContentTimes = start;
                audioPanel.setVideoContents(board.mediaUrl(fileUrl), "");
                if (controlType === "pause")
                    audioPanel.pauseVideo();
            } else if (vaType === "video") {
                if (controlType === "stop") {
                    videoPlayer.visible = false;
                    videoPlayer.stopVideo();
                    return;
                }
                videoPlayer.visible = true;
                videoPlayer.playTipContentTimes = start;
                videoPlayer.setVideoContents(board.mediaUrl(fileUrl), "");
                if (controlType === "pause")
                    videoPlayer.pauseVideo();
            }
        }
        function onSigPlayMediaTips() {
            mediaTips.visible = true;
            segmentAudio.pause();
        }
        function onSigSynCoursewareType(coursewareType, h5Url, token) {
            window.currentDocType = coursewareType;
            window.currentToken = token;
            if (coursewareType === 3 && h5Url === "")
                return;
            if (coursewareType === 3)
                courseware.updateH5EngineView(false);
            courseware.setCoursewareSource("", coursewareType, h5Url, mainArea.width, mainArea.height, token);
        }
        function onSigSynCoursewareInfo(jsonObj) {
            courseware.coursewareSyn(jsonObj);
        }
        function onSigSynCoursewarePage(page) {
            courseware.coursewareOperation(window.currentDocType, 4, page, 0);
        }
        function onSigPageOpera(type) {
            if (type === "add")
                courseware.coursewareOperation(window.currentDocType, 2, 0, 0);
            else if (type === "delete")
                courseware.coursewareOperation(window.currentDocType, 3, 0, 0);
        }
        function onSigPlayAnimation(pageId, step) {
            courseware.coursewareOperation(window.currentDocType, 5, pageId, step);
        }
        function onChangeBgimg(url, width, height, questionId) {
            if (window.currentDocType === 3) {
                courseware.setCoursewareSource("", 3, url, mainArea.width, mainArea.height, window.currentToken);
                board.getOffSetImage(0, 0, 1.0);
                return;
            }
            board.setCurrentImgHeight(Math.min(window.currentImgHeight, mainArea.height));
            if (url !== "" && width === 1 && height === 1) {
                board.getOffsetImage(url, window.currentOffsetY);
                board.getOffSetImage(0, window.currentOffsetY, 1.0);
            } else {
                if (url === "")
                    courseware.setCoursewareSource("", 0, "", mainArea.width, mainArea.height, window.currentToken);
                board.getOffSetImage(0, window.currentOffsetY, 1.0);
            }
        }
        function onSigZoomInOut(offsetX, offsetY, zoomRate) {
            window.currentOffsetY = offsetY;
            board.getOffSetImage(0, offsetY, 1.0);
        }
        function onSigCurrentImageHeight(imageHeight) {
            window.currentImgHeight = imageHeight;
            board.getOffSetImage(0, window.currentOffsetY, 1.0);
        }
        function onSigCursorPointer(pointx, pointy) {
            pointer.x = pointx;
            pointer.y = pointy;
            pointer.visible = true;
            pointerTimer.restart();
        }
        function onSigReward() {
            trophy.visible = true;
            trophyTimer.restart();
        }
        function onSigRoll(rollDataJson) {
            if (rollDataJson.type == 3) {
                randomSelection.visible = false;
                return;
            }
            var name = String(rollDataJson.name === undefined ? "" : rollDataJson.name);
            randomSelection.randomByGiveData([{"userId": "roll", "userName": name, "userOnline": "1"}], "roll");
        }
        function onSigResponder(responderData) {
            if (responderData.type == 5)
                responder.setSuccessUser(String(responderData.name === undefined ? "" : responderData.name));
            else
                responder.resetResponderView(responderData);
        }
        function onSigTimer(timerDataJson) {
            timerView.resetViewData(timerDataJson);
        }
        function onSigIsOpenAnswer(answerStatus, questionId, childQuestionId) {
            if (!answerStatus) {
                knowledges.close();
                return;
            }
            knowledges.currentQuestionId = questionId;
            knowledges.currentChildQuestionId = childQuestionId;
            knowledges.open();
        }
        function onSigIsOpenCorrect(correctStatus) {
            correction.isVisbles = correctStatus;
            if (correctStatus)
                correction.open();
            else
                correction.close();
        }
    }

    Connections {
        target: getOffSetImage
        function onReShowOffsetImage(w, h) {
            if (window.currentDocType === 3 || w <= 0 || h <= 0)
                return;
            courseware.setCoursewareSource("", window.currentDocType, "image://offsetImage/" + Math.random(), w, h,
                                           window.currentToken);
        }
        function onSigDownLoadSuccess(downStatus) {
            loading.visible = downStatus;
        }
    }

    Component.onCompleted: {
        console.log("main.qml window", title);
        board.setData(boardList[0], "201902", boardList[2], boardList[3], 2);
    }
}
