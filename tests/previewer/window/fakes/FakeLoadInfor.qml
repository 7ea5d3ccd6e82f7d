import QtQuick 2.12

QtObject {
    signal sigUploadFileIamge(bool arrys)
    signal sigSendUrlHttp(string urls)
    Component.onCompleted: probe.loadInfor = this
}
