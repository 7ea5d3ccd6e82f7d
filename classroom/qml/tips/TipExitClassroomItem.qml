import QtQuick 2.7

// A B student's leave button: confirm before the classroom closes.
PopupCard {
    id: tip

    signal refuseTheCmd()
    signal agreeTheCmd()

    designWidth: 240
    designHeight: 137
    title: "退出教室"
    text: "课程尚未结束，确定退出？"

    ShownPart {
        onFirstShow: tip.madeOnShow
        sourceComponent: Item {
            PopupButton {
                objectName: "cancelButton"
                x: 20 * tip.widthRates
                y: 88 * tip.heightRates
                width: 95 * tip.widthRates
                height: 32 * tip.heightRates
                rate: tip.ratesRates
                primary: false
                text: "取消"
                onClicked: tip.refuseTheCmd()
            }

            PopupButton {
                objectName: "okButton"
                x: 125 * tip.widthRates
                y: 88 * tip.heightRates
                width: 95 * tip.widthRates
                height: 32 * tip.heightRates
                rate: tip.ratesRates
                text: "确定"
                onClicked: tip.agreeTheCmd()
            }
        }
    }
}
