import QtQuick 2.15
import QtQuick.Controls 2.15
import LuMassgeRemindManager 1.0
import "Configuration.js" as Cfg
import "RemindRules.js" as Remind

// "提醒": the reminders in pages of ten; rows are marked read one by one or
// all ticked at once.
Rectangle {
    id: page
    objectName: "remindPage"
    property var host: null
    property var navigation: null
    property int pageIndex: 1
    property int pages: 0
    property bool loading: false
    readonly property alias rows: rowModel
    readonly property alias reminders: reminders
    signal lessonRequested(var lessonId)
    color: Cfg.panelColor

    function refresh() {
        loading = true;
        networkView.visible = false;
        headBox.checked = false;
        reminders.getRemind(2, pageIndex);
    }
    function received(data) {
        loading = false;
        rowModel.clear();
        if (!data || !Array.isArray(data.remindList)) {
            pages = 0;
            networkView.visible = true;
            return;
        }
        var n = Number(data.total);
        pages = isFinite(n) && n > 0 ? Math.ceil(n / 10) : 0;
        Remind.list(data).forEach(function(r) {
            rowModel.append({ remindId: Number(r.remindId), lessonId: r.lessonId === undefined ? "" : String(r.lessonId),
                              read: Number(r.remindStatus) !== 0, ticked: false,
                              time: Remind.timeText(r.remindTime, false), content: Remind.rowText(r) });
        });
    }
    function lower(n) {
        if (navigation)
            navigation.messageCount = Math.max(0, navigation.messageCount - n);
    }
    function look(index) {
        var row = rowModel.get(index);
        if (!row.read) {
            reminders.getRemindTag([row.remindId]);
            rowModel.setProperty(index, "read", true);
            lower(1);
        }
        lessonRequested(row.lessonId);
    }
    function markTicked() {
        var ids = [];
        for (var i = 0; i < rowModel.count; ++i) {
            var row = rowModel.get(i);
            if (row.ticked && !row.read) {
                ids.push(row.remindId);
                rowModel.setProperty(i, "read", true);
            }
        }
        if (ids.length === 0)
            return;
        reminders.getRemindTag(ids);
        lower(ids.length);
    }
    function tickAll(on) {
        for (var i = 0; i < rowModel.count; ++i)
            rowModel.setProperty(i, "ticked", on);
    }
    function goToPage(n) {
        var p = Number(n);
        if (!isFinite(p) || p < 1 || (pages > 0 && p > pages))
            return false;
        pageIndex = Math.floor(p);
        refresh();
        return true;
    }

    LuMassgeRemindManager {
        id: reminders
        onRemindChange: page.received(remindData)
    }
    ListModel { id: rowModel }

    Row {
        id: header
        x: 16
        y: 10
        spacing: 12
        CheckBox { id: headBox; objectName: "remindTickAll"; text: "全选"; onClicked: page.tickAll(checked) }
        LuButton { objectName: "remindMarkRead"; width: 110; text: "标记为已读"; onClicked: page.markTicked() }
    }
    ListView {
        id: list
        objectName: "remindList"
        anchors.top: header.bottom
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: pager.top
        anchors.margins: 10
        clip: true
        model: rowModel
        delegate: Rectangle {
            objectName: "remindRow" + index
            width: list.width
            height: 44
            color: index % 2 ? Cfg.backgroundColor : Cfg.panelColor
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                CheckBox {
                    objectName: "remindTick"
                    checked: model.ticked
                    onClicked: rowModel.setProperty(index, "ticked", checked)
                }
                Text { anchors.verticalCenter: parent.verticalCenter; text: model.time; color: Cfg.softTextColor; font.family: Cfg.fontFamily }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: model.content
                    color: model.read ? Cfg.softTextColor : Cfg.textColor
                    font.family: Cfg.fontFamily
                }
            }
            Text {
                objectName: "remindLookRow"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "请查看"
                color: Cfg.accentColor
                font.family: Cfg.fontFamily
                MouseArea { anchors.fill: parent; onClicked: page.look(index) }
            }
        }
    }
    Text {
        objectName: "remindEmpty"
        anchors.centerIn: list
        visible: rowModel.count === 0 && !networkView.visible && !page.loading
        text: "暂无提醒"
        color: Cfg.softTextColor
        font.family: Cfg.fontFamily
    }
    Row {
        id: pager
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        visible: rowModel.count > 0 && page.pages > 0
        Text { anchors.verticalCenter: parent.verticalCenter; text: page.pageIndex + "/" + page.pages; font.family: Cfg.fontFamily }
        Text { anchors.verticalCenter: parent.verticalCenter; text: "到第"; font.family: Cfg.fontFamily }
        TextField { id: pageField; width: 50 }
        Text { anchors.verticalCenter: parent.verticalCenter; text: "页"; font.family: Cfg.fontFamily }
        LuButton { width: 60; text: "确定"; onClicked: page.goToPage(pageField.text) }
    }
    Rectangle {
        anchors.fill: list
        color: Cfg.panelColor
        visible: opacity > 0
        opacity: page.loading ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 1000 } }
        Text { anchors.centerIn: parent; text: "页面加载中"; color: Cfg.softTextColor; font.family: Cfg.fontFamily }
    }
    LuNetworkErrorView { id: networkView; onRefresh: page.refresh() }
}
