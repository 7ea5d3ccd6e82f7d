import QtQuick 2.7

// Entry refused by the server's verification; the button ends the classroom.
PopupCard {
    id: tip

    signal sigCloseAllWidget()

    designWidth: 240
    designHeight: 172

    text: "验证错误，请重新登录"
    textTop: 88
    textSize: 15
    textColor: "#222222"

    ShownPart {
        onFirstShow: tip.madeOnShow
        sourceComponent: Item {
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 18 * tip.heightRates
                width: 56 * tip.ratesRates
                height: width
                source: "../images/yanzhengcuowu@3x.png"
                fillMode: Image.PreserveAspectFit
            }

            PopupButton {
                objectName: "okButton"
                x: 20 * tip.widthRates
                y: 124 * tip.heightRates
                width: 200 * tip.widthRates
                height: 32 * tip.heightRates
                rate: tip.ratesRates
                text: "确定"
                onClicked: tip.sigCloseAllWidget()
            }
        }
    }
}
