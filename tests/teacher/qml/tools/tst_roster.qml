import QtQuick 2.12
import QtTest 1.2
import "../../../../teacher/qml/board"

// The roster's toggles and what each asks for.
Item {
    id: root
    width: 800
    height: 600

    Component { id: rosterComponent; TipRosterView {} }
    SignalSpy { id: asked; signalName: "sigUpdateUserAuthorize" }

    TestCase {
        name: "Roster"
        when: windowShown

        function args(i) { return Array.prototype.slice.call(asked.signalArguments[i]); }

        function make() {
            var r = createTemporaryObject(rosterComponent, root);
            asked.clear();
            asked.target = r;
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
            compare(r.rows[0].trail, 1);
            r.updateMircphonStatus(1);
            compare(r.rows[0].audio, 1);
            r.resetStatus();
            compare(r.rows[0].trail, 0);
            compare(r.rows[0].reward, "0");
            compare(asked.count, 0);
        }
    }
}
