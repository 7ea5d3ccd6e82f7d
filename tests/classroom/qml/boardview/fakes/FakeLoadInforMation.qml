import QtQuick 2.7

Recorder {
    signal sigUploadFileIamge(bool arrys)
    signal sigSendUrlHttp(string urls)
    signal sigLoadingMedia()
    function uploadFileIamge(paths) { record("uploadFileIamge", arguments); }
}
