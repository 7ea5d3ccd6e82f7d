import QtQuick 2.12
import QtTest 1.2
import "../../../../teacher/qml/board"

// The roster's toggles and rewards, and what each asks for.
Item {
    id: root
    width: 800
    height: 600

    Component { id: rosterComponent; TipRosterView {} }
    SignalSpy { id: asked; signalName: "sigUpdateUserAuthorize" }
    SignalSpy { id: rewarded; signalName: "sigReward" }

    TestCase {
        name: "Roster"
        when: windowShown

        function args(i) { return Array.prototype.slice.call(asked.signalArguments[i]); }

        function make() {
            var r = createTemporaryObject(rosterComponent, root);
            asked.clear();
            asked.target = r;
            rewarded.clear();
            rewarded.target = r;
            return r;
        }

        function test_empty() {
            var r = make();
            r.addRosterData([{ userId: "10001", userName: "李老师", isteacher: "1" }]);
            verify(r.empty);
            compare(r.teacherName, "李老师");
        }

        function test_stage_toggles_microphone_too() {
            var r = make();
            r.addRosterData([{ userId: "20002", userName: "王小明", isteacher: "0", userOnline: "1", userUp: "1",
                               userAuth: "0", userAudio: "1", userVideo: "1", userReward: 2 }]);
            r.toggleStage("20002");
            compare(args(0), ["20002", 0, 0, 0, 1]);
            r.toggleStage("20002");
            compare(args(1), ["20002", 1, 0, 1, 1]);
            r.toggleAuth("20002");
            compare(args(2), ["20002", 1, 1, 1, 1]);
            r.toggleMicrophone("20002");
            compare(args(3), ["20002", 1, 1, 0, 1]);
            // An offline student's clicks are taken as well.
            r.addRosterData([{ userId: "20003", userName: "李小红", isteacher: "0", userOnline: "0", userUp: "1",
                               userAuth: "0", userAudio: "1", userVideo: "1", userReward: 0 }]);
            r.toggleAuth("20003");
            compare(asked.count, 5);
        }

        function test_received_rights_and_reset() {
            var r = make();
            r.addRosterData([{ userId: "20002", userName: "王小明", isteacher: "0", userOnline: "1", userUp: "1",
                               userAuth: "0", userAudio: "1", userVideo: "1", userReward: 2 }]);
            r.updateLocalUserAuth("20002", 1, 1, 0, 0);
            compare(r.rows.get(0).authorize, "1");
            compare(r.rows.get(0).mircphon, "0");
            r.updateMircphonStatus(1);
            compare(r.rows.get(0).mircphon, "1");
            r.resetStatus();
            compare(r.rows.get(0).authorize, "0");
            compare(r.rewardOf("20002"), 0);
            compare(asked.count, 0);
        }

        // The cells take clicks: the stage picture asks, the camera's does not, the reward gives one.
        function test_clicks_on_the_row() {
            var r = make();
            r.visible = true;
            r.addRosterData([{ userId: "20002", userName: "王小明", isteacher: "0", userOnline: "1", userUp: "0",
                               userAuth: "0", userAudio: "0", userVideo: "1", userReward: 2 }]);
            var row = findChild(r, "row_20002");
            verify(row !== null);
            // Off the stage the microphone shows off, whatever it holds.
            r.updateLocalUserAuth("20002", 0, 0, 1, 1);
            compare(String(findChild(row, "icon2").source).replace(/.*\//, ""), "xb_hmc_off.png");
            mouseClick(findChild(row, "icon0"));
            compare(asked.count, 1);
            compare(args(0), ["20002", 1, 0, 1, 1]);
            mouseClick(findChild(row, "icon3"));
            compare(asked.count, 1);
            mouseClick(findChild(row, "reward"));
            compare(rewarded.count, 1);
            compare(rewarded.signalArguments[0][0], "20002");
            compare(r.rewardOf("20002"), 2);
        }
    }
}
