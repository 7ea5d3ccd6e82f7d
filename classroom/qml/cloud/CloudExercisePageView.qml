import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Configuration.js" as Cfg
import "CloudLogic.js" as Logic

// Pager of a column's questions: previous, next and a jump to a typed page.
Item {
    id: pager

    property real widthRate: 1.0
    property real heightRate: 1.0

    property int currentPage: 1
    property int totalPage: 1
    property bool isVisiblePage: false
    property bool isVisibleStartButton: false
    property bool isStartMake: false

    property alias pageField: pageField

    signal sigPage(string status)
    signal sigJumpPage(int pages)
    signal sigStartExercise(bool status)

    width: row.width
    height: 40 * heightRate

    function prePage() {
        currentPage = Math.max(1, Math.min(totalPage, currentPage - 1));
    }

    function nextPage() {
        currentPage = Math.max(1, Math.min(totalPage, currentPage + 1));
    }

    // Enter in the field: any page from 1 up.
    function jumpFromField() {
        var n = Math.max(1, Logic.toInt(pageField.text, 1));
        currentPage = n;
        sigJumpPage(n - 1);
    }

    // The jump button keeps the page within the column.
    function jumpFromButton() {
        var n = Math.max(1, Math.min(totalPage, Logic.toInt(pageField.text, 1)));
        currentPage = n;
        sigJumpPage(n - 1);
    }

    Row {
        id: row
        height: parent.height
        spacing: 10 * pager.widthRate

        Row {
            visible: pager.isVisiblePage
            height: parent.height
            spacing: 10 * pager.widthRate

            CloudButton {
                heightRate: pager.heightRate
                anchors.verticalCenter: parent.verticalCenter
                iconSource: "../images/cloud/pre.svg"
                onClicked: pager.sigPage("pre")
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: pager.currentPage + "/ " + pager.totalPage
                font.family: Cfg.font_family
                font.pixelSize: 16 * pager.heightRate
            }
            CloudButton {
                heightRate: pager.heightRate
                anchors.verticalCenter: parent.verticalCenter
                iconSource: "../images/cloud/next.svg"
                onClicked: pager.sigPage("next")
            }
            TextField {
                id: pageField
                anchors.verticalCenter: parent.verticalCenter
                width: 56 * pager.widthRate
                horizontalAlignment: TextInput.AlignHCenter
                font.family: Cfg.font_family
                font.pixelSize: 15 * pager.heightRate
                validator: IntValidator { bottom: 1; top: Math.max(1, pager.totalPage) }
                onAccepted: pager.jumpFromField()
            }
            CloudButton {
                heightRate: pager.heightRate
                anchors.verticalCenter: parent.verticalCenter
                text: "跳转"
                onClicked: pager.jumpFromButton()
            }
        }

        CloudButton {
            visible: pager.isVisibleStartButton
            heightRate: pager.heightRate
            anchors.verticalCenter: parent.verticalCenter
            primary: true
            text: "开始练习"
            onClicked: {
                pager.isStartMake = !pager.isStartMake;
                pager.sigStartExercise(pager.isStartMake);
            }
        }
    }
}
