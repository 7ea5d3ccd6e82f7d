import QtQuick 2.12
import QtQuick.Window 2.2
import "qrc:/classroom/qml/Configuration.js" as Cfg

// The lesson room's cloud disk: its folders and files as the small-group
// service lists them; a courseware opens on the board, an audio or video
// file goes to the window's players.
Rectangle {
    id: disk

    // The small-group service (LuMiniLessonManager) and the window's state.
    property var miniMgr: null
    property bool isStartLesson: false
    property var openCoursewareView: null
    property var entries: []
    property var folders: []   // the ids opened below the room's top level

    signal sigCurrentBeOpenedCoursewareUrl(var imgUrlList, string fileId, string h5Url, int coursewareType)
    signal sigCurrentBePlayedAudioUrl(string audioUrl, string fileId, string fileName)
    signal sigCurrentBePlayedVideoUrl(string videoUrl, string fileId, string fileName)

    property real unit: Screen.width * 0.8 / 966.0 / 1.5337

    width: 420 * unit
    height: 360 * unit
    radius: 10 * unit
    color: "#ffffff"
    border.color: "#e3e3e3"
    visible: false

    readonly property var audioSuffixes: ["mp3", "wma", "wav"]
    readonly property var videoSuffixes: ["mp4", "avi", "wmv", "rmvb"]

    function show() {
        folders = [];
        entries = miniMgr ? miniMgr.getCloudDiskInitFileInfo() : [];
        visible = true;
    }

    function nameOf(entry) {
        return entry.fileName || entry.name || "";
    }

    function openFolder(folderId) {
        folders = folders.concat([folderId]);
        entries = miniMgr ? miniMgr.getCloudDiskFolderInfo(folderId) : [];
    }

    function back() {
        if (folders.length === 0)
            return;
        folders = folders.slice(0, folders.length - 1);
        entries = !miniMgr ? [] : (folders.length === 0 ? miniMgr.getCloudDiskInitFileInfo()
                                                        : miniMgr.getCloudDiskFolderInfo(folders[folders.length - 1]));
    }

    function kindOf(suffix) {
        var s = String(suffix).toLowerCase();
        for (var i = 0; i < audioSuffixes.length; ++i)
            if (s.indexOf(audioSuffixes[i]) >= 0)
                return "audio";
        for (var j = 0; j < videoSuffixes.length; ++j)
            if (s.indexOf(videoSuffixes[j]) >= 0)
                return "video";
        return "courseware";
    }

    function detailOf(fileId) {
        var reply = miniMgr ? miniMgr.getCloudDiskFileInfo(fileId) : ({});
        return reply && reply.data ? reply.data : ({});
    }

    function choose(entry) {
        if (entry.folder) {
            openFolder(entry.fileId);
            return;
        }
        var detail = detailOf(entry.fileId);
        var suffix = detail.suffix || detail.fileType || "";
        var kind = kindOf(suffix);
        var url = detail.path || detail.fileUrl || "";
        var name = detail.name || detail.fileName || nameOf(entry);
        if (kind === "audio") {
            sigCurrentBePlayedAudioUrl(url, entry.fileId, name);
        } else if (kind === "video") {
            sigCurrentBePlayedVideoUrl(url, entry.fileId, name);
        } else if (!isStartLesson && openCoursewareView) {
            // Opening a courseware starts the class: the window asks first.
            openCoursewareView.suffix = suffix;
            openCoursewareView.fileId = entry.fileId;
            openCoursewareView.visible = true;
        } else {
            selecteCourseware(suffix, entry.fileId);
        }
        visible = false;
    }

    // Opens the courseware: its page images, or its H5 address (type 3).
    function selecteCourseware(suffix, fileId) {
        var detail = detailOf(fileId);
        var h5Url = detail.h5Url || "";
        var type = String(suffix).toLowerCase() === "h5" || h5Url !== "" ? 3 : 1;
        sigCurrentBeOpenedCoursewareUrl(detail.images || [], fileId, h5Url, type);
    }

    // Swallows the clicks that miss the entries.
    MouseArea { anchors.fill: parent }

    Text {
        id: title
        x: 20 * disk.unit
        y: 14 * disk.unit
        text: "云盘"
        color: "#222222"
        font.family: Cfg.font_family
        font.bold: true
        font.pixelSize: 17 * disk.unit
    }
    Text {
        objectName: "diskClose"
        anchors.right: parent.right
        anchors.rightMargin: 20 * disk.unit
        y: 15 * disk.unit
        text: disk.folders.length > 0 ? "返回" : "关闭"
        color: "#ff5000"
        font.family: Cfg.font_family
        font.pixelSize: 14 * disk.unit
        MouseArea {
            anchors.fill: parent
            anchors.margins: -6 * disk.unit
            cursorShape: Qt.PointingHandCursor
            onClicked: disk.folders.length > 0 ? disk.back() : (disk.visible = false)
        }
    }
    Rectangle {
        x: 0
        y: 48 * disk.unit
        width: parent.width
        height: 1
        color: "#eeeeee"
    }
    Text {
        visible: disk.entries.length === 0
        anchors.centerIn: parent
        text: "云盘里还没有文件"
        color: "#999999"
        font.family: Cfg.font_family
        font.pixelSize: 14 * disk.unit
    }
    ListView {
        anchors.fill: parent
        anchors.topMargin: 56 * disk.unit
        anchors.leftMargin: 12 * disk.unit
        anchors.rightMargin: 12 * disk.unit
        anchors.bottomMargin: 12 * disk.unit
        clip: true
        model: disk.entries
        delegate: Rectangle {
            objectName: "diskEntry" + index
            width: ListView.view.width
            height: 40 * disk.unit
            radius: 4 * disk.unit
            color: area.containsMouse ? "#fff1e8" : (index % 2 ? "#f7f8fa" : "#ffffff")
            Text {
                anchors.verticalCenter: parent.verticalCenter
                x: 12 * disk.unit
                width: parent.width - 24 * disk.unit
                elide: Text.ElideRight
                text: (modelData.folder ? "▸ " : "") + disk.nameOf(modelData)
                color: area.containsMouse ? "#ff5000" : "#333333"
                font.family: Cfg.font_family
                font.pixelSize: 14 * disk.unit
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: disk.choose(modelData)
            }
        }
    }
}
