import QtQuick 2.15
import "Configuration.js" as Cfg
import "RemindRules.js" as Remind

// The newest reminder in the title area; "查看" opens its lesson.
Rectangle {
    id: banner
    objectName: "remindBanner"
    property var remindData: ({})
    readonly property var first: Remind.list(remindData).length > 0 ? Remind.list(remindData)[0] : null
    readonly property int total: Remind.unreadCount(remindData)
    readonly property string text: Remind.bannerText(first)
    signal pramLessonId(var lessonId, var remindId)
    height: 32
    radius: 16
    color: "#fff3e0"
    clip: true
    visible: false

    Item {
        id: track
        anchors.left: parent.left
        anchors.right: look.left
        anchors.leftMargin: 12
        height: parent.height
        clip: true
        Text {
            id: label
            objectName: "remindBannerText"
            anchors.verticalCenter: parent.verticalCenter
            text: banner.text
            color: Cfg.accentColor
            font.family: Cfg.fontFamily
            NumberAnimation on x {
                running: banner.visible && label.width > track.width
                loops: Animation.Infinite
                from: track.width
                to: -label.width
                duration: 200 * Math.max(1, banner.text.length)
            }
        }
    }
    Text {
        id: look
        objectName: "remindLook"
        anchors.right: close.left
        anchors.verticalCenter: parent.verticalCenter
        text: "查看"
        color: Cfg.accentColor
        font.underline: true
        font.family: Cfg.fontFamily
        MouseArea {
            anchors.fill: parent
            onClicked: if (banner.first) banner.pramLessonId(banner.first.lessonId, banner.first.remindId)
        }
    }
    LuCloseButton { id: close; objectName: "remindClose"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; onClicked: banner.visible = false }
}
