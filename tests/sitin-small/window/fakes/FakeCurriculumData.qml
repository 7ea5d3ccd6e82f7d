import QtQuick 2.12

QtObject {
    function getCurrentUserType() { return probe.userType; }
    function getCurrentUserId() { return "3001"; }
    function justTeacherOnline() { return probe.teacherOnline; }
}
