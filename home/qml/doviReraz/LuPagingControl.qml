import QtQuick 2.15
import QtQuick.Controls 2.15

// Pager: current and total page, previous, next, "到第" page "页", "确定".
Row {
    id: pager
    property int currentPage: 1
    property int totalPage: 1
    signal pageRequested(int page)

    function go(page) {
        var p = Math.max(1, Math.min(totalPage, page));
        if (p !== currentPage) {
            currentPage = p;
            pageRequested(p);
        }
    }

    spacing: 8
    Button { objectName: "previous"; text: "<"; enabled: pager.currentPage > 1; onClicked: pager.go(pager.currentPage - 1) }
    Text { text: pager.currentPage + "/" + pager.totalPage; anchors.verticalCenter: parent.verticalCenter }
    Button { objectName: "next"; text: ">"; enabled: pager.currentPage < pager.totalPage; onClicked: pager.go(pager.currentPage + 1) }
    Text { text: "到第"; anchors.verticalCenter: parent.verticalCenter }
    TextField { id: pageInput; objectName: "pageInput"; width: 48; validator: IntValidator { bottom: 1 } }
    Text { text: "页"; anchors.verticalCenter: parent.verticalCenter }
    Button { objectName: "confirm"; text: "确定"; onClicked: if (pageInput.text !== "") pager.go(parseInt(pageInput.text)) }
}
