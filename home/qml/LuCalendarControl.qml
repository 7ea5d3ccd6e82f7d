import QtQuick 2.15
import QtQuick.Controls 2.15
import "Configuration.js" as Cfg

// A month calendar under a date field: "<" and ">" change the month, a day
// picks its date, given back as year, month and day joined by `separator`.
Popup {
    id: calendar
    objectName: "calendar"
    property string separator: "-"
    property int year: 2000
    property int month: 0                // 0 .. 11
    property string selected: ""         // the date shown as picked, in the page's form
    readonly property var cells: monthCells(year, month)
    signal datePicked(string date)

    padding: 8
    width: 7 * 34 + 2 * padding
    background: Rectangle { color: Cfg.panelColor; radius: 4; border.color: Cfg.lineColor }

    function pad(n) { return (n < 10 ? "0" : "") + n; }
    function textOf(y, m, d) { return y + separator + pad(m + 1) + separator + pad(d); }
    // The days of a month in weeks from Sunday; 0 fills the cells around it.
    function monthCells(y, m) {
        var first = new Date(y, m, 1).getDay();
        var days = new Date(y, m + 1, 0).getDate();
        var out = [];
        for (var i = 0; i < first; ++i)
            out.push(0);
        for (var d = 1; d <= days; ++d)
            out.push(d);
        while (out.length % 7 !== 0)
            out.push(0);
        return out;
    }
    // Opens on the month of a date text ("yyyy-MM-dd" or "yyyy/MM/dd"), else of `now`.
    function openOn(dateText, now) {
        var m = /^(\d{4})[-\/](\d{1,2})[-\/](\d{1,2})$/.exec(String(dateText || ""));
        var base = m ? new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3])) : new Date(now === undefined ? Date.now() : now);
        if (isNaN(base.getTime()))
            base = new Date();
        year = base.getFullYear();
        month = base.getMonth();
        selected = m ? textOf(year, month, base.getDate()) : "";
        open();
    }
    function shiftMonth(by) {
        var d = new Date(year, month + by, 1);
        year = d.getFullYear();
        month = d.getMonth();
    }
    function pick(day) {
        if (day < 1)
            return;
        selected = textOf(year, month, day);
        close();
        datePicked(selected);
    }

    Column {
        spacing: 4
        Row {
            width: 7 * 34
            LuCloseButton { objectName: "previousMonth"; glyph: "<"; onClicked: calendar.shiftMonth(-1) }
            Text {
                objectName: "monthTitle"
                width: parent.width - 2 * 30
                horizontalAlignment: Text.AlignHCenter
                anchors.verticalCenter: parent.verticalCenter
                text: calendar.year + "年" + (calendar.month + 1) + "月"
                color: Cfg.textColor
                font.family: Cfg.fontFamily
            }
            LuCloseButton { objectName: "nextMonth"; glyph: ">"; onClicked: calendar.shiftMonth(1) }
        }
        Row {
            Repeater {
                model: ["日", "一", "二", "三", "四", "五", "六"]
                Text { width: 34; horizontalAlignment: Text.AlignHCenter; text: modelData; color: Cfg.softTextColor; font.family: Cfg.fontFamily }
            }
        }
        Grid {
            columns: 7
            Repeater {
                model: calendar.cells
                Rectangle {
                    objectName: modelData > 0 ? "day" + modelData : ""
                    readonly property bool picked: modelData > 0
                        && calendar.textOf(calendar.year, calendar.month, modelData) === calendar.selected
                    width: 34
                    height: 28
                    radius: 4
                    color: picked ? Cfg.accentColor : "transparent"
                    Text {
                        anchors.centerIn: parent
                        text: modelData > 0 ? modelData : ""
                        color: parent.picked ? "white" : Cfg.textColor
                        font.family: Cfg.fontFamily
                    }
                    MouseArea { anchors.fill: parent; enabled: modelData > 0; onClicked: calendar.pick(modelData) }
                }
            }
        }
    }
}
