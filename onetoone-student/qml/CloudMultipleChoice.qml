import QtQuick 2.15
import "cloud" as Pieces

// The classroom's question view with its answer fields open to the student.
Pieces.CloudMultipleChoice {
    enabled: true
}
