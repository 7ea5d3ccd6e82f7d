import QtQuick 2.15
import "Configuration.js" as Cfg

// The personal advisers from the contact answer.
LuDialogFrame {
    id: view
    objectName: "personalCoach"
    title: "联系客服"
    cardWidth: 320
    cardHeight: 240
    property var linkManData: ({})
    readonly property var data: linkManData && linkManData.data ? linkManData.data : ({})
    readonly property string adviser: data.crInfo && data.crInfo.userMobile ? String(data.crInfo.userMobile) : ""
    readonly property string classTeacher: data.ccInfo && data.ccInfo.userMobile ? String(data.ccInfo.userMobile) : ""
    onCloseClicked: visible = false
    Column {
        anchors.fill: parent
        spacing: 10
        Text { objectName: "adviserText"; visible: view.adviser !== ""; text: "课程顾问：" + view.adviser; font.family: Cfg.fontFamily; color: Cfg.textColor }
        Text { objectName: "classTeacherText"; visible: view.classTeacher !== ""; text: "班 主 任：" + view.classTeacher; font.family: Cfg.fontFamily; color: Cfg.textColor }
        Text { text: "工作时间 09:00-21:00"; font.family: Cfg.fontFamily; color: Cfg.softTextColor }
        LuButton { objectName: "personalCoachOk"; anchors.horizontalCenter: parent.horizontalCenter; text: "确定"; onClicked: view.visible = false }
    }
}
