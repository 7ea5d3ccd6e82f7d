import QtQuick 2.12
import "qrc:/classroom/qml/tips" as Tips

// The teacher's problem report: the classroom's picker of the ten fixed
// problems; one click sends one (sigFeedbackInfo) and hides it.
Tips.TipFeedbackView {
    id: feedback
    readonly property var problems: feedbackTexts

    function choose(index) {
        sigFeedbackInfo(feedbackTexts[index]);
        visible = false;
    }
}
