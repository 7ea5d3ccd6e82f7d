import QtQuick 2.7
import QtQuick.Window 2.2
import "../Configuration.js" as Cfg

// The roster window: the teacher and one row per student with stage, tool
// right, microphone, camera and rewards. The board and video views keep the
// rows current. In the student's window nothing here can be clicked but the
// close mark; an operable roster (the teacher's) reports clicks on a row's
// stage, right, microphone and reward.
Rectangle {
    id: roster

    property real heightRate: Screen.width * 0.8 / 966.0 / 1.5337
    property string teacherName: "测试花名册老师"
    property bool operable: false
    // The microphone shows as on only while the student is on stage.
    property bool micWithStage: false
    // Make the texts, pictures and rows when first shown (ShownPart).
    property bool madeOnShow: false

    // column: 0 stage, 1 tool right, 2 microphone, 4 reward (the camera takes no clicks).
    signal sigCellClicked(string userId, int column)
    readonly property alias rows: rowModel
    readonly property real nameWidth: 135 * heightRate
    readonly property real columnWidth: (width - nameWidth) / 5

    width: 600 * heightRate
    height: 300 * heightRate + 72 * heightRate * rowModel.count
    color: "transparent"

    // One row per roster object (CurriculumData::getRosterInfo).
    function addRosterData(array) {
        rowModel.clear();
        var list = array || [];
        for (var i = 0; i < list.length; ++i) {
            var o = list[i] || {};
            if (o.teacherName !== undefined)
                teacherName = String(o.teacherName);
            // A teacher's own entry names the teacher and has no row.
            if (String(o.isteacher) === "1") {
                teacherName = String(o.userName !== undefined ? o.userName : teacherName);
                continue;
            }
            rowModel.append({
                userId: String(o.userId !== undefined ? o.userId : ""),
                userName: String(o.userName !== undefined ? o.userName : ""),
                downStatus: String(o.userUp !== undefined ? o.userUp : "1"),
                authorize: String(o.userAuth !== undefined ? o.userAuth : "0"),
                mircphon: String(o.userAudio !== undefined ? o.userAudio : "1"),
                camera: String(o.userVideo !== undefined ? o.userVideo : "1"),
                reward: Number(o.userReward) || 0,
                online: String(o.userOnline !== undefined ? o.userOnline : "0")
            });
        }
    }

    function indexOf(userId) {
        for (var i = 0; i < rowModel.count; ++i) {
            if (rowModel.get(i).userId === String(userId))
                return i;
        }
        return -1;
    }

    function updateUserAuth(userId, up, trail, audio, video) {
        var i = indexOf(userId);
        if (i < 0)
            return;
        rowModel.setProperty(i, "downStatus", String(up));
        rowModel.setProperty(i, "authorize", String(trail));
        rowModel.setProperty(i, "mircphon", String(audio));
        rowModel.setProperty(i, "camera", String(video));
    }

    function updateOnline(userId, status) {
        var i = indexOf(userId);
        if (i >= 0)
            rowModel.setProperty(i, "online", String(status));
    }

    function updateReward(userId) {
        var i = indexOf(userId);
        if (i >= 0)
            rowModel.setProperty(i, "reward", rowModel.get(i).reward + 1);
    }

    // The audio state is the last argument: callers may pass the user id first.
    function updateMircphonStatus() {
        if (arguments.length === 0)
            return;
        var audio = String(arguments[arguments.length - 1]);
        for (var i = 0; i < rowModel.count; ++i) {
            if (rowModel.get(i).downStatus === "1")
                rowModel.setProperty(i, "mircphon", audio);
        }
    }

    function resetStatus() {
        for (var i = 0; i < rowModel.count; ++i) {
            rowModel.setProperty(i, "reward", 0);
            rowModel.setProperty(i, "downStatus", "1");
            rowModel.setProperty(i, "authorize", "0");
            rowModel.setProperty(i, "mircphon", "1");
            rowModel.setProperty(i, "camera", "1");
        }
    }

    function stageIcon(row) {
        if (row.online !== "1")
            return "lum_hmc_wushangtai.png";
        return row.downStatus === "1" ? "lum_hmc_shangtai.png" : "lum_hmc_xiatai.png";
    }

    function authIcon(row) {
        if (row.online !== "1")
            return "xb_hmc_wushouquan.png";
        return row.authorize === "1" ? "xb_hmc_shouquan.png" : "xb_hmc_weishouquan.png";
    }

    function micIcon(row) {
        if (row.online !== "1")
            return "xb_hmc_forbid.png";
        var on = row.mircphon === "1" && (!micWithStage || row.downStatus === "1");
        return on ? "xb_hmc_on.png" : "xb_hmc_off.png";
    }

    function cameraIcon(row) {
        if (row.online !== "1")
            return "xb_hmc_shexiang_hui.png";
        return row.camera === "1" ? "xb_hmc_shexiang_lv.png" : "xb_hmc_shexiang_hong.png";
    }

    ListModel {
        id: rowModel
    }

    // The window swallows clicks; only the close mark acts.
    MouseArea {
        anchors.fill: parent
    }

    ShownPart {
        onFirstShow: roster.madeOnShow
        sourceComponent: Item {
            Image {
                anchors.fill: parent
                source: "../doviRerazImage/huamingce.png"
            }

            Text {
                objectName: "title"
                x: 24 * roster.heightRate
                y: 20 * roster.heightRate
                text: "花名册"
                color: "#333333"
                font.family: Cfg.font_family
                font.bold: true
                font.pixelSize: 18 * roster.heightRate
            }

            Text {
                objectName: "closeMark"
                anchors.right: parent.right
                anchors.rightMargin: 20 * roster.heightRate
                y: 14 * roster.heightRate
                text: "×"
                color: "#999999"
                font.pixelSize: 26 * roster.heightRate

                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6 * roster.heightRate
                    cursorShape: Qt.PointingHandCursor
                    onClicked: roster.visible = false
                }
            }

            Rectangle {
                id: teacherBar
                y: 70 * roster.heightRate
                width: parent.width
                height: 44 * roster.heightRate
                color: "#FFF3ED"

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 24 * roster.heightRate
                    spacing: 8 * roster.heightRate
                    Image {
                        width: 24 * roster.heightRate
                        height: width
                        source: "../doviRerazImage/xb_laoshu_xiao.png"
                    }
                    Text {
                        objectName: "teacherName"
                        anchors.verticalCenter: parent.verticalCenter
                        text: roster.teacherName
                        color: "#FF5500"
                        font.family: Cfg.font_family
                        font.pixelSize: 15 * roster.heightRate
                    }
                }
            }

            Row {
                id: header
                y: teacherBar.y + teacherBar.height + 10 * roster.heightRate
                height: 36 * roster.heightRate
                Repeater {
                    model: ["学生姓名", "上下台", "授权", "麦克风", "摄像头", "奖励"]
                    Text {
                        width: index === 0 ? roster.nameWidth : roster.columnWidth
                        height: header.height
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: modelData
                        color: "#666666"
                        font.family: Cfg.font_family
                        font.pixelSize: 14 * roster.heightRate
                    }
                }
            }

            Column {
                objectName: "emptyNote"
                visible: rowModel.count === 0
                anchors.horizontalCenter: parent.horizontalCenter
                y: header.y + header.height + 10 * roster.heightRate
                spacing: 8 * roster.heightRate
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 80 * roster.heightRate
                    height: width
                    source: "../doviRerazImage/xb_laoshu_da.png"
                }
                Text {
                    text: "暂时还没有学生进入教室哦～"
                    color: "#999999"
                    font.family: Cfg.font_family
                    font.pixelSize: 14 * roster.heightRate
                }
            }

            Column {
                y: header.y + header.height
                Repeater {
                    model: rowModel
                    delegate: Row {
                        id: row
                        objectName: "row_" + model.userId
                        height: 72 * roster.heightRate
                        readonly property string userId: model.userId
                        readonly property var icons: [roster.stageIcon(model), roster.authIcon(model), roster.micIcon(model),
                                                      roster.cameraIcon(model)]

                        Text {
                            width: roster.nameWidth
                            height: row.height
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            text: model.userName
                            color: "#333333"
                            font.family: Cfg.font_family
                            font.pixelSize: 14 * roster.heightRate
                        }
                        Repeater {
                            // A count, not the pictures: a changed state changes a picture, not the cells.
                            model: 4
                            Item {
                                width: roster.columnWidth
                                height: row.height
                                Image {
                                    objectName: "icon" + index
                                    anchors.centerIn: parent
                                    width: 24 * roster.heightRate
                                    height: width
                                    source: "../doviRerazImage/" + row.icons[index]
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    enabled: roster.operable && index !== 3
                                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                                    onClicked: roster.sigCellClicked(row.userId, index)
                                }
                            }
                        }
                        Item {
                            width: roster.columnWidth
                            height: row.height
                            Row {
                                anchors.centerIn: parent
                                spacing: 4 * roster.heightRate
                                Image {
                                    width: 22 * roster.heightRate
                                    height: width
                                    source: "../doviRerazImage/xb_hmc_jiangli.png"
                                }
                                Text {
                                    objectName: "reward"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: model.reward
                                    color: "#FFCC33"
                                    font.family: Cfg.font_family
                                    font.pixelSize: 14 * roster.heightRate
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                enabled: roster.operable
                                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                                onClicked: roster.sigCellClicked(row.userId, 4)
                            }
                        }
                    }
                }
            }
        }
    }
}
