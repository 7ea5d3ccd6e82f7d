import QtQuick 2.15
import QtTest 1.15
import "../../../home/qml"
import "../../../home/qml/studentSQText"
import "../../../home/qml/DeviceTest.js" as Rules

// The device-test dialog, the network tip and the evaluation page on fakes.
Item {
    id: root
    width: 800
    height: 600

    Component { id: dialogComponent; LuDevicetesting { tickMs: 20 } }
    Component { id: tipComponent; LuTipNetworkView {} }
    Component { id: sqComponent; LuSQTestView { reportUrl: "http://127.0.0.1:9/sq?id=" } }
    Component {
        id: lineTestComponent
        QtObject {
            property int scans: 0
            function getRoutingDeviceNumber() { scans++; }
        }
    }
    Component {
        id: accountComponent
        QtObject {
            property int status: 0
            function getValuationResult() { return status; }
            function getUserId() { return "12345"; }
        }
    }

    TestCase {
        name: "DeviceTesting"
        when: windowShown

        function test_soundCountdown() {
            var d = createTemporaryObject(dialogComponent, root);
            d.open();
            compare(d.speakers, ["选择播放设备", "扬声器"]);
            compare(d.microphones, ["选择录音设备", "麦克风"]);
            var start = findChild(d, "soundStart");
            compare(start.text, "开始测试（10s）");
            var seen = [];
            d.startTextChanged.connect(function () { seen.push(d.startText); });
            d.startSound();
            verify(d.deviceTest.has("audio true"));
            compare(start.enabled, false);
            tryCompare(d, "soundAsked", true);
            compare(seen.length, 9);
            compare(seen[0], "开始测试（9s）");
            compare(seen[8], "开始测试（1s）");
            compare(start.visible, false);
            verify(findChild(d, "soundHeard").visible);
            verify(findChild(d, "soundNotHeard").visible);
            d.soundHeard();
            compare(d.step, 1);
        }

        function test_closingDuringTheCountdownReleases() {
            var d = createTemporaryObject(dialogComponent, root, { tickMs: 1000 });
            d.open();
            d.startSound();
            mouseClick(findChild(d, "closeButton"));
            verify(d.deviceTest.has("release"));
            compare(d.startText, "开始测试（10s）");
        }

        function test_volumeBar_data() {
            return [
                { tag: "silent", volume: 0, lit: 0 },
                { tag: "half", volume: 128, lit: 14 },
                { tag: "full", volume: 255, lit: 28 },
                { tag: "one step", volume: 10, lit: 1 }
            ];
        }
        function test_volumeBar(data) {
            compare(Rules.litSegments(data.volume), data.lit);
            var d = createTemporaryObject(dialogComponent, root);
            d.open();
            d.deviceTest.speakerVolume(200, 7);   // not the microphone: not shown before the playback
            compare(d.litSegments, 0);
            d.deviceTest.speakerVolume(data.volume, 0);
            compare(d.litSegments, data.lit);
        }

        function test_camera() {
            var d = createTemporaryObject(dialogComponent, root);
            d.showCamera();
            compare(d.cameras, ["选择摄像设备", "Cam"]);
            d.startCamera();
            compare(d.cameraButtonText, "设备检测中...");
            d.deviceTest.carmerReady();
            compare(d.cameraStartShown, false);
            d.deviceTest.imageChange("/tmp/123.jpg");
            compare(d.picture, "file:////tmp/123.jpg");
            d.cameraNotSeen();
            d.deviceTest.noCarmerDevices();
            verify(findChild(d, "noCameraPicture").visible);
        }

        function test_networkOnWifi() {
            var line = createTemporaryObject(lineTestComponent, root);
            var d = createTemporaryObject(dialogComponent, root, { lineTest: line, internetStatus: 3, internetGrade: 3,
                                                                   wifiDeviceCount: 5, routerGrade: 2 });
            d.showNetwork();
            d.startNetwork();
            compare(line.scans, 1);
            compare(d.netButtonEnabled, false);
            verify(!d.deviceTest.has("net true"));
            d.interNetChecked();
            compare(d.netResultsShown, true);
            compare(findChild(d, "routerLine").visible, true);
            compare(findChild(d, "deviceLine").statusText, "当前设备连接较多，为保证上课质量建议关闭其它联网设备");
            compare(findChild(d, "deviceLine").grade, 1);
            d.deviceTest.netQuailty(1);
            verify(!d.deviceTest.has("net false"));
        }

        function test_networkOnCable() {
            var line = createTemporaryObject(lineTestComponent, root);
            var d = createTemporaryObject(dialogComponent, root, { lineTest: line, internetStatus: 1 });
            d.showNetwork();
            d.startNetwork();
            compare(d.netButtonText, "测试中..");
            verify(d.deviceTest.has("net true"));
            d.deviceTest.netQuailty(0);
            verify(d.deviceTest.has("net false"));
            compare(line.scans, 0);
            compare(d.internetGrade, 0);
            compare(findChild(d, "internetLine").statusText, "当前无网络，请检查网络连接是否正常");
            compare(findChild(d, "routerLine").visible, false);
            mouseClick(findChild(d, "networkDone"));
            verify(d.deviceTest.has("release"));
        }

        function test_quality_data() {
            return [
                { tag: "0", quality: 0, grade: 0 }, { tag: "1", quality: 1, grade: 3 },
                { tag: "2", quality: 2, grade: 3 }, { tag: "3", quality: 3, grade: 2 },
                { tag: "4", quality: 4, grade: 2 }, { tag: "5", quality: 5, grade: 1 },
                { tag: "6", quality: 6, grade: 0 }
            ];
        }
        function test_quality(data) {
            compare(Rules.gradeOfQuality(data.quality), data.grade);
        }

        // The boxes show the devices chosen before and the tests select them;
        // with none chosen (or one no longer listed) the first entry.
        function test_chosenDevices_data() {
            return [
                { tag: "chosen", chosen: { 1: "Cam", 2: "扬声器", 3: "麦克风" },
                  texts: ["扬声器", "麦克风", "Cam"], player: "player 扬声器", recorder: "recorder 麦克风", camera: "camera Cam" },
                { tag: "none", chosen: {},
                  texts: ["选择播放设备", "选择录音设备", "选择摄像设备"], player: "player ", recorder: "recorder ", camera: "camera " },
                { tag: "microphone only", chosen: { 3: "麦克风" },
                  texts: ["选择播放设备", "麦克风", "选择摄像设备"], player: "player ", recorder: "recorder 麦克风", camera: "camera " }
            ];
        }
        function test_chosenDevices(data) {
            var d = createTemporaryObject(dialogComponent, root);
            d.deviceTest.chosen = data.chosen;
            d.open();
            compare(findChild(d, "speakerBox").currentText, data.texts[0]);
            compare(findChild(d, "microphoneBox").currentText, data.texts[1]);
            d.startSound();
            verify(d.deviceTest.has(data.player), d.deviceTest.calls.join());
            verify(d.deviceTest.has(data.recorder), d.deviceTest.calls.join());
            d.showCamera();
            compare(findChild(d, "cameraBox").currentText, data.texts[2]);
            d.startCamera();
            verify(d.deviceTest.has(data.camera), d.deviceTest.calls.join());
        }

        // A device the user picks is the one tested; opened again, the box
        // shows what was saved by then.
        function test_pickedDevice() {
            var d = createTemporaryObject(dialogComponent, root);
            d.deviceTest.lists = { 1: ["Cam"], 2: ["扬声器"], 3: ["麦克风", "Line in"] };
            d.open();
            var box = findChild(d, "microphoneBox");
            box.forceActiveFocus();
            keyClick(Qt.Key_Down);
            keyClick(Qt.Key_Down);
            compare(box.currentText, "Line in");
            compare(d.chosenMicrophone, "Line in");
            d.startSound();
            verify(d.deviceTest.has("recorder Line in"));
            d.close();
            d.deviceTest.chosen = { 3: "麦克风" };
            d.open();
            compare(box.currentText, "麦克风");
        }

        function test_devices_data() {
            return [
                { tag: "3", count: 3, text: "当前设备数量合适", grade: 3 },
                { tag: "4", count: 4, text: "当前设备连接较多，为保证上课质量建议关闭其它联网设备", grade: 1 }
            ];
        }
        function test_devices(data) {
            compare(Rules.deviceText(data.count), data.text);
            compare(Rules.deviceGrade(data.count), data.grade);
        }

        function test_indicatorNoNetwork() {
            var d = createTemporaryObject(dialogComponent, root, { internetGrade: 0 });
            var line = findChild(d, "internetLine");
            compare(findChild(line, "labelText").text, "×");
            compare(String(line.gradeColor), "#606070");
            verify(findChild(line, "gradeIcon").source.toString().indexOf("cr_nonetwork") >= 0);
        }

        function test_tip_data() {
            return [
                { tag: "good wifi", grade: 3, status: 3, text: "当前网络状态良好", icon: "cr_goodwifi", color: "#2fb84f" },
                { tag: "fair cable", grade: 2, status: 1, text: "当前网络状态一般，建议切换其他网络上课", icon: "cr_lowsignal", color: "#df9d39" },
                { tag: "poor wifi", grade: 1, status: 3, text: "当前网络状态较差，建议切换其他网络上课", icon: "badwifi", color: "#ff3f3f" },
                { tag: "none cable", grade: 0, status: 1, text: "当前无网络，请检查网络连接是否正常", icon: "cr_nosignal", color: "#606070" },
                { tag: "none wifi", grade: 0, status: 3, text: "当前无网络，请检查网络连接是否正常", icon: "cr_nowifi", color: "#606070" }
            ];
        }
        function test_tip(data) {
            var t = createTemporaryObject(tipComponent, root, { grade: data.grade, internetStatus: data.status, delay: 42 });
            compare(t.tipText, data.text);
            compare(t.icon, "qrc:/networkImage/" + data.icon + ".png");
            compare(String(t.tipColor), data.color);
            compare(findChild(t, "delayText").text, "42ms");
        }

        function test_evaluation_data() {
            return [
                { tag: "0", status: 0, text: "", link: false }, { tag: "2", status: 2, text: "", link: false },
                { tag: "3", status: 3, text: "您已完成测试，请联系课程顾问咨询测评结果！", link: false },
                { tag: "4", status: 4, text: "您的测试已完成,", link: true }
            ];
        }
        function test_evaluation(data) {
            var account = createTemporaryObject(accountComponent, root, { status: data.status });
            var page = createTemporaryObject(sqComponent, root, { accountAdapter: account });
            page.query();
            compare(findChild(page, "sqText").text, data.text);
            compare(findChild(page, "sqLink").visible, data.link);
            if (data.link) {
                var before = urlRecorder.urls.length;
                mouseClick(findChild(page, "sqLink"));
                compare(urlRecorder.urls.length, before + 1);
                compare(urlRecorder.urls[before], "http://127.0.0.1:9/sq?id=12345");
            }
        }
    }
}
