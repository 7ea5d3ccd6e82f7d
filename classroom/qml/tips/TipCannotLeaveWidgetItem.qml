import QtQuick 2.7

// The teacher refused the leave request.
PopupPictureTip {
    source: "../images/nononotwo.png"
    text: "暂时不能离开，请认真听讲"
}
