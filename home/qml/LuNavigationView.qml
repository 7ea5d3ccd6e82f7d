import QtQuick 2.15
import "Configuration.js" as Cfg

// The left bar: the student's picture and name, the version text (five
// clicks open the hidden environment prompt) and the entries, each opening
// its page in the frame or a web page.
Rectangle {
    id: nav
    objectName: "navigation"
    property var host: null
    property int activeIndex: -1
    property int activeSubIndex: -1
    property bool clearModel: false
    property var linkManData: ({})
    property string keyWord: "-1"
    property string teacherName: "老师账号"
    property int messageCount: 0
    property string headPicture: ""
    property int clickGapMs: 1500
    property int versionClicks: 0
    readonly property bool versionGapActive: versionGap.running
    readonly property alias entries: entryModel
    // The frame's page of an entry: a function (index, create) -> page item
    // or null; "create" makes a page the frame makes only when first opened.
    property var pageOf: function(index, create) { return null; }
    property var clock: function() { return Date.now(); }

    signal sigExitDoviReraz(int index)
    signal stageEntrance()

    width: Cfg.navigationWidth
    color: "#2b2f3a"

    onClearModelChanged: if (clearModel) { entryModel.clear(); clearModel = false; }

    function addView(title, page, icon, selectedIcon) {
        entryModel.append({ title: title, page: page, icon: icon, selectedIcon: selectedIcon });
    }
    function todaySlash() { return Cfg.getCurrentDate(clock()); }
    function todayDash() { return Cfg.getCurrentDates(clock()); }

    function setActiveView(index, subIndex) {
        if (index === 2 && typeof URL_LiveLesson !== "undefined")
            Qt.openUrlExternally(URL_LiveLesson);
        if (index === 6 && typeof URL_Plan !== "undefined" && host)
            Qt.openUrlExternally(URL_Plan + host.userId + "&token=" + host.token);
        var pending = host ? host.requstStatus : false;
        if (index === activeIndex && host && host.exitRequest && !(index === 1 && pending))
            return;
        if (entryModel.count < index + 1)
            return;
        activeIndex = index;
        activeSubIndex = subIndex;
        var page = pageOf(index, true);
        if (page) {
            for (var i = 0; i < entryModel.count; ++i) {
                var other = pageOf(i);
                if (other && other !== page)
                    other.visible = false;
            }
            page.visible = true;
            if (index === 1) {
                if (pending) {
                    page.setQuery(keyWord, "", 1);
                    page.setAll();
                    host.requstStatus = false;
                } else {
                    page.setQuery(keyWord, todaySlash(), 1);
                }
                page.refresh();
            } else if (index === 0) {
                if (host && !host.exitRequest)
                    page.currentDate = todayDash();
                page.refresh();
            } else if (page.refresh) {
                page.refresh();
            }
        }
        keyWord = "";
    }
    function getActiveView() {
        if ([0, 1, 3, 4, 5].indexOf(activeIndex) < 0)
            return;
        var page = pageOf(activeIndex);
        if (page && page.refresh)
            page.refresh();
    }
    function pageTransferParm(index, subIndex) { setActiveView(index, subIndex); }
    function clickEntry(index) {
        if (host && host.isDoviRerazPageOpen) {
            if (index !== activeIndex)
                sigExitDoviReraz(index);
            return;
        }
        setActiveView(index, 0);
    }
    function clickVersion() {
        versionClicks = versionGap.running ? versionClicks + 1 : 1;
        versionGap.restart();
        if (versionClicks >= 5) {
            versionClicks = 0;
            versionGap.stop();
            stageEntrance();
        }
    }

    ListModel { id: entryModel }
    Timer { id: versionGap; interval: nav.clickGapMs }

    Column {
        id: head
        width: parent.width
        topPadding: 16
        spacing: 6
        Text {
            objectName: "versionText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "V" + (typeof appversion === "undefined" ? "" : appversion)
            color: "#8a90a0"
            font.pixelSize: Cfg.fontSizeSmall
            MouseArea { anchors.fill: parent; onClicked: nav.clickVersion() }
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 28
            color: Cfg.accentColor
            clip: true
            Image {
                id: picture
                anchors.fill: parent
                source: nav.headPicture
                visible: status === Image.Ready
            }
            Text {
                anchors.centerIn: parent
                visible: !picture.visible
                text: nav.teacherName.length > 0 ? nav.teacherName.charAt(0) : ""
                color: "white"
                font.pixelSize: 24
            }
        }
        Text {
            objectName: "navigationName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: nav.teacherName + (nav.host && !nav.host.isStudentUser ? "家长" : "")
            color: "white"
            font.family: Cfg.fontFamily
        }
    }
    ListView {
        id: list
        objectName: "navigationEntries"
        anchors.top: head.bottom
        anchors.topMargin: 16
        anchors.bottom: scrollButtons.top
        width: parent.width
        clip: true
        model: entryModel
        delegate: Rectangle {
            objectName: "navEntry" + index
            readonly property bool selected: index === nav.activeIndex
            width: list.width
            height: Cfg.navigationItemHeight
            color: selected ? Cfg.accentColor : "transparent"
            Text {
                anchors.verticalCenter: parent.verticalCenter
                x: 40
                text: model.title
                color: "white"
                font.family: Cfg.fontFamily
                font.pixelSize: Cfg.fontSizeNormal
            }
            Rectangle {
                objectName: "navCount" + index
                visible: index === 4 && nav.messageCount > 0
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 16
                width: 22
                height: 18
                radius: 9
                color: "#ff3b30"
                Text { anchors.centerIn: parent; text: nav.messageCount; color: "white"; font.pixelSize: 11 }
            }
            MouseArea { anchors.fill: parent; onClicked: nav.clickEntry(index) }
        }
    }
    Row {
        id: scrollButtons
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        // Against the room the list has without them: its own height follows theirs.
        visible: list.contentHeight > nav.height - list.y
        height: visible ? 24 : 0
        LuCloseButton { glyph: "▲"; onClicked: list.contentY = Math.max(0, list.contentY - 20) }
        LuCloseButton { glyph: "▼"; onClicked: list.contentY = Math.min(list.contentHeight - list.height, list.contentY + 20) }
    }
}
