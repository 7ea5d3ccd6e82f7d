import QtQuick 2.15
import "../DeviceTest.js" as Rules

// The evaluation page of "SQ学商": the test's state, and the report once it is out.
Rectangle {
    id: sq
    property var accountAdapter: null
    property string reportUrl: ""       // the context value URL_SqReport
    property int status: 0
    readonly property var shown: Rules.evaluation(status)
    color: "white"

    function query() {
        if (accountAdapter)
            status = accountAdapter.getValuationResult();
    }
    function refresh() { query(); }
    function openReport() {
        Qt.openUrlExternally(reportUrl + parseInt(accountAdapter.getUserId()));
    }

    Image {
        // Stands in for the report while it is not published.
        anchors.centerIn: parent
        source: "qrc:/images/sq_placeholder.png"
        visible: sq.status < 4
    }
    Row {
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 60 }
        Text { objectName: "sqText"; text: sq.shown.text }
        Text {
            objectName: "sqLink"
            visible: sq.shown.link
            text: "请点击查看"
            color: "#ff6633"
            font.underline: true
            MouseArea { anchors.fill: parent; onClicked: sq.openReport() }
        }
        Text { visible: sq.shown.link; text: ",您的测评结果!" }
    }
}
