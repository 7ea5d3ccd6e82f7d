import QtQuick 2.7

// The lesson (re)starts.
PopupPictureTip {
    source: "../images/teachercomebacktwo.png"
    text: "老师回来啦，现在继续上课"
}
