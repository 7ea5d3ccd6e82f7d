import QtQuick 2.12

// The page bar under the board: the classroom's (previous, current / total,
// next, page number and jump) and beside it the board's own new page and
// delete page. Pages shown count from 1, the board's from 0.
Row {
    id: bar
    objectName: "pageBar"

    property var board: null
    property real unit: 1
    readonly property alias pageCounter: counter
    property alias currentPage: counter.currentPage
    property alias totalPage: counter.totalPage

    signal atFirstPage()
    signal atLastPage()

    spacing: 8 * unit

    // The board turned: page index from 0, and the count.
    function showPage(index, total) {
        counter.currentPage = index + 1;
        counter.totalPage = total;
    }

    BottomToolbars {
        id: counter
        width: 230 * bar.unit
        height: 40 * bar.unit
        unit: bar.unit
        // The teacher turns pages without asking.
        operable: true
        onSigJumpPage: {
            if (bar.board)
                bar.board.goPage(pages);
        }
        onAtFirstPage: bar.atFirstPage()
        onAtLastPage: bar.atLastPage()
    }

    Rectangle {
        width: editRow.width + 20 * bar.unit
        height: counter.height
        radius: height / 2
        color: "#ffffff"
        border.color: "#e3e6e9"
        border.width: 1

        Row {
            id: editRow
            anchors.centerIn: parent
            spacing: 10 * bar.unit
            Repeater {
                model: [{ "name": "addPage", "picture": "addpage" }, { "name": "deletePage", "picture": "deletepage" }]
                Image {
                    objectName: modelData.name + "Button"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24 * bar.unit
                    height: width
                    sourceSize: Qt.size(48, 48)
                    enabled: bar.board !== null
                    source: "qrc:/images/" + modelData.picture
                            + (!enabled ? "_nonetwox.svg" : (area.containsMouse || area.pressed ? "_sedtwox.svg" : "twox.svg"))
                    MouseArea {
                        id: area
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: bar.board[modelData.name]()
                    }
                }
            }
        }
    }
}
