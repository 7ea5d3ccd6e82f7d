import QtQuick 2.15
import "cloud" as Pieces

// The answer analysis the student opens with the teacher's permission.
Pieces.KnowledgesView {
}
