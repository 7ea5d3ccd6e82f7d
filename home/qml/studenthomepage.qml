import QtQuick 2.15
import "Configuration.js" as Cfg
import "LessonRules.js" as Rules

// "课程表": the week in morning, afternoon and night rows, seven days each.
Rectangle {
    id: page
    objectName: "schedulePage"
    property var host: null
    property var clock: function() { return Date.now(); }
    property string currentDate: Rules.dateText(clock())
    property var dates: []
    property var grid: Rules.weekGrid(null)
    property bool loading: false
    readonly property var rowNames: ["上午", "下午", "晚上"]
    readonly property alias lessonInfo: popup
    readonly property alias entry: entry
    signal allLessonsRequested()

    color: Cfg.panelColor

    function refresh() {
        loading = true;
        networkView.visible = false;
        entry.service.getStudentLessonInfo(currentDate);
    }
    function showDate(date) {
        currentDate = date;
        refresh();
    }
    function shiftWeek(days) {
        var last = dates.length === 7 ? dates[6] : currentDate;
        var parts = String(last).split("-");
        var d = new Date(Number(parts[0]), Number(parts[1]) - 1, Number(parts[2]));
        if (isNaN(d.getTime()))
            d = new Date(clock());
        d.setDate(d.getDate() + days);
        showDate(Rules.dateText(d.getTime()));
    }
    function showToday() { showDate(Rules.dateText(clock())); }
    function clear() { grid = Rules.weekGrid(null); }
    function received(answer) {
        loading = false;
        if (!answer || typeof answer !== "object" || answer.data === undefined || answer.data === null
                || typeof answer.data !== "object") {
            clear();
            networkView.visible = true;
            return;
        }
        var data = answer.data;
        dates = Array.isArray(data.dateOfWeek) && data.dateOfWeek.length === 7 ? data.dateOfWeek.map(String) : [];
        grid = Rules.weekGrid(data);
    }
    function openLesson(lesson) {
        if (lesson.lessonType === "L")
            Qt.openUrlExternally(URL_MyLive);
        else
            popup.open(lesson);
    }

    LuLessonEntry {
        id: entry
        host: page.host
        onSchedule: page.received(lessonInfo)
        onTimedOut: { page.loading = false; page.clear(); networkView.visible = true; }
        onLoaded: page.loading = false
        onRenewed: page.refresh()
    }

    Row {
        id: header
        x: 20
        y: 10
        height: 40
        spacing: 14
        LuButton { objectName: "previousWeek"; width: 36; text: "<"; onClicked: page.shiftWeek(-7) }
        Text {
            objectName: "weekRange"
            anchors.verticalCenter: parent.verticalCenter
            text: page.dates.length === 7 ? page.dates[0] + " 至 " + page.dates[6] : page.currentDate
            color: Cfg.textColor
            font.family: Cfg.fontFamily
        }
        LuButton { objectName: "nextWeek"; width: 36; text: ">"; onClicked: page.shiftWeek(7) }
        LuButton {
            id: calendarButton
            objectName: "calendarButton"
            width: 36
            text: "▦"
            onClicked: weekCalendar.openOn(page.currentDate, page.clock())
            LuCalendarControl {
                id: weekCalendar
                objectName: "weekCalendar"
                y: calendarButton.height + 4
                onDatePicked: page.showDate(date)
            }
        }
        LuButton { objectName: "todayButton"; width: 60; text: "今天"; onClicked: page.showToday() }
        LuCloseButton { objectName: "scheduleHelp"; glyph: "ⓘ"; onClicked: describe.open() }
    }
    Text {
        objectName: "allLessonsLink"
        anchors.right: parent.right
        anchors.rightMargin: 20
        y: 20
        text: "查看全部课程 >"
        color: Cfg.accentColor
        font.family: Cfg.fontFamily
        MouseArea { anchors.fill: parent; onClicked: page.allLessonsRequested() }
    }

    Item {
        id: table
        anchors.top: header.bottom
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        readonly property real labelWidth: 50
        readonly property real cellWidth: (width - labelWidth) / 7
        readonly property real headHeight: 30
        readonly property real rowHeight: (height - headHeight) / 3

        Repeater {
            model: 7
            Rectangle {
                x: table.labelWidth + index * table.cellWidth
                width: table.cellWidth
                height: table.headHeight
                readonly property bool today: page.dates[index] === Rules.dateText(page.clock())
                objectName: "dayHead" + index
                color: today ? Cfg.accentColor : "transparent"
                Text {
                    anchors.centerIn: parent
                    text: ["周一", "周二", "周三", "周四", "周五", "周六", "周日"][index]
                          + (page.dates.length === 7 ? " " + page.dates[index].substring(5) : "")
                    color: parent.today ? "white" : Cfg.textColor
                    font.family: Cfg.fontFamily
                    font.pixelSize: Cfg.fontSizeSmall
                }
            }
        }
        Repeater {
            model: 3
            Item {
                id: row
                readonly property int rowIndex: index
                y: table.headHeight + index * table.rowHeight
                width: table.width
                height: table.rowHeight
                Text {
                    width: table.labelWidth
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: page.rowNames[row.rowIndex]
                    color: Cfg.softTextColor
                    font.family: Cfg.fontFamily
                }
                Repeater {
                    model: 7
                    Rectangle {
                        id: cell
                        readonly property int day: index
                        readonly property var entries: page.grid[row.rowIndex][day]
                        objectName: "cell_" + row.rowIndex + "_" + day
                        x: table.labelWidth + day * table.cellWidth
                        width: table.cellWidth
                        height: row.height
                        border.color: Cfg.lineColor
                        color: "transparent"
                        Column {
                            anchors.fill: parent
                            anchors.margins: 3
                            spacing: 2
                            Repeater {
                                model: cell.entries
                                Rectangle {
                                    objectName: "entry_" + row.rowIndex + "_" + cell.day + "_" + index
                                    readonly property string text: Rules.entryText(modelData)
                                    width: parent.width
                                    height: 20
                                    radius: 3
                                    color: Number(modelData.lessonStatus) === 1 ? "#e8f5e9"
                                         : Number(modelData.lessonStatus) === 4 ? "#ffebee" : "#fff3e0"
                                    Text {
                                        anchors.fill: parent
                                        anchors.leftMargin: 3
                                        text: parent.text
                                        elide: Text.ElideRight
                                        verticalAlignment: Text.AlignVCenter
                                        color: Cfg.textColor
                                        font.family: Cfg.fontFamily
                                        font.pixelSize: 10
                                    }
                                    MouseArea { anchors.fill: parent; onClicked: page.openLesson(modelData) }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "scheduleLoading"
        anchors.fill: table
        color: Cfg.panelColor
        visible: opacity > 0
        opacity: page.loading ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 1000 } }
        Text { anchors.centerIn: parent; text: "页面加载中"; color: Cfg.softTextColor; font.family: Cfg.fontFamily }
    }
    LuNetworkErrorView { id: networkView; onRefresh: page.refresh() }
    LuLessonInfo {
        id: popup
        host: page.host
        clock: page.clock
        onLeaveRequested: if (page.host) page.host.askForLeave(lesson, free)
    }
    LuLessonDescribe { id: describe }
}
