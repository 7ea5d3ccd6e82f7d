import QtQuick 2.12

QtObject {
    signal sigUploadFileIamge(bool arrys)
    signal sigSendUrlHttp(string urls)
    // A path holding "refused" stands for an upload the server turns down.
    function uploadImage(paths) {
        probe.push("uploadImage " + paths);
        return paths.indexOf("refused") >= 0 ? "" : "http://u" + paths;
    }
    Component.onCompleted: probe.loadInfor = this
}
