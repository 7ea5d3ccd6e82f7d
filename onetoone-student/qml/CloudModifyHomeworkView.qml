import QtQuick 2.15
import "cloud" as Pieces

// The teacher's correction as the student sees it: the classroom's view
// under the title "批改".
Pieces.CloudModifyHomeworkView {
    id: correction
    topPadding: 44 * heightRate
    Text {
        parent: correction.background ? correction.background : correction.contentItem
        x: 16 * correction.heightRate
        y: 12 * correction.heightRate
        text: qsTr("批改")
        font.pixelSize: 18 * correction.heightRate
        color: "#333333"
    }
}
