import QtQuick 2.12

QtObject {
    function closeAlllWidget() { probe.push("closeAlllWidget"); }
    function closeAudio(status) { probe.push("closeAudio " + status); }
    function closeVideo(status) { probe.push("closeVideo " + status); }
    function initVideoChancel() { probe.push("initVideoChancel"); }
}
