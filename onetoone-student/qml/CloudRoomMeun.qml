import QtQuick 2.15
import "cloud" as Pieces

// The student's column menu: the classroom's lesson-plan menu (clicks
// ignored while answering, "noselectpower" without the teacher's
// permission); made, it asks whether the lesson plans came, so a failed
// fetch is reported to the window.
Pieces.CloudRoomMeun {
    Component.onCompleted: service.justGetCourseIsSuccess()
}
