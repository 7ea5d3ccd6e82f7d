import QtQuick 2.15

ChoiceQuestionView {
    choiceKind: "judgment"
}
