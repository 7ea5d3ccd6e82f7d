import QtQuick 2.15

// Records what the views tell the teacher through the board item.
QtObject {
    property var calls: []

    function record(name, args) {
        var list = calls.slice();
        list.push({ "name": name, "args": args });
        calls = list;
    }
    function callsNamed(name) {
        return calls.filter(function(c) { return c.name === name; });
    }
    function sendStudentAnswerToTeacher(questionInfo) { record("sendStudentAnswerToTeacher", [questionInfo]); }
    function sendOpenAnswerParse(planId, columnId, questionId, childQuestionId, isOpen) {
        record("sendOpenAnswerParse", [planId, columnId, questionId, childQuestionId, isOpen]);
    }
    function sendOpenCorrect(planId, columnId, questionId, childQuestionId, isOpen) {
        record("sendOpenCorrect", [planId, columnId, questionId, childQuestionId, isOpen]);
    }
    function selectedMenuCommand(pageIndex, planId, cloumnId) {
        record("selectedMenuCommand", [pageIndex, planId, cloumnId]);
    }
}
