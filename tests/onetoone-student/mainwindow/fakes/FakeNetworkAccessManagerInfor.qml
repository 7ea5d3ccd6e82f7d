import QtQuick 2.12

// The expression catalogue: no groups.
QtObject {
    signal sigSenGroundNum(int nums)
    function getGifName(query) { }
    function getGifUrlPath(group) { return []; }
}
