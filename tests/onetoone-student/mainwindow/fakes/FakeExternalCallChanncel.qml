import QtQuick 2.12

QtObject {
    signal createRoomSucess()
    signal createRoomFail()
    signal sigRequestVideoSpan()
    function closeAlllWidget() { probe.push("closeAlllWidget"); }
    function initVideoChancel() { probe.push("initVideoChancel"); }
    function changeChanncel() { probe.push("changeChanncel"); }
    function closeAudio(status) { }
    function closeVideo(status) { }
    function setStayInclassroom() { probe.push("setStayInclassroom"); }
    function enterChannelV2(span) { }
}
