import QtQuick 2.12
import QtTest 1.2

// The student's main window on fakes of its native types: which rating the
// end of the class brings, what submitting and closing each does, and the
// stay dialog after the teacher left.
Item {
    id: root
    width: 400
    height: 300

    TestCase {
        name: "DuopupilMainWindow"
        when: windowShown

        property var window: null

        function init() {
            probe.reset();
            var component = Qt.createComponent("qrc:/main.qml");
            compare(component.status, Component.Ready, component.errorString());
            window = createTemporaryObject(component, null);
            verify(window);
            // What the program does after the first frame: the board comes.
            window.firstFrameShown = true;
            verify(window.board);
            probe.take();
        }

        function item(name) {
            var found = findChild(window.contentItem, name);
            verify(found, name);
            return found;
        }

        function test_ratingChoice_data() {
            return [
                { tag: "the board delivered the reasons", reasons: true, shown: "detailedRating", hidden: "simpleRating" },
                { tag: "no reasons", reasons: false, shown: "simpleRating", hidden: "detailedRating" }
            ];
        }

        function test_ratingChoice(data) {
            if (data.reasons)
                window.board.sigGetUnsatisfactoryOptions([{ "id": "31", "optionName": "讲解清楚", "satisfactoryType": 1, "type": 1 }]);
            window.board.sigPromptInterface("56");
            compare(probe.take(), ["selectWidgetType 2"]);
            verify(item(data.shown).visible);
            // The other one is not even made.
            compare(findChild(window.contentItem, data.hidden), null);
        }

        function test_submitting_data() {
            return [
                { tag: "detailed", reasons: true, call: "setSaveStuEvaluationContents 1 31 " },
                { tag: "simple", reasons: false, call: "setSendTopicContent true true false well" }
            ];
        }

        function test_submitting(data) {
            if (data.reasons)
                window.board.sigGetUnsatisfactoryOptions([{ "id": "31", "optionName": "讲解清楚", "satisfactoryType": 1, "type": 1 }]);
            window.board.sigPromptInterface("56");
            probe.take();
            if (data.reasons)
                item("detailedRating").sigSaveStuEvaluation(1, "31", "");
            else
                item("simpleRating").sigEvaluateContents(1, 1, 0, "well");
            compare(probe.take(), [data.call]);
        }

        function test_closingEnds_data() {
            return [
                { tag: "detailed", name: "detailedRating", reasons: true },
                { tag: "simple", name: "simpleRating", reasons: false }
            ];
        }

        function test_closingEnds(data) {
            if (data.reasons)
                window.board.sigGetUnsatisfactoryOptions([{ "id": "31", "optionName": "讲解清楚", "satisfactoryType": 1, "type": 1 }]);
            window.board.sigPromptInterface("56");
            probe.take();
            item(data.name).closeTheWidget();
            compare(probe.take(), ["disconnectSocket", "closeAlllWidget"]);
        }

        function test_stayDialog_data() {
            return [
                { tag: "stay", stay: true },
                { tag: "leave", stay: false }
            ];
        }

        function test_stayDialog(data) {
            // Made when first shown: another teacher still in the room shows nothing.
            probe.otherTeacher = true;
            window.board.sigExitRoomIds("10001");
            compare(findChild(window.contentItem, "stayDialog"), null);
            probe.otherTeacher = false;
            window.board.sigExitRoomIds("10001");
            var stay = item("stayDialog");
            verify(stay.visible);
            compare(probe.take(), ["setStayInclassroom"]);
            if (data.stay) {
                verify(!window.pagePermission);
                stay.stayInclassroom();
                verify(!stay.visible);
                verify(window.pagePermission);
                compare(probe.take(), []);
            } else {
                stay.leaveTheclassroom();
                compare(probe.take(), ["disconnectSocket", "closeAlllWidget"]);
            }
        }
    }
}
