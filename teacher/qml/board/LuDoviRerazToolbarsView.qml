import QtQuick 2.12
import "qrc:/classroom/qml/tools" as Tools

// The teacher's tool column on the classroom's: 0 mouse, 1 pen, 4 eraser,
// 5 laser pointer stay marked; 6 cloud disk, 7 tool box, 8 roster,
// 10 problem report and 9 (folds the column) act once. Every key is the teacher's.
Tools.LuDoviRerazToolbarsView {
    id: toolbars

    readonly property int selectedKey: updateIndex

    updateIndex: 0
    buttons: [
        { key: 0, name: "pointer", tip: "点击", rights: 2 },
        { key: 1, name: "brush", tip: "画笔", rights: 2 },
        { key: 4, name: "eraser", tip: "橡皮", rights: 2 },
        { key: 5, name: "stick", tip: "教鞭", rights: 2 },
        { key: 6, name: "cloud", tip: "云盘", rights: 2, marks: false },
        { key: 7, name: "toolbox", tip: "工具箱", rights: 2, marks: false },
        { key: 8, name: "roster", tip: "花名册", rights: 2, marks: false },
        { key: 10, name: "feedback", tip: "问题反馈", rights: 2, marks: false },
        { key: 9, name: "fold", tip: "收起", rights: 2, marks: false }
    ]

    // The button of a key, as a click on it.
    function pressKey(key) {
        for (var i = 0; i < buttons.length; ++i) {
            if (buttons[i].key === key)
                return press(i);
        }
        return false;
    }

    function setSelectPointer() {
        updateIndex = 0;
        sigSendFunctionKey(0);
    }
}
