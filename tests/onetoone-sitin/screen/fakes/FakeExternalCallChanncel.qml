import QtQuick 2.12

// The channel facade: what it was asked goes to probe.
QtObject {
    signal createRoomFail()
    signal sigRequestVideoSpan()
    signal sigAudioName(string audioName)
    function initVideoChancel() { probe.push("initVideoChancel"); }
    function changeChanncel() { probe.push("changeChanncel"); }
    function closeAlllWidget() { probe.push("closeAlllWidget"); }
    function closeAudio(s) { probe.push("closeAudio " + s); }
    function closeVideo(s) { probe.push("closeVideo " + s); }
    function setStayInclassroom() { probe.push("setStayInclassroom"); }
    function enterChannelV2(span) { probe.push("enterChannelV2 " + span); }
}
