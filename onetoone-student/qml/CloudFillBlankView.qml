import QtQuick 2.15
import "cloud" as Pieces

// The classroom's fill-in view with its answer fields open to the student.
Pieces.CloudFillBlankView {
    isEnable: true
}
