import QtQuick 2.12

QtObject {
    signal sigAudioVolumeIndication(int uid, int totalVolume)
    signal sigAisleFinished()
    signal sigCreateClassroom()
    signal createRoomFail()
    function initVideoChancel() { probe.push("initVideoChancel"); }
    function changeChanncel() { probe.push("changeChanncel"); }
    function closeAlllWidget() { probe.push("closeAlllWidget"); }
    function closeAudio(status) { probe.push("closeAudio " + status); }
    function closeVideo(status) { probe.push("closeVideo " + status); }
    function setStayInclassroom() { probe.push("setStayInclassroom"); }
    function exitWayB() { probe.push("exitWayB"); }
    Component.onCompleted: probe.channel = this
}
