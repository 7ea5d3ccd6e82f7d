import QtQuick 2.7

// The account entered the classroom elsewhere (or the lesson cannot go on);
// the button ends the classroom.
PopupCard {
    id: tip

    property string showText: "当前账号在其他设备进入教室，您已被迫退出"

    signal sigCloseAllWidget()

    function resetShowText(newText) {
        showText = newText;
    }

    designWidth: 240
    designHeight: 152
    text: showText
    textTop: 34
    textSize: 15
    textColor: "#222222"

    ShownPart {
        onFirstShow: tip.madeOnShow
        sourceComponent: Item {
            PopupButton {
                objectName: "okButton"
                x: 20 * tip.widthRates
                y: 100 * tip.heightRates
                width: 200 * tip.widthRates
                height: 32 * tip.heightRates
                rate: tip.ratesRates
                text: "知道了"
                onClicked: tip.sigCloseAllWidget()
            }
        }
    }
}
