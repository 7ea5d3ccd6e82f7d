import QtQuick 2.15

// The observer's single choice: the question text smaller and bold.
ChoiceQuestionView {
    choiceKind: "single"
    questionPixelSize: 16
    questionBold: true
}
