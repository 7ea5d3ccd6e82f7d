import QtQuick 2.12

QtObject {
    signal sigJoinroom(int uid, string userId, int status)
    signal createRoomFail()
    signal sigAudioVolumeIndication(int uid, int totalVolume)
    function closeAlllWidget() { probe.push("closeAlllWidget"); }
    function closeAudio(status) { probe.push("closeAudio " + status); }
    function closeVideo(status) { probe.push("closeVideo " + status); }
    function initVideoChancel() { probe.push("initVideoChancel"); }
    function changeChanncel() { probe.push("changeChanncel"); }
    function setStayInclassroom() { probe.push("setStayInclassroom"); }
    Component.onCompleted: probe.addChannel(this)
}
