import QtQuick 2.7

// The roster model as far as the popup layer asks it.
QtObject {
    signal sigListAllUserId(var list)

    function getCurrentUserType() { return rosterState.userType; }
    function getUserName(userId) { return userId === "0" ? rosterState.userName : ""; }
    function getListAllUserId() { sigListAllUserId(rosterState.userIds); }
    function getUserUid(userId) { return rosterState.uids[userId] || 0; }
    function justUserOnline(userId) { return rosterState.online[userId] || "0"; }
}
