import QtQuick 2.7

// Somebody (the teacher) left: the student may leave too or stay and review.
PopupCard {
    id: tip

    property string stuNameContent: "老师"

    signal leaveTheclassroom()
    signal stayInclassroom()

    designWidth: 240
    designHeight: 154
    title: stuNameContent + "退出教室"
    text: "您可以留在教室回顾或预习一下本课程内容"

    ShownPart {
        onFirstShow: tip.madeOnShow
        sourceComponent: Item {
            PopupButton {
                objectName: "leaveButton"
                x: 20 * tip.widthRates
                y: 104 * tip.heightRates
                width: 95 * tip.widthRates
                height: 32 * tip.heightRates
                rate: tip.ratesRates
                primary: false
                text: "退出"
                onClicked: tip.leaveTheclassroom()
            }

            PopupButton {
                objectName: "stayButton"
                x: 125 * tip.widthRates
                y: 104 * tip.heightRates
                width: 95 * tip.widthRates
                height: 32 * tip.heightRates
                rate: tip.ratesRates
                text: "留在教室"
                onClicked: tip.stayInclassroom()
            }
        }
    }
}
