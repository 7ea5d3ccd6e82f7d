import QtQuick 2.15
import QtQuick.Controls 2.15
import "Configuration.js" as Cfg
import "LessonRules.js" as Rules

// "全部课程": search, status and subject filters, a date range and pages of ten.
Rectangle {
    id: page
    objectName: "lessonListPage"
    property var host: null
    property var clock: function() { return Date.now(); }
    property var now: clock()
    property string keywords: ""
    property string statusName: "全部课程"
    property string subjectName: "全部科目"
    property string startDate: Rules.dateText(clock()).replace(/-/g, "/")
    property string endDate: ""
    property int pageIndex: 1
    property int pages: 0
    property bool firstQuery: true
    property string message: ""
    property var lastQuery: ({})
    readonly property alias rows: rowModel
    readonly property alias entry: entry

    color: Cfg.panelColor

    // The navigation's call: search key, start date and page.
    function setQuery(keyWord, date, index) {
        keywords = keyWord === undefined || keyWord === null || keyWord === "-1" ? "" : String(keyWord);
        startDate = date;
        pageIndex = index;
    }
    // A pending jump from a reminder: every date, period "ALL".
    function setAll() {
        startDate = "";
        endDate = "";
        firstQuery = false;
    }
    function query() {
        var q = {
            keywords: keywords,
            pageIndex: pageIndex,
            pageSize: 10,
            querySubject: Rules.filterValue(Rules.subjectFilters, subjectName),
            queryStartDate: startDate,
            queryEndDate: endDate,
            queryPeriod: firstQuery ? "TODAY" : "ALL",
            queryStatus: Rules.filterValue(Rules.statusFilters, statusName)
        };
        firstQuery = false;
        return q;
    }
    function refresh() {
        networkView.visible = false;
        lastQuery = query();
        entry.service.getStudentLessonListInfo(lastQuery);
    }
    function repeatLast() {
        networkView.visible = false;
        entry.service.getStudentLessonListInfo(lastQuery);
    }
    function changeFilter(apply) {
        apply();
        pageIndex = 1;
        refresh();
    }
    function setStatus(name) { changeFilter(function() { statusName = name; }); }
    function setSubject(name) { changeFilter(function() { subjectName = name; }); }
    function search(text) {
        changeFilter(function() {
            keywords = text;
            if (text === "")
                startDate = Rules.dateText(clock()).replace(/-/g, "/");
        });
    }
    // An end before the start is refused.
    function setRange(start, end) {
        if (start !== "" && end !== "" && end < start) {
            message = "结束时间不能早于开始时间";
            return false;
        }
        message = "";
        changeFilter(function() { startDate = start; endDate = end; });
        return true;
    }
    function goToPage(n) {
        var p = Number(n);
        if (!isFinite(p) || p < 1 || (pages > 0 && p > pages))
            return false;
        pageIndex = Math.floor(p);
        refresh();
        return true;
    }
    // The service hands on the answer's "data" object, empty when it had none.
    function received(data) {
        rowModel.clear();
        if (!data || typeof data !== "object" || Object.keys(data).length === 0) {
            pages = 0;
            networkView.visible = true;
            return;
        }
        pages = Rules.pageCount(data.total);
        if (!Array.isArray(data.items))
            return;
        now = clock();
        data.items.forEach(function(item) {
            if (!item || typeof item !== "object")
                return;
            var listen = entry.service.getLessonComment(String(item.lessonId));
            rowModel.append({ item: item, listenFlag: Number(listen) });
        });
    }
    function rowLesson(item) {
        var start = Number(item.startTime);
        return { startTime: start, endTime: start + Number(item.lessonSecondCount) * 1000,
                 lessonStatus: item.lessonStatus, afterSecond: item.afterSecond, subject: item.subjectName,
                 hasRecord: item.hasRecord, lessonType: item.lessonType, lessonId: item.lessonId };
    }
    function buttonOf(item) { return Rules.buttonOf(rowLesson(item), now, entry.studentRole, true); }
    function press(item) {
        var b = buttonOf(item);
        if (!b.enabled)
            return;
        if (Number(item.lessonStatus) === 0) {
            var l = rowLesson(item);
            entry.enter(l, l.endTime);
        } else {
            entry.replay({ lessonId: String(item.lessonId), startTime: Rules.dateText(Number(item.startTime)),
                           subject: item.gradeName === undefined ? "" : String(item.gradeName),
                           name: item.subjectName === undefined ? "" : String(item.subjectName),
                           teacherName: item.teacherName === undefined ? "" : String(item.teacherName) });
        }
    }
    function lookCourse(item) {
        entry.courseware({ lessonId: String(item.lessonId), startTime: Rules.dateText(Number(item.startTime)),
                           lessonStatus: item.lessonStatus });
    }
    function openReport(item, listenFlag) {
        Qt.openUrlExternally(Rules.reportUrl(URL_ClassroomReport, item.lessonId, listenFlag));
    }
    function reportText(item, listenFlag) {
        return listenFlag === 1 ? "试听课报告" : "课堂报告";
    }
    // "请假" of a selected row: null when not offered, else { free }.
    function leaveOf(item) {
        var texts = Rules.rowTexts(item, now);
        if (Number(item.lessonType) !== 10 || Number(item.isShare) === 1 || Number(item.lessonStatus) !== 0
                || texts[0] !== "距上课时间")
            return null;
        return { free: texts[1].indexOf("天") > 0 };
    }

    LuLessonEntry {
        id: entry
        host: page.host
        onLessonList: page.received(lessonInfo)
        onTimedOut: { rowModel.clear(); networkView.visible = true; }
        onRenewed: if (entry.studentRole) page.refresh()
    }
    Timer { objectName: "countdownTimer"; interval: 1000; repeat: true; running: page.visible; onTriggered: page.now = page.clock() }
    ListModel { id: rowModel }

    Row {
        id: filters
        x: 16
        y: 10
        spacing: 10
        TextField {
            objectName: "searchField"
            width: 200
            placeholderText: "请输入老师姓名或课程编号"
            onAccepted: page.search(text)
        }
        LuComboBoxControl {
            objectName: "statusFilter"
            width: 120
            model: Rules.statusFilters.map(function(f) { return f[0]; })
            onActivated: page.setStatus(currentText)
        }
        LuComboBoxControl {
            objectName: "subjectFilter"
            width: 110
            model: Rules.subjectFilters.map(function(f) { return f[0]; })
            onActivated: page.setSubject(currentText)
        }
        Text { anchors.verticalCenter: parent.verticalCenter; text: "请选择时间:"; font.family: Cfg.fontFamily; color: Cfg.textColor }
        TextField {
            id: fromField
            objectName: "fromDate"
            width: 100
            placeholderText: "yyyy/MM/dd"
            text: page.startDate
            onPressed: fromCalendar.openOn(text, page.clock())
            // The start picked in the calendar; the range is asked with the end.
            LuCalendarControl {
                id: fromCalendar
                objectName: "fromCalendar"
                separator: "/"
                y: fromField.height + 4
                onDatePicked: fromField.text = date
            }
        }
        Text { anchors.verticalCenter: parent.verticalCenter; text: "至"; font.family: Cfg.fontFamily; color: Cfg.textColor }
        TextField {
            id: toField
            objectName: "toDate"
            width: 100
            placeholderText: "yyyy/MM/dd"
            text: page.endDate
            onAccepted: page.setRange(fromField.text, text)
            onPressed: toCalendar.openOn(text !== "" ? text : fromField.text, page.clock())
            LuCalendarControl {
                id: toCalendar
                objectName: "toCalendar"
                separator: "/"
                y: toField.height + 4
                onDatePicked: {
                    toField.text = date;
                    page.setRange(fromField.text, date);
                }
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "清空时间"
            color: Cfg.accentColor
            font.family: Cfg.fontFamily
            MouseArea { anchors.fill: parent; onClicked: page.setRange("", "") }
        }
    }
    Text {
        objectName: "listMessage"
        anchors.top: filters.bottom
        x: 16
        text: page.message
        color: Cfg.errorColor
        font.family: Cfg.fontFamily
        font.pixelSize: Cfg.fontSizeSmall
    }

    ListView {
        id: list
        objectName: "lessonList"
        anchors.top: filters.bottom
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: pager.top
        anchors.margins: 10
        clip: true
        model: rowModel
        spacing: 6
        delegate: Rectangle {
            id: rowItem
            objectName: "lessonRow" + index
            readonly property var item: model.item
            readonly property int listen: model.listenFlag
            readonly property var texts: Rules.rowTexts(item, page.now)
            readonly property var button: page.buttonOf(item)
            readonly property bool finished: Number(item.lessonStatus) === 1
            property bool selected: false
            width: list.width
            height: 64
            radius: 4
            color: selected ? "#fff3e0" : Cfg.backgroundColor
            MouseArea { anchors.fill: parent; onClicked: rowItem.selected = !rowItem.selected }
            Column {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    text: (rowItem.item.title || "") + "  " + (rowItem.item.subjectName || "") + "  " + (rowItem.item.teacherName || "")
                    color: Cfg.textColor
                    font.family: Cfg.fontFamily
                }
                Text {
                    text: isNaN(Number(rowItem.item.startTime)) ? "" : Rules.dateTimeText(Number(rowItem.item.startTime))
                    color: Cfg.softTextColor
                    font.family: Cfg.fontFamily
                    font.pixelSize: Cfg.fontSizeSmall
                }
            }
            Column {
                x: parent.width * 0.45
                anchors.verticalCenter: parent.verticalCenter
                Text { objectName: "statusFirst"; text: rowItem.texts[0]; color: Cfg.accentColor; font.family: Cfg.fontFamily }
                Text { objectName: "statusSecond"; text: rowItem.texts[1]; color: Cfg.textColor; font.family: Cfg.fontFamily }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                LuButton {
                    objectName: "rowEnter"
                    width: 84
                    text: rowItem.button.text
                    enabled: rowItem.button.enabled
                    onClicked: page.press(rowItem.item)
                }
                LuButton {
                    objectName: "rowCourseware"
                    width: 84
                    text: "查看课件"
                    color: "#4a90e2"
                    enabled: Number(rowItem.item.hasDoc) === 1
                    onClicked: page.lookCourse(rowItem.item)
                }
                LuButton {
                    objectName: "rowReport"
                    width: 96
                    visible: rowItem.finished
                    text: page.reportText(rowItem.item, rowItem.listen)
                    color: "#7cb342"
                    onClicked: page.openReport(rowItem.item, rowItem.listen)
                }
                LuButton {
                    objectName: "rowLeave"
                    width: 60
                    visible: rowItem.selected && page.leaveOf(rowItem.item) !== null
                    text: "请假"
                    color: "#b0b6c0"
                    onClicked: if (page.host) page.host.askForLeave(rowItem.item, page.leaveOf(rowItem.item).free)
                }
            }
        }
    }
    Text {
        objectName: "emptyList"
        anchors.centerIn: list
        visible: rowModel.count === 0 && !networkView.visible
        text: "暂无课程"
        color: Cfg.softTextColor
        font.family: Cfg.fontFamily
    }
    Row {
        id: pager
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        visible: page.pages > 0
        Text { objectName: "pageText"; anchors.verticalCenter: parent.verticalCenter; text: page.pageIndex + "/" + page.pages; font.family: Cfg.fontFamily }
        Text { anchors.verticalCenter: parent.verticalCenter; text: "到第"; font.family: Cfg.fontFamily }
        TextField { id: pageField; objectName: "pageField"; width: 50 }
        Text { anchors.verticalCenter: parent.verticalCenter; text: "页"; font.family: Cfg.fontFamily }
        LuButton { objectName: "pageGo"; width: 60; text: "确定"; onClicked: page.goToPage(pageField.text) }
    }
    LuNetworkErrorView { id: networkView; onRefresh: page.repeatLast() }
}
