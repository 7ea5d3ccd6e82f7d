import QtQuick 2.7
import QtQuick.Window 2.2
import "../Configuration.js" as Cfg

// The line figures of the last measurement: delay, loss, grade, CPU load.
Item {
    id: network

    property real heightRate: Screen.width * 0.8 / 966.0 / 1.5337
    property string currentDelay: "0"
    property string currentLossRate: "0"
    property string currentCpuRate: "30"
    property int currentNetType: 2
    // The grade as shown; an unknown grade reads "良" in the last colour.
    property string gradeText: "良"
    property color gradeColor: "#EECA00"

    width: 600 * heightRate
    height: 40 * heightRate

    function updateNetValue(netType, delay, lossRate, cpuRate) {
        currentNetType = parseInt(netType);
        currentDelay = String(delay);
        currentLossRate = String(lossRate);
        currentCpuRate = String(cpuRate);
        if (currentNetType === 3) {
            gradeText = "优";
            gradeColor = "#55AE24";
        } else if (currentNetType === 2) {
            gradeText = "良";
            gradeColor = "#EECA00";
        } else if (currentNetType === 1) {
            gradeText = "差";
            gradeColor = "#FF0000";
        } else {
            gradeText = "良";
        }
    }

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 30 * network.heightRate
        Text {
            objectName: "delayText"
            text: "网络延迟：" + network.currentDelay + "ms"
            color: "#333333"; font.family: Cfg.font_family; font.pixelSize: 18 * network.heightRate
        }
        Text {
            objectName: "lossText"
            text: "丢包率：" + network.currentLossRate + "%"
            color: "#333333"; font.family: Cfg.font_family; font.pixelSize: 18 * network.heightRate
        }
        Row {
            Text {
                text: "网络状态："
                color: "#333333"; font.family: Cfg.font_family; font.pixelSize: 18 * network.heightRate
            }
            Text {
                objectName: "gradeText"
                text: network.gradeText
                color: network.gradeColor; font.family: Cfg.font_family; font.pixelSize: 18 * network.heightRate
            }
        }
        Text {
            objectName: "cpuText"
            text: "系统CPU：" + network.currentCpuRate + "%"
            color: "#333333"; font.family: Cfg.font_family; font.pixelSize: 18 * network.heightRate
        }
    }
}
