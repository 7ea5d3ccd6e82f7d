import QtQuick 2.12

// The board's prompt codes as a short notice; the codes that need an answer
// keep it until clicked.
Rectangle {
    id: prompt
    objectName: "promptView"
    property string code: ""
    readonly property var texts: ({
        "0": "已进入教室", "1": "正在同步课堂内容", "2": "课堂内容已同步", "3": "学生已在教室", "4": "已开始上课",
        "5": "等待学生进入教室", "6": "学生请求进入教室", "8": "学生申请翻页", "22": "继续上课", "23": "等待开始上课",
        "51": "学生网络不稳定", "61": "音视频通道已切换", "62": "书写权限已更新", "65": "学生已结束课程",
        "b_Online": "学生已上线", "lodingCourseFail": "课件加载失败", "changedWay": "音视频线路已切换",
        "createRoomFail": "创建音视频房间失败", "StayInclass": "请留在教室"
    })
    readonly property var lasting: ["createRoomFail", "lodingCourseFail", "6", "8"]

    function show(text) {
        code = text;
        visible = true;
        if (lasting.indexOf(text) < 0)
            hideTimer.restart();
        else
            hideTimer.stop();
    }

    visible: false
    width: Math.max(160, message.implicitWidth + 40)
    height: 40
    radius: 20
    color: "#cc000000"
    Text {
        id: message
        objectName: "promptText"
        anchors.centerIn: parent
        text: prompt.texts[prompt.code] !== undefined ? prompt.texts[prompt.code] : prompt.code
        color: "#ffffff"
        font.pixelSize: 14
    }
    MouseArea { anchors.fill: parent; onClicked: prompt.visible = false }
    Timer { id: hideTimer; interval: 3000; onTriggered: prompt.visible = false }
}
