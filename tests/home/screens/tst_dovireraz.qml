import QtQuick 2.15
import QtTest 1.15
import "../../../home/qml/doviReraz"
import "../../../home/qml/doviReraz/DoviReraz.js" as Rules

// The small-group pages on a fake service and a fake web view.
Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: listPage
        LuDoviRerazList { anchors.fill: parent; webViewSource: fakeWebView; homePageUrl: "http://127.0.0.1:9/home?token="; orderListUrl: "http://127.0.0.1:9/orders?token=" }
    }
    Component {
        id: classPage
        LuMyDoviRerazDetail { anchors.fill: parent }
    }
    Component {
        id: fakeManager
        Loader { source: Qt.resolvedUrl("fakes/FakeMiniLessonManager.qml") }
    }

    SignalSpy { id: messages; signalName: "messageRequested" }

    TestCase {
        name: "DoviReraz"
        when: windowShown

        function test_handleStatus_data() {
            return [
                { tag: "1", status: 1, text: "进入教室", enabled: true },
                { tag: "2", status: 2, text: "录播生成中", enabled: false },
                { tag: "3", status: 3, text: "查看录播", enabled: true },
                { tag: "4", status: 4, text: "待开课", enabled: false },
                { tag: "5", status: 5, text: "已结课", enabled: false },
                { tag: "10", status: 10, text: "待考试", enabled: false },
                { tag: "11", status: 11, text: "未考试", enabled: false },
                { tag: "12", status: 12, text: "去考试", enabled: true },
                { tag: "13", status: 13, text: "已考试", enabled: false },
                { tag: "20", status: 20, text: "开始作答", enabled: true },
                { tag: "21", status: 21, text: "已作答", enabled: false },
                { tag: "22", status: 22, text: "待布置", enabled: false },
                { tag: "23", status: 23, text: "未作答", enabled: false },
                { tag: "unknown", status: 99, text: "", enabled: false }
            ];
        }
        // The row as shown: the button's text and state, and "查看课件" only for 4.
        function test_handleStatus(data) {
            var page = createTemporaryObject(classPage, root);
            page.timetableRows = Rules.rows({ data: { list: [{ className: 1, title: "t", startTime: 0, endTime: 0,
                                                                executionPlanId: 42, isCourseware: true,
                                                                handleStatus: data.status }] } });
            waitForRendering(page);
            var button = findChild(page, "actionButton");
            verify(button);
            compare(button.text, data.text);
            compare(button.enabled, data.enabled);
            compare(findChild(page, "coursewareButton").visible, data.status === 4);
        }

        function test_parentIsTurnedAway() {
            var page = createTemporaryObject(classPage, root, { isStudentUser: false });
            var manager = createTemporaryObject(fakeManager, root).item;
            page.manager = manager;
            page.open({ classId: 5, name: "一班" });
            var before = manager.calls.length;
            page.timetableRows = Rules.rows({ data: { list: [{ title: "t", startTime: 1588039200000,
                                                                endTime: 1588042800000, executionPlanId: 42,
                                                                handleStatus: 1 }] } });
            waitForRendering(page);
            mouseClick(findChild(page, "actionButton"));
            var tip = findChild(page, "parentTip");
            verify(tip.visible);
            compare(page.tipText, "暂不为家长开放此功能哦~~");
            compare(manager.calls.length, before);
            tryCompare(tip, "visible", false, 4000);
        }

        function test_studentEntersFromARow() {
            var page = createTemporaryObject(classPage, root);
            var manager = createTemporaryObject(fakeManager, root).item;
            page.manager = manager;
            var spy = createTemporaryObject(Qt.createComponent("fakes/Spy.qml"), root, { target: page, signalName: "enterRequested" });
            page.timetableRows = Rules.rows({ data: { list: [{ title: "t", startTime: 1000, endTime: 2000,
                                                                executionPlanId: 42, handleStatus: 1 }] } });
            waitForRendering(page);
            mouseClick(findChild(page, "actionButton"));
            compare(manager.calls, ["setQosStartTime(1000,2000)"]);
            compare(spy.count, 1);
            compare(spy.signalArguments[0][0], "42");
        }

        function test_requestTypeOneFillsTheHomework() {
            var page = createTemporaryObject(classPage, root);
            var manager = createTemporaryObject(fakeManager, root).item;
            page.manager = manager;
            page.open({ classId: 5 });
            compare(manager.calls[0], "getMiniLessonMyLessonItemInfo(5,0)");
            manager.myMiniLessonItemInfoChanged({ requestType: 1, data: { tops: [{ title: "a", handleStatus: 20 }],
                                                                          list: [{ title: "b", handleStatus: 21 }] } }, 1);
            compare(page.homeworkRows.length, 2);
            compare(page.homeworkRows[0].highlighted, true);
            compare(page.timetableRows.length, 0);
        }

        function test_rowDate() {
            var start = new Date(2020, 3, 28, 9, 5).getTime();
            var end = new Date(2020, 3, 28, 10, 30).getTime();
            compare(Rules.rowDate(start, end), "2020年4月28日  周二 09:05-10:30");
            compare(Rules.rowDate(new Date(2021, 0, 3, 18, 0).getTime(), new Date(2021, 0, 3, 19, 0).getTime()),
                    "2021年1月3日  周日 18:00-19:00");
            // The class header's days; a value that is no time is shown as it came.
            compare(Rules.dayText(start), "2020-04-28");
            compare(Rules.dayText("soon"), "soon");
            compare(Rules.dayText(undefined), "");
        }

        function test_notice_data() {
            return [
                { tag: "lesson", status: 1, text: "最近的课程快要开始上课了，立即", link: "进入教室 ->" },
                { tag: "homework", status: 20, text: "有作业等待作答哦，立即", link: "做答" },
                { tag: "exam", status: 12, text: "考试快要开始了，立即", link: "去考试" }
            ];
        }
        function test_notice(data) {
            compare(Rules.notice(data.status).text, data.text);
            compare(Rules.notice(data.status).link, data.link);
        }

        function test_grants_data() {
            return [
                { tag: "geolocation denied", origin: "http://127.0.0.1:9", feature: "geolocation", granted: false },
                { tag: "camera on its own origin", origin: "http://127.0.0.1:9", feature: "camera", granted: true },
                { tag: "microphone on its own origin", origin: "http://127.0.0.1:9/", feature: "microphone", granted: true },
                { tag: "full screen on its own origin", origin: "http://127.0.0.1:9", feature: "fullScreen", granted: true },
                { tag: "camera on another port", origin: "http://127.0.0.1:10", feature: "camera", granted: false },
                { tag: "camera on another scheme", origin: "https://127.0.0.1:9", feature: "camera", granted: false },
                { tag: "camera for a page with no origin", origin: "about:blank", feature: "camera", granted: false }
            ];
        }
        function test_grants(data) {
            compare(Rules.grants("http://127.0.0.1:9/room?id=1", data.origin, data.feature), data.granted);
        }

        function test_homeworkNoticeOpensTheAnswerPage() {
            var page = createTemporaryObject(listPage, root);
            var manager = page.manager;
            manager.enterClassTips({ isShow: true, executionPlanId: "42", handleStatus: 20 });
            var link = findChild(page, "noticeLink");
            compare(link.text, "做答");
            page.noticeClicked();
            verify(manager.callNames().indexOf("getH5Url") >= 0);
            verify(manager.callNames().indexOf("getEnterClass") < 0);
            compare(manager.calls[manager.calls.length - 1], "getH5Url(42,20,,)");
            var cloud = findChild(page, "cloudRoom");
            verify(cloud.visible);
            compare(cloud.view.opened[cloud.view.opened.length - 1], manager.h5Url);
        }

        function test_startShowsTheHomePage() {
            var page = createTemporaryObject(listPage, root, { token: "tk", userId: "7", nickName: "n", mobileNo: "138",
                                                               headPicture: "h", userName: "u" });
            var manager = page.manager;
            compare(manager.calls.slice(0, 2), ["getMiniLessonList(1,6)", "getEnterClassTips()"]);
            tryVerify(function () { return page.shopView && page.shopView.opened.length > 0; });
            compare(page.shopView.opened[page.shopView.opened.length - 1],
                    "http://127.0.0.1:9/home?token=tk&sp_userId=7&sp_nickName=n&sp_mobileNo=138&sp_headPicture=h&sp_userName=u");
        }

        function test_tabBar() {
            var page = createTemporaryObject(listPage, root);
            tryVerify(function () { return page.shopView !== null; });
            page.shopView.open("http://127.0.0.1:9/detail?disableBack=1");
            compare(page.tabsShown, false);
            compare(page.backShown, true);
            page.back();
            compare(page.shopView.scripts, ["lumoNative_disableBack()"]);
            compare(page.shopView.backs, 0);
            page.shopView.open("http://127.0.0.1:9/detail");
            page.back();
            compare(page.shopView.backs, 1);
            page.shopView.open("http://127.0.0.1:9/x?isShowTab=1&orderList");
            compare(page.tabsShown, true);
            compare(page.activeTab, 1);
        }

        function test_webClassroomEntry() {
            var page = createTemporaryObject(listPage, root, { isPlatform: false });
            var manager = page.manager;
            manager.talkAnswer = { result: "success", data: [{ path: "http://127.0.0.1:9/room" }] };
            page.enterLesson("42", 1);
            verify(manager.callNames().indexOf("getTalkEnterClass") >= 0);
            verify(manager.callNames().indexOf("getEnterClass") < 0);
            compare(page.webClassroomOpen, true);
            var cloud = findChild(page, "cloudRoom");
            compare(cloud.view.opened[cloud.view.opened.length - 1], "http://127.0.0.1:9/room");
            page.reback();
            compare(page.webClassroomOpen, false);
            compare(cloud.visible, false);
            compare(cloud.view.opened[cloud.view.opened.length - 1], "1");
        }

        function test_failedEntryIsShown() {
            var page = createTemporaryObject(listPage, root);
            messages.target = page;
            messages.clear();
            page.manager.sigJoinroomfail();
            compare(messages.count, 1);
            compare(messages.signalArguments[0][0], "进入教室失败!");
        }
    }
}
