import QtQuick 2.15
import "cloud" as Pieces

// The student's answer panel: the classroom's panel, shown when the teacher
// sends a question; the student answers in it.
Pieces.AddAnswerView {
}
