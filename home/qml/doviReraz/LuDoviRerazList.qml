import QtQuick 2.15
import LuMiniLessonManager 1.0
import "DoviReraz.js" as Rules

// The small-group page: the shop's home and order pages in a web view, the
// user's classes under "我的", the notice of a waiting lesson or task, and the
// entries into lessons, previews and recordings through the one service.
Item {
    id: page

    // From the main page.
    property bool isPlatform: true
    property bool isStudentUser: true
    property bool webClassroomOpen: false
    property string token: ""
    property string userId: ""
    property string nickName: ""
    property string mobileNo: ""
    property string userName: ""
    property string headPicture: ""
    property string homePageUrl: ""
    property string orderListUrl: ""
    property string webViewSource: "LuDoviRerazWebView.qml"

    property alias manager: miniManager
    property var tips: ({ isShow: false, executionPlanId: "", handleStatus: 0 })
    property int activeTab: 0
    property bool tabsShown: true
    property bool backShown: false
    property bool backRunsPage: false
    property bool pageReady: false
    property var course: ({})
    readonly property var shopView: shopLoader.item
    readonly property var noticeText: Rules.notice(tips.handleStatus)

    // To the main page's shared views.
    signal waitingRequested(string text)
    signal waitingHidden()
    signal messageRequested(string text)
    signal progressRange(int minimum, int maximum)
    signal progressValue(int value)
    signal progressHidden()
    signal exitConfirmRequested()
    signal fullScreenAsked(bool on)

    LuMiniLessonManager { id: miniManager }

    function tail(base) {
        return Rules.shopUrl(base, token, userId, nickName, mobileNo, headPicture, userName);
    }
    // The first opening made the page, which loaded at once.
    property bool justStarted: false
    function start() {
        justStarted = true;
        miniManager.getMiniLessonList("1", "6");
        miniManager.getEnterClassTips();
        showTab(0);
    }
    // The navigation's opening and its refresh button.
    function refresh() {
        if (justStarted) {
            justStarted = false;
            return;
        }
        miniManager.getEnterClassTips();
        if (activeTab === 2) {
            waitingRequested("页面加载中");
            mine.reload();
        }
    }
    function showTab(t) {
        activeTab = t;
        if (t === 2) {
            tabsShown = true;
            backShown = false;
            waitingRequested("页面加载中");
            miniManager.getMiniLessonMyLesson("1", "-1");
            return;
        }
        openShop();
    }
    // The shop page of the tab, unless the view shows it already (the view
    // loads it as soon as it is made).
    function openShop() {
        var address = tail(activeTab === 0 ? homePageUrl : orderListUrl);
        if (shopView && shopView.url.toString() !== address)
            shopView.open(address);
    }
    function addressChanged(address) {
        if (activeTab === 2)
            return;
        var s = Rules.tabState(address, activeTab === 0);
        tabsShown = s.showTabs;
        backShown = s.showBack;
        backRunsPage = s.disableBack;
        if (s.toOrderTab)
            activeTab = 1;
    }
    function back() {
        if (activeTab === 2) {
            mine.back();
        } else if (backRunsPage) {
            shopView.callPage("lumoNative_disableBack()");
        } else if (shopView) {
            shopView.goBack();
        }
    }
    function noticeClicked() {
        if (tips.handleStatus === 1)
            enterLesson(String(tips.executionPlanId), 1);
        else
            cloudRoom.open(miniManager.getH5Url(String(tips.executionPlanId), String(tips.handleStatus), "", ""));
    }
    function enterLesson(executionPlanId, handleStatus) {
        if (!isPlatform) {
            var talk = miniManager.getTalkEnterClass(executionPlanId, String(handleStatus));
            if (talk.data && talk.data.length > 0 && talk.data[0].path) {
                webClassroomOpen = true;
                cloudRoom.open(talk.data[0].path);
            }
            return;
        }
        var room = miniManager.getEnterClass(executionPlanId);
        if (room.path) {
            webClassroomOpen = true;
            cloudRoom.open(room.path);
        }
    }
    function showRecordings(executionPlanId) {
        var data = miniManager.getPlayBack(executionPlanId);
        if (data.platform === 2)
            return;
        records.entries = data.list || [];
        records.visible = true;
    }
    // The main page confirmed leaving the web classroom.
    function reback() {
        webClassroomOpen = false;
        cloudRoom.stop();
    }

    Component.onCompleted: start()
    onVisibleChanged: if (visible && shopView && activeTab !== 2 && !justStarted) shopView.reload()

    Connections {
        target: miniManager
        ignoreUnknownSignals: true
        function onSigJoinClassroom(status) {
            if (status === "startClassroom")
                page.waitingRequested("正在进入教室,请稍候...");
            else if (status === "finshClassroom")
                page.waitingHidden();
        }
        function onSigJoinroomfail() {
            page.waitingHidden();
            page.messageRequested("进入教室失败!");
        }
        function onSetDownValue(minimum, maximum) { page.progressRange(minimum, maximum); }
        function onDownloadChanged(currentValue) { page.progressValue(currentValue); }
        function onDownloadFinished() { page.progressHidden(); }
        function onMyMiniLessonInfoChanged(lessonInfo) {
            page.waitingHidden();
            mine.fill(lessonInfo);
        }
        function onStudentLesonListInfoChanged(lessonInfo) { page.course = lessonInfo; }
        function onEnterClassTips(tipsData) { page.tips = tipsData; }
        function onLessonlistRenewSignal() {
            if (page.activeTab !== 2)
                return;
            page.waitingRequested("页面加载中");
            mine.reload();
        }
    }

    Row {
        id: tabBar
        objectName: "tabBar"
        visible: page.tabsShown
        // Beside the back button when a class of "我的" is open.
        x: backButton.visible ? backButton.x + backButton.width + 32 : 16
        height: 40; spacing: 32
        Repeater {
            model: ["首页", "订单", "我的"]
            Text {
                height: 40; verticalAlignment: Text.AlignVCenter
                text: modelData
                color: page.activeTab === index ? "#ff6633" : "#333333"
                MouseArea { anchors.fill: parent; onClicked: page.showTab(index) }
            }
        }
    }
    Text {
        id: backButton
        objectName: "backButton"
        visible: page.backShown || (page.activeTab === 2 && mine.classOpen)
        x: 16; height: 40; verticalAlignment: Text.AlignVCenter
        text: "< 返回"
        MouseArea { anchors.fill: parent; onClicked: page.back() }
    }
    Row {
        objectName: "notice"
        visible: page.tabsShown && page.activeTab === 0 && page.tips.isShow === true
        anchors { right: parent.right; rightMargin: 16 }
        height: 40
        Text { height: 40; verticalAlignment: Text.AlignVCenter; text: page.noticeText.text }
        Text {
            objectName: "noticeLink"
            height: 40; verticalAlignment: Text.AlignVCenter
            text: page.noticeText.link; color: "#ff6633"
            MouseArea { anchors.fill: parent; onClicked: page.noticeClicked() }
        }
    }
    Loader {
        id: shopLoader
        objectName: "shopView"
        visible: page.activeTab !== 2 && page.pageReady
        anchors { fill: parent; topMargin: 40 }
        source: page.webViewSource
        onLoaded: if (page.activeTab !== 2) page.openShop()
    }
    Connections {
        target: shopLoader.item
        ignoreUnknownSignals: true
        function onUrlChanged() { page.addressChanged(shopLoader.item.url.toString()); }
        function onLoadFinished(ok) { if (ok) page.pageReady = true; }
    }
    LuMyDoviRerazList {
        id: mine
        objectName: "mine"
        visible: page.activeTab === 2
        anchors { fill: parent; topMargin: 40 }
        manager: miniManager
        isStudentUser: page.isStudentUser
        onEnterRequested: page.enterLesson(executionPlanId, handleStatus)
        onRecordingsRequested: page.showRecordings(executionPlanId)
    }
    LuDoviRerazSelectRecord {
        id: records
        objectName: "records"
        visible: false
        anchors { fill: parent; topMargin: 40 }
    }
    LuDoviRerazCloudRoom {
        id: cloudRoom
        objectName: "cloudRoom"
        visible: false
        anchors.fill: parent
        webViewSource: page.webViewSource
        onExitConfirmRequested: page.exitConfirmRequested()
        onFullScreenAsked: page.fullScreenAsked(on)
    }
}
