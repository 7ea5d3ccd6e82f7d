import QtQuick 2.12
import QtQuick.Window 2.12

// The sit-in classroom's window; its views follow.
Window {
    id: mainWindow
    visible: true
    width: fullWidths
    height: fullHeights
    color: "#f0f0f0"
    title: "旁听教室"
}
