import QtQuick 2.15

// Stands in for Ludevicetesting: records its calls, answers device lists
// from what the test sets, and lets the test raise its signals.
QtObject {
    property var calls: []
    property var lists: ({ 1: ["Cam"], 2: ["扬声器"], 3: ["麦克风"] })
    // The devices chosen before, by type.
    property var chosen: ({})

    signal netQuailty(int quality)
    signal imageChange(string fileName)
    signal carmerReady()
    signal noCarmerDevices()
    signal speakerVolume(int volume, int speakerId)

    function record(text) {
        var c = calls.slice();
        c.push(text);
        calls = c;
    }
    function has(text) { return calls.indexOf(text) >= 0; }
    function startOrStopAudioTest(on) { record("audio " + on); }
    function startOrStopNetTest(on) { record("net " + on); }
    function startOrStopVideoTest(on) { record("video " + on); }
    function releaseDevice() { record("release"); }
    function getUserDeviceList(type) { return lists[type] || []; }
    function getChosenDevice(type) { return chosen[type] || ""; }
    function setCarmerDevice(name) { record("camera " + name); }
    function setPlayerDevice(name) { record("player " + name); }
    function setRecorderDevice(name) { record("recorder " + name); }
}
