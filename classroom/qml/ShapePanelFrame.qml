import QtQuick 2.7
import QtQuick.Controls 2.2

// What both shape-panel components share: the confirm and cancel buttons and
// the size slider around the panel item they hold.
Rectangle {
    id: frame

    property real widthRates: width / 1118
    property real heightRates: height / 698
    property real ratesRates: Math.min(widthRates, heightRates)
    // The EllipsePanel or PolygonPanel this frame drives.
    property Item panel: null
    readonly property alias slider: amplificationSlider

    signal sigOkItemPolygonPanelFrame(string contents)
    signal sigClearItemPolygonPanelFrame()

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    color: "transparent"

    Connections {
        target: frame.panel
        function onSigAmplificationFactor(factors) {
            amplificationSlider.value += factors === 1 ? 0.002 : -0.002;
        }
    }

    Image {
        id: okButton
        z: 2
        width: 30
        height: 30
        x: frame.width / 2 + 15
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 15 * frame.heightRates
        source: okArea.pressed ? "qrc:/images/cr_btn_ok_clicked.png" : "qrc:/images/cr_btn_ok.png"
        MouseArea {
            id: okArea
            anchors.fill: parent
            onReleased: frame.sigOkItemPolygonPanelFrame(frame.panel ? frame.panel.doneBtnClicked : "")
        }
    }

    Image {
        id: cancelButton
        z: 2
        width: 30
        height: 30
        x: frame.width / 2 - 45
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 15 * frame.heightRates
        source: cancelArea.pressed ? "qrc:/images/cr_btn_close_clicked.png" : "qrc:/images/cr_btn_close.png"
        MouseArea {
            id: cancelArea
            anchors.fill: parent
            onReleased: frame.sigClearItemPolygonPanelFrame()
        }
    }

    Slider {
        id: amplificationSlider
        z: 2
        orientation: Qt.Vertical
        width: 8 * frame.widthRates
        height: 160 * frame.heightRates
        anchors.right: parent.right
        anchors.rightMargin: 42 * frame.widthRates
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 15 * frame.heightRates
        from: 0.001
        to: 0.21
        stepSize: 0.002
        value: 0.001
        padding: 0

        background: Rectangle {
            x: (amplificationSlider.width - width) / 2
            width: amplificationSlider.width
            height: amplificationSlider.height
            radius: width / 2
            color: "#e3e6e9"
        }
        handle: Rectangle {
            x: (amplificationSlider.width - width) / 2
            y: amplificationSlider.visualPosition * (amplificationSlider.height - height)
            width: amplificationSlider.width * 2
            height: width
            radius: width / 2
            color: "#ff5000"
        }

        // The slider position as the panel's whole-number factor (1 to 210);
        // the small bias keeps 0.011 × 1000 from reading as 10.
        onValueChanged: {
            if (frame.panel)
                frame.panel.setAmplificationFactor(Math.floor(value * 1000 + 1e-6));
        }
        Component.onCompleted: value = 0.001
    }

    Text {
        z: 2
        text: "+"
        color: "#96999c"
        font.family: "Microsoft YaHei"
        font.pixelSize: Math.max(1, 10 * frame.ratesRates)
        anchors.horizontalCenter: amplificationSlider.horizontalCenter
        anchors.bottom: amplificationSlider.top
    }

    Text {
        z: 2
        text: "-"
        color: "#96999c"
        font.family: "Microsoft YaHei"
        font.pixelSize: Math.max(1, 10 * frame.ratesRates)
        anchors.horizontalCenter: amplificationSlider.horizontalCenter
        anchors.top: amplificationSlider.bottom
    }
}
