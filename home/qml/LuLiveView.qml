import QtQuick 2.15

// The live-lesson page opens in the system browser when it is created.
Item {
    Component.onCompleted: Qt.openUrlExternally(URL_LiveLesson)
}
