import QtQuick 2.7
import QtTest 1.2
import "../../../../classroom/qml/tips"

// The roster window: rows from the roster array, kept current by the update
// functions; unknown ids change nothing.
Item {
    id: root
    width: 1440
    height: 900

    Component { id: rosterComponent; TipRosterView { heightRate: 1.0 } }

    TestCase {
        name: "TipRosterView"
        when: windowShown

        readonly property var students: [
            {userId: "20001", userName: "王", userAuth: "0", userAudio: "1", userVideo: "1", userUp: "1",
             userReward: 0, userOnline: "1", teacherName: "李老师"},
            {userId: "20002", userName: "赵", userAuth: "1", userAudio: "0", userVideo: "0", userUp: "0",
             userReward: 2, userOnline: "0", teacherName: "李老师"}
        ]

        function icons(roster, userId) {
            var row = findChild(roster, "row_" + userId);
            verify(row !== null);
            var out = [];
            for (var i = 0; i < 4; ++i)
                out.push(String(findChild(row, "icon" + i).source).replace(/.*\//, ""));
            return out;
        }

        function test_emptyRoster() {
            var roster = createTemporaryObject(rosterComponent, root);
            compare(roster.height, 300);
            verify(findChild(roster, "emptyNote").visible);
            compare(roster.teacherName, "测试花名册老师");
        }

        function test_rowsFromTheRosterArray() {
            var roster = createTemporaryObject(rosterComponent, root);
            roster.addRosterData(students);
            compare(roster.rows.count, 2);
            compare(roster.height, 300 + 2 * 72);
            compare(roster.teacherName, "李老师");
            verify(!findChild(roster, "emptyNote").visible);
            compare(icons(roster, "20001"), ["lum_hmc_shangtai.png", "xb_hmc_weishouquan.png", "xb_hmc_on.png",
                                             "xb_hmc_shexiang_lv.png"]);
            // Offline rows show the greyed pictures whatever their states.
            compare(icons(roster, "20002"), ["lum_hmc_wushangtai.png", "xb_hmc_wushouquan.png", "xb_hmc_forbid.png",
                                             "xb_hmc_shexiang_hui.png"]);
            compare(roster.rows.get(1).reward, 2);
            // A second call replaces the rows.
            roster.addRosterData([students[1]]);
            compare(roster.rows.count, 1);
        }

        function test_updates() {
            var roster = createTemporaryObject(rosterComponent, root);
            roster.addRosterData(students);
            roster.updateOnline("20002", "1");
            roster.updateUserAuth("20002", "1", "1", "1", "0");
            compare(icons(roster, "20002"), ["lum_hmc_shangtai.png", "xb_hmc_shouquan.png", "xb_hmc_on.png",
                                             "xb_hmc_shexiang_hong.png"]);
            roster.updateReward("20001");
            roster.updateReward("20001");
            compare(roster.rows.get(0).reward, 2);
            roster.updateUserAuth("20001", "0", "0", "1", "1");
            // Only rows on stage follow a mute, whether or not a user id comes first.
            roster.updateMircphonStatus("0");
            compare(roster.rows.get(0).mircphon, "1");
            compare(roster.rows.get(1).mircphon, "0");
            roster.updateMircphonStatus("20002", 1);
            compare(roster.rows.get(1).mircphon, "1");
            var before = JSON.stringify([roster.rows.get(0), roster.rows.get(1)]);
            roster.updateUserAuth("99999", "0", "0", "0", "0");
            roster.updateOnline("99999", "0");
            roster.updateReward("99999");
            compare(JSON.stringify([roster.rows.get(0), roster.rows.get(1)]), before);
            roster.resetStatus();
            for (var i = 0; i < 2; ++i) {
                var row = roster.rows.get(i);
                compare([row.reward, row.downStatus, row.authorize, row.mircphon, row.camera], [0, "1", "0", "1", "1"]);
            }
        }

        function test_closeMark() {
            var roster = createTemporaryObject(rosterComponent, root);
            var close = findChild(roster, "closeMark");
            mouseClick(close, close.width / 2, close.height / 2);
            verify(!roster.visible);
        }
    }
}
