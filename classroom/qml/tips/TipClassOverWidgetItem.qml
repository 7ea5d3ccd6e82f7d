import QtQuick 2.7

// The teacher granted the leave; the classroom closes when this goes away.
PopupPictureTip {
    source: "../images/classovertwo.png"
    text: "正在离开教室，稍后可以回来继续上课哦！"
}
