import QtQuick 2.7

// Stand-in for the emotion catalogue: groups of addresses set by the test.
Recorder {
    property var groups: []
    signal sigSenGroundNum(int nums)
    function getGifName(names) { record("getGifName", arguments); }
    function getGifUrlPath(nums) { return nums < groups.length ? groups[nums] : []; }
}
