import QtQuick 2.15
import LuHomeworkWrittingBoard 1.0

// Loaded apart from the answer panel, so the panel still works where the
// writing board type is not registered.
LuHomeworkWrittingBoard {
}
