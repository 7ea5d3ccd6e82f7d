import QtQuick 2.15
import QtQuick.Window 2.15
import "Configuration.js" as Cfg

// The main layout: the navigation with its pages, the title strip with the
// reminder banner, the network, refresh and settings buttons, the settings
// menu and the hidden environment page.
Rectangle {
    id: frame
    objectName: "mainFrame"
    property var window: null
    property var lineTest: null
    property var account: null
    property var reminders: null
    property int networkKind: 4
    property int networkGrade: 3
    property int networkValue: 0
    property var linkManData: ({})
    property int refreshMs: 2000
    readonly property alias navigation: nav
    readonly property alias banner: banner

    signal closeClicked()
    signal logoutClicked()
    signal passwordClicked()
    signal contactClicked()
    signal deviceTestClicked()
    signal switchRole(string text)
    signal stageChosen(int type, string name)

    color: Cfg.backgroundColor

    // The entries in the navigation's order with their page files (2 and 6
    // open web pages); a page of another area takes its row by file name.
    // A lazy page is made at its first opening: the small-group page asks
    // its service at once, which needs a login.
    readonly property var entryTable: [
        { title: "课程表", page: "studenthomepage.qml" },
        { title: "全部课程", page: "studentcoach.qml" },
        { title: "直播课", page: "" },
        { title: "小组课", page: "doviReraz/LuDoviRerazList.qml", lazy: true },
        { title: "提醒", page: "studentMessageTips.qml" },
        { title: "SQ学商", page: "studentSQText/LuSQTestView.qml" },
        { title: "课程规划", page: "" }
    ]

    function createEntries() {
        if (nav.entries.count > 0)
            return;
        for (var i = 0; i < entryTable.length; ++i)
            nav.addView(entryTable[i].title, i, "", "");
    }
    // The page of an entry; "create" makes a lazy page that was not made yet.
    function pageOf(index, create) {
        var loader = index >= 0 && index < entryTable.length ? pageLoaders.itemAt(index) : null;
        if (loader && create && !loader.wanted) {
            // Its values as they are now: the page starts with them.
            loader.wanted = true;
            loader.setSource(entryTable[index].page, initialProperties(index));
        }
        return loader ? loader.item : null;
    }
    // What a page gets before it completes: the small-group page starts its
    // requests and its web view while it is made.
    function initialProperties(index) {
        var w = frame.window;
        if (entryTable[index].page.indexOf("LuDoviRerazList.qml") < 0 || !w)
            return {};
        var p = { isPlatform: w.isPlatform, isStudentUser: w.isStudentUser, token: w.token, userId: w.userId,
                  nickName: w.nickName, mobileNo: w.mobileNo, userName: w.userName, headPicture: w.headPicture,
                  homePageUrl: typeof URL_DoviRerazHomePage === "undefined" ? "" : URL_DoviRerazHomePage,
                  orderListUrl: typeof URL_DoviRerazOrderList === "undefined" ? "" : URL_DoviRerazOrderList };
        if (w.webViewSource !== "")
            p.webViewSource = w.webViewSource;
        return p;
    }
    // The small-group page follows the window's values and drives its shared views.
    function wireDoviReraz(page) {
        var w = frame.window;
        if (!w)
            return;
        var names = ["isPlatform", "isStudentUser", "token", "userId", "nickName", "mobileNo", "userName", "headPicture"];
        names.forEach(function(name) { page[name] = Qt.binding(function() { return w[name]; }); });
        page.webClassroomOpenChanged.connect(function() { w.isDoviRerazPageOpen = page.webClassroomOpen; });
        page.waitingRequested.connect(function(text) { w.classView.show(text); });
        page.waitingHidden.connect(function() { w.classView.visible = false; });
        page.messageRequested.connect(function(text) { w.massgeTips.show(text); });
        page.progressRange.connect(function(minimum, maximum) {
            w.progressbar.current = minimum;
            w.progressbar.minimum = minimum;
            w.progressbar.maximum = maximum;
            w.progressbar.visible = true;
        });
        page.progressValue.connect(function(value) { w.progressbar.current = value; w.progressbar.visible = true; });
        page.progressHidden.connect(function() { w.progressbar.visible = false; });
        page.exitConfirmRequested.connect(function() { w.askLeaveDoviReraz(-1); });
        page.fullScreenAsked.connect(function(on) { w.webFullScreen(on); });
        w.sigDoviRerazReback.connect(page.reback);
    }
    function openFirstPage() { nav.setActiveView(0, 0); }
    function afterLogin() {
        if (reminders)
            reminders.getRemind(2, 1);
    }
    function resetAfterLogout() {
        nav.messageCount = 0;
        nav.activeIndex = -1;
    }
    function setUser(name, head) {
        nav.teacherName = name;
        nav.headPicture = head;
    }
    function setLinkMan(data) {
        linkManData = data;
        nav.linkManData = data;
    }
    function setNetworkKind(kind) { networkKind = kind; }
    function setNetworkGrade(grade, value) { networkGrade = grade; networkValue = value; }
    function openStagePrompt() { stagePrompt.open(); }
    function setRemindData(data) { banner.remindData = data || {}; }
    function refreshPage() {
        if (refreshTurn.running)
            return;
        refreshTurn.restart();
        nav.getActiveView();
    }
    function openSettings() { settingsMenu.open(); }
    function networkIcon() {
        var set = networkKind === 3 ? "wifi" : "signal";
        var names = ["none", "bad", "weak", "good"];
        return set + "_" + names[Math.max(0, Math.min(3, networkGrade))];
    }

    LuNavigationView {
        id: nav
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        host: frame.window
        pageOf: frame.pageOf
        onStageEntrance: frame.openStagePrompt()
        onSigExitDoviReraz: if (frame.window) frame.window.askLeaveDoviReraz(index)
    }

    Rectangle {
        id: titleStrip
        objectName: "titleStrip"
        anchors.left: nav.right
        anchors.right: parent.right
        height: Cfg.titleHeight
        color: Cfg.panelColor
        MouseArea {
            property point pressedAt
            anchors.fill: parent
            onPressed: pressedAt = Qt.point(mouse.x, mouse.y)
            onPositionChanged: if (frame.window && pressed) {
                frame.window.x += mouse.x - pressedAt.x;
                frame.window.y += mouse.y - pressedAt.y;
            }
            onDoubleClicked: if (frame.window) {
                if (frame.window.visibility === Window.Maximized) frame.window.showNormal();
                else frame.window.showMaximized();
            }
        }
        LuMessageTipsView {
            id: banner
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: menuButtons.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            onTotalChanged: {
                visible = total > 0;
                nav.messageCount = total;
            }
            onPramLessonId: if (frame.window) frame.window.openRemindLesson(lessonId, remindId)
        }
        // LuMenuSetting: network, refresh and settings.
        Row {
            id: menuButtons
            objectName: "menuSetting"
            anchors.right: systemMenu.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Component.onCompleted: if (frame.lineTest) frame.lineTest.getCurrentInternetStatus()
            Rectangle {
                objectName: "networkButton"
                readonly property string icon: frame.networkIcon()
                width: 30
                height: 30
                radius: 15
                color: ["#c8ccd4", "#ff3e00", "#ffb300", "#7cb342"][Math.max(0, Math.min(3, frame.networkGrade))]
                Text { anchors.centerIn: parent; text: frame.networkKind === 3 ? "W" : "≡"; color: "white" }
                MouseArea { anchors.fill: parent; onClicked: if (frame.window) frame.window.showNetworkTip(frame.networkGrade, frame.networkKind, frame.networkValue) }
            }
            Item {
                objectName: "refreshButton"
                width: 30
                height: 30
                enabled: !refreshTurn.running
                Text {
                    anchors.centerIn: parent
                    text: "⟳"
                    font.pixelSize: 22
                    color: Cfg.softTextColor
                    rotation: refreshTurn.running ? 360 * refreshTurn.progress : 0
                }
                MouseArea { anchors.fill: parent; onClicked: frame.refreshPage() }
            }
            Item {
                id: settingsButton
                objectName: "settingsButton"
                width: 30
                height: 30
                Text { anchors.centerIn: parent; text: "⚙"; font.pixelSize: 20; color: Cfg.softTextColor }
                MouseArea { anchors.fill: parent; onClicked: frame.openSettings() }
                LuExitControl {
                    id: settingsMenu
                    y: settingsButton.height
                    x: settingsButton.width - width
                    isStudent: frame.window ? frame.window.isStudentUser : true
                    onDeviceTest: frame.deviceTestClicked()
                    onContact: frame.contactClicked()
                    onChangePassword: frame.passwordClicked()
                    onSwitchRole: frame.switchRole(text)
                    onLogout: frame.logoutClicked()
                }
            }
        }
        // LuSystemMenuBar: minimise, maximise or restore, close.
        Row {
            id: systemMenu
            objectName: "systemMenu"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.rightMargin: 10
            spacing: 6
            LuCloseButton { objectName: "frameMinimize"; glyph: "—"; onClicked: if (frame.window) frame.window.showMinimized() }
            LuCloseButton {
                objectName: "frameMaximize"
                glyph: "□"
                onClicked: if (frame.window) {
                    if (frame.window.visibility === Window.Maximized) frame.window.showNormal();
                    else frame.window.showMaximized();
                }
            }
            LuCloseButton { objectName: "frameClose"; onClicked: frame.closeClicked() }
        }
    }
    // The refresh button turns once in 2 s and is disabled meanwhile.
    NumberAnimation {
        id: refreshTurn
        objectName: "refreshTurn"
        property real progress: 0
        target: refreshTurn
        property: "progress"
        from: 0
        to: 1
        duration: frame.refreshMs
    }

    Item {
        id: pageArea
        objectName: "pageArea"
        anchors.left: nav.right
        anchors.right: parent.right
        anchors.top: titleStrip.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 10
        // One loader per entry with a page file of its own.
        Repeater {
            id: pageLoaders
            model: frame.entryTable.length
            Loader {
                property bool wanted: frame.entryTable[index].lazy !== true
                anchors.fill: parent
                active: wanted
                Component.onCompleted: if (wanted && frame.entryTable[index].page !== "")
                    setSource(frame.entryTable[index].page, frame.initialProperties(index))
                onLoaded: {
                    item.visible = false;
                    if ("host" in item)
                        item.host = Qt.binding(function() { return frame.window; });
                    if ("navigation" in item)
                        item.navigation = nav;
                    if (item.allLessonsRequested)
                        item.allLessonsRequested.connect(function() { nav.setActiveView(1, 0); });
                    if (item.lessonRequested)
                        item.lessonRequested.connect(function(lessonId) { if (frame.window) frame.window.openLessonList(lessonId); });
                    if ("accountAdapter" in item) {
                        item.accountAdapter = Qt.binding(function() { return frame.account; });
                        item.reportUrl = typeof URL_SqReport === "undefined" ? "" : URL_SqReport;
                    }
                    if ("webClassroomOpen" in item)
                        frame.wireDoviReraz(item);
                }
            }
        }
    }

    LuStageInputPasswordView { id: stagePrompt; onAccepted: stagePage.open() }
    LuInterNetSetting {
        id: stagePage
        host: frame.window
        reminders: frame.reminders
        onStageChosen: frame.stageChosen(type, name)
    }
}
