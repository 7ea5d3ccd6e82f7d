import QtQuick 2.15
import "cloud" as Pieces

// The button bar under a question for the student: the answer analysis
// (with the teacher's permission only); the teacher's correction button is
// not the student's.
Pieces.CloudModifyPageView {
    function resetAllItemView() {
        shown = true;
        modifyButton.visible = false;
        answerButton.visible = true;
    }
}
