import QtQuick 2.15

CloudTextQuestionView {
    shortAnswer: false
}
