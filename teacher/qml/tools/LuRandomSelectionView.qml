import QtQuick 2.12
import "qrc:/classroom/qml/tools" as Tools

// The random pick of an online student on the classroom's pick card,
// operated: the start picks and raises startRandom (the window sends
// "roll"), then the names flicker to the picked one; hiding it closes it.
Tools.LuRandomSelectionView {
    id: randomView

    readonly property bool running: animating

    currentUserCanOperation: true
    closeOnHide: true

    // The roster array: its online students are the names to pick from.
    function resetRandomModel(roster) {
        studentList = roster || [];
        var online = [];
        for (var i = 0; i < studentList.length; ++i) {
            if (String(studentList[i].userOnline) === "1")
                online.push(studentList[i].userName);
        }
        stuUserNameBufferList = online;
        if (!animating)
            shownName = online.length > 0 ? online[0] : "学生不在线~~";
    }

    onStartRandom: randomByGiveData(studentList, userId)
}
