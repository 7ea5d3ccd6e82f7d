import QtQuick 2.15
import QtQuick.Controls 2.15
import Ludevicetesting 1.1
import "DeviceTest.js" as Rules

// The device-test dialog "设备检测": sound, camera and network steps on the
// device-test object; the network results come from the main page's line test.
Rectangle {
    id: dialog
    width: 620
    height: 460
    radius: 6
    color: "white"

    // From the main page.
    property var lineTest: null
    property int internetStatus: 0       // 3: Wi-Fi
    property int internetDelay: 0
    property int internetGrade: 0
    property int routerDelay: 0
    property int routerGrade: 0
    property int wifiDeviceCount: 0

    property alias deviceTest: tester
    property int tickMs: 1000
    property int step: 0                 // 0 sound, 1 camera, 2 network
    property int ticks: 0
    property bool soundStarted: false
    property bool soundAsked: false      // the answer buttons are shown
    property string startText: "开始测试（10s）"
    property var volumes: ({})
    property int shownVolume: 0
    property var speakers: ["选择播放设备"]
    property var microphones: ["选择录音设备"]
    property var cameras: ["选择摄像设备"]
    property string chosenSpeaker: ""
    property string chosenMicrophone: ""
    property string chosenCamera: ""
    property string cameraButtonText: "开始测试"
    property bool cameraStartShown: true
    property bool noCamera: false
    property string picture: ""
    property string netButtonText: "开始测试"
    property bool netStartShown: true
    property bool netButtonEnabled: true
    property bool netResultsShown: false
    readonly property bool onWifi: internetStatus === 3
    readonly property int litSegments: Rules.litSegments(shownVolume)

    signal closed()

    Ludevicetesting { id: tester }

    function open() {
        showSound();
    }
    // A device's place in its box; the box's first entry when it is not there.
    function indexIn(list, name) {
        return Math.max(0, name === "" ? 0 : list.indexOf(name));
    }
    function close() {
        soundTimer.stop();
        tester.releaseDevice();
        closed();
    }
    function showSound() {
        step = 0;
        tester.startOrStopVideoTest(false);
        volumes = ({});
        shownVolume = 0;
        speakers = ["选择播放设备"].concat(tester.getUserDeviceList(2));
        microphones = ["选择录音设备"].concat(tester.getUserDeviceList(3));
        // The boxes show the devices chosen before, which the classrooms use.
        chosenSpeaker = tester.getChosenDevice(2);
        chosenMicrophone = tester.getChosenDevice(3);
        resetSound();
    }
    function resetSound() {
        soundTimer.stop();
        ticks = 0;
        soundStarted = false;
        soundAsked = false;
        startText = "开始测试（10s）";
    }
    function startSound() {
        soundStarted = true;
        tester.setPlayerDevice(chosenSpeaker);
        tester.setRecorderDevice(chosenMicrophone);
        tester.startOrStopAudioTest(true);
        soundTimer.start();
    }
    function tick() {
        ticks++;
        if (ticks < 10) {
            startText = "开始测试（" + (10 - ticks) + "s）";
            soundTimer.start();
        } else {
            soundAsked = true;
        }
    }
    function soundHeard() {
        tester.setPlayerDevice(chosenSpeaker);
        tester.setRecorderDevice(chosenMicrophone);
        tester.startOrStopAudioTest(false);
        showCamera();
    }
    function soundNotHeard() {
        tester.startOrStopAudioTest(false);
        resetSound();
    }
    function volumeChanged(volume, speakerId) {
        var v = Object.assign({}, volumes);
        v[speakerId] = volume;
        volumes = v;
        // Before the playback the microphone (0), afterwards the playback.
        if (!soundAsked && speakerId === 0)
            shownVolume = volume;
        else if (soundAsked && speakerId !== 0)
            shownVolume = volume;
    }
    function showCamera() {
        step = 1;
        tester.startOrStopVideoTest(false);
        tester.startOrStopAudioTest(false);
        resetSound();
        cameras = ["选择摄像设备"].concat(tester.getUserDeviceList(1));
        chosenCamera = tester.getChosenDevice(1);
        resetCamera();
    }
    function resetCamera() {
        cameraButtonText = "开始测试";
        cameraStartShown = true;
        noCamera = false;
        picture = "";
    }
    function startCamera() {
        tester.setCarmerDevice(chosenCamera);
        tester.startOrStopVideoTest(true);
        cameraButtonText = "设备检测中...";
    }
    function cameraSeen() {
        tester.setCarmerDevice(chosenCamera);
        tester.startOrStopVideoTest(false);
        showNetwork();
    }
    function cameraNotSeen() {
        tester.startOrStopVideoTest(false);
        resetCamera();
    }
    function showNetwork() {
        step = 2;
        netButtonText = "开始测试";
        netStartShown = true;
        netButtonEnabled = true;
        netResultsShown = false;
    }
    function startNetwork() {
        netButtonText = "测试中..";
        if (onWifi) {
            netButtonEnabled = false;
            if (lineTest)
                lineTest.getRoutingDeviceNumber();
        } else {
            tester.startOrStopNetTest(true);
        }
    }
    // The main page's checkInterNetSuccess.
    function interNetChecked() {
        if (step !== 2 || !onWifi)
            return;
        netStartShown = false;
        netResultsShown = true;
        netButtonEnabled = true;
    }
    function finish() {
        close();
    }

    Connections {
        target: tester
        ignoreUnknownSignals: true
        function onSpeakerVolume(volume, speakerId) { dialog.volumeChanged(volume, speakerId); }
        function onCarmerReady() { dialog.cameraStartShown = false; }
        function onImageChange(fileName) { dialog.picture = "file:///" + fileName; }
        function onNoCarmerDevices() {
            dialog.cameraStartShown = false;
            dialog.noCamera = true;
            dialog.picture = "";
        }
        function onNetQuailty(quality) {
            if (dialog.step !== 2 || dialog.onWifi)
                return;
            tester.startOrStopNetTest(false);
            dialog.netStartShown = false;
            dialog.netButtonText = "开始测试";
            dialog.netResultsShown = true;
            dialog.internetGrade = Rules.gradeOfQuality(quality);
        }
    }
    Timer { id: soundTimer; interval: dialog.tickMs; repeat: false; onTriggered: dialog.tick() }

    Text { x: 20; y: 14; text: "设备检测"; font.pixelSize: 16 }
    Text {
        objectName: "closeButton"
        anchors { right: parent.right; rightMargin: 16; top: parent.top; topMargin: 12 }
        text: "×"; font.pixelSize: 18
        MouseArea { anchors.fill: parent; onClicked: dialog.close() }
    }
    Row {
        x: 20; y: 48; spacing: 40
        Repeater {
            model: ["语音检测", "摄像头检测", "网络检测"]
            Text { text: modelData; color: dialog.step === index ? "#ff6633" : "#999999" }
        }
    }

    // Sound.
    Column {
        objectName: "soundStep"
        visible: dialog.step === 0
        x: 20; y: 90; spacing: 12
        Text { text: dialog.soundAsked ? "请确认是否能听到说话" : "请点击开始检测，并对准麦克风大声说话，系统在10秒后播放您的声音" }
        Row {
            spacing: 12
            ComboBox {
                objectName: "speakerBox"
                width: 240
                model: dialog.speakers
                currentIndex: dialog.indexIn(dialog.speakers, dialog.chosenSpeaker)
                onActivated: dialog.chosenSpeaker = currentText
            }
            ComboBox {
                objectName: "microphoneBox"
                width: 240
                model: dialog.microphones
                currentIndex: dialog.indexIn(dialog.microphones, dialog.chosenMicrophone)
                onActivated: dialog.chosenMicrophone = currentText
            }
        }
        Row {
            objectName: "volumeBar"
            spacing: 2
            Repeater {
                model: Rules.segments
                Rectangle { width: 8; height: 16; color: index < dialog.litSegments ? "#2fb84f" : "#e3e6eb" }
            }
        }
        Button {
            objectName: "soundStart"
            visible: !dialog.soundAsked
            enabled: !dialog.soundStarted
            text: dialog.startText
            onClicked: dialog.startSound()
        }
        Row {
            visible: dialog.soundAsked
            spacing: 12
            Button { objectName: "soundHeard"; text: "听到了，下一步"; onClicked: dialog.soundHeard() }
            Button { objectName: "soundNotHeard"; text: "听不到，重新检测"; onClicked: dialog.soundNotHeard() }
        }
        Text { text: "1、检测时尽量靠近麦克风说话，点击右侧按钮可进行设备切换；"; color: "#999999"; font.pixelSize: 12 }
        Text { text: "2、如果上课需要使用耳机，在检测时请插入耳机；"; color: "#999999"; font.pixelSize: 12 }
        Text { text: "3、能听到自己的说话声音表示语音功能正常。"; color: "#999999"; font.pixelSize: 12 }
    }

    // Camera.
    Column {
        objectName: "cameraStep"
        visible: dialog.step === 1
        x: 20; y: 90; spacing: 12
        Text { text: dialog.cameraStartShown ? "请点击开始测试按钮，查看视频画面是否正常" : "请确认视频画面是否正常" }
        ComboBox {
            objectName: "cameraBox"
            width: 240
            model: dialog.cameras
            currentIndex: dialog.indexIn(dialog.cameras, dialog.chosenCamera)
            onActivated: dialog.chosenCamera = currentText
        }
        Image {
            objectName: "cameraPicture"
            width: 320; height: 180
            cache: false
            visible: !dialog.noCamera
            source: dialog.picture
        }
        Image {
            objectName: "noCameraPicture"
            width: 320; height: 180
            visible: dialog.noCamera
            source: "qrc:/images/no_camera.png"
        }
        Button { objectName: "cameraStart"; visible: dialog.cameraStartShown; text: dialog.cameraButtonText; onClicked: dialog.startCamera() }
        Row {
            visible: !dialog.cameraStartShown
            spacing: 12
            Button { objectName: "cameraSeen"; text: "看到了，下一步"; onClicked: dialog.cameraSeen() }
            Button { objectName: "cameraNotSeen"; text: "看不到，重新检测"; onClicked: dialog.cameraNotSeen() }
        }
        Text { text: "如果您看不到自己的视频:"; color: "#999999"; font.pixelSize: 12 }
        Text { text: "1、请确认系统是否禁用了摄像头，点击右侧按钮可进行设备切换；"; color: "#999999"; font.pixelSize: 12 }
        Text { text: "2、请确认摄像头是否插入正确的插孔；"; color: "#999999"; font.pixelSize: 12 }
    }

    // Network.
    Column {
        objectName: "networkStep"
        visible: dialog.step === 2
        x: 20; y: 90; spacing: 12
        Text { text: "网络状况：" }
        Text { visible: !dialog.netResultsShown; text: "请点击开始测试按钮，测试网络是否正常" }
        Column {
            objectName: "networkResults"
            visible: dialog.netResultsShown
            spacing: 6
            Text { text: "当前网络：" + (dialog.onWifi ? "WIFI" : "有线宽带") }
            LuInterControlView {
                objectName: "internetLine"
                label: "互联网延迟"
                value: dialog.internetDelay + "ms"
                grade: dialog.internetGrade
                statusText: Rules.gradeText(dialog.internetGrade)
            }
            LuInterControlView {
                objectName: "routerLine"
                visible: dialog.onWifi && dialog.internetGrade > 0
                label: "路由器延迟"
                value: dialog.routerDelay + "ms"
                grade: dialog.routerGrade
                statusText: Rules.gradeText(dialog.routerGrade)
            }
            LuInterControlView {
                objectName: "deviceLine"
                visible: dialog.onWifi && dialog.internetGrade > 0
                label: "共享wifi设备"
                value: dialog.wifiDeviceCount + "台"
                grade: Rules.deviceGrade(dialog.wifiDeviceCount)
                statusText: Rules.deviceText(dialog.wifiDeviceCount)
            }
        }
        Button {
            objectName: "networkStart"
            visible: dialog.netStartShown
            enabled: dialog.netButtonEnabled
            text: dialog.netButtonText
            onClicked: dialog.startNetwork()
        }
        Button { objectName: "networkDone"; visible: !dialog.netStartShown; text: "完成测试"; onClicked: dialog.finish() }
    }
}
