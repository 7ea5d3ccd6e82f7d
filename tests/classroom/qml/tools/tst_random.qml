import QtQuick 2.7
import QtTest 1.2
import "../../../../classroom/qml/tools"

// The random pick: rounds of online names, then the picked name.
Item {
    id: root
    width: 800
    height: 800

    // A step long enough that the clock never fires by itself: the test steps it.
    Component { id: randomComponent; LuRandomSelectionView { stepMs: 600000 } }

    readonly property var students: [
        { userId: "s1", userName: "小明", userOnline: "1" },
        { userId: "s2", userName: "小红", userOnline: "0" },
        { userId: "s3", userName: "小刚", userOnline: "1" }
    ]

    TestCase {
        name: "RandomPick"
        when: windowShown

        function test_roundsThenResult_data() {
            return [
                { tag: "an online student", students: root.students, userId: "s3", result: "小刚" },
                { tag: "an offline student", students: root.students, userId: "s2", result: "小红" },
                { tag: "nobody online", students: [{ userId: "s2", userName: "小红", userOnline: "0" }],
                  userId: "s2", result: "小红" },
                { tag: "an id not in the list", students: root.students, userId: "zz", result: "" }
            ];
        }

        function test_roundsThenResult(row) {
            var view = createTemporaryObject(randomComponent, root);
            var during = [];
            view.timerRunTimesChanged.connect(function() {
                if (view.timerRunTimes > 0)
                    during.push(view.shownName);
            });
            view.randomByGiveData(row.students, row.userId);
            verify(view.visible);
            verify(view.animating);
            var timer = findChild(view, "animationTimer");
            compare(timer.interval, view.stepMs);
            for (var step = 0; step < 100 && timer.running; ++step)
                timer.triggered();
            verify(!view.animating);
            // 29 rounds of online names, then the result.
            compare(during.length, 29);
            var online = row.students.filter(function(s) { return s.userOnline === "1"; })
                                     .map(function(s) { return s.userName; });
            for (var i = 0; i < during.length; ++i)
                verify(online.length ? online.indexOf(during[i]) >= 0 : during[i] === "", during[i]);
            compare(view.shownName, row.result);
            compare(findChild(view, "shownName").text, row.result);
            compare(view.timerRunTimes, 0);
        }

        function test_lookups() {
            var view = createTemporaryObject(randomComponent, root);
            view.randomByGiveData(root.students, "s1");
            compare(view.getUserNameById("s2"), "小红");
            compare(view.getUserIdByName("小刚"), "s3");
            compare(view.getUserIdByName("nobody"), "");
            compare(qmlWarnings.length, 0, qmlWarnings.join("\n"));
        }
    }
}
