import QtQuick 2.15

// The observer's true-or-false question: the question text smaller and bold.
ChoiceQuestionView {
    choiceKind: "judgment"
    questionPixelSize: 16
    questionBold: true
}
