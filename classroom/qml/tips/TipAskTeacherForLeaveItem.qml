import QtQuick 2.7

// The leave request is on its way to the teacher.
PopupPictureTip {
    id: tip

    signal hideItem()

    source: "../images/window_sh_linshituichu@1x.png"
    text: "正在向老师请假离开..."
    closable: true
    onCloseClicked: hideItem()
}
