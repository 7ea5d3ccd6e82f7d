import QtQuick 2.7
import QtTest 1.1
import "fakes"

// The tool bars as the classroom window drives them.
Item {
    id: root
    width: 800
    height: 600

    property real heightRate: 1.0

    Recorder {
        id: curriculumData
        property string userType: "A"
        function getCurrentUserType() { return userType; }
    }

    TestCase {
        name: "Toolbars"
        when: windowShown

        property var events: []

        function make(file, properties) {
            var component = Qt.createComponent("qrc:/board/" + file);
            verify(component.status === Component.Ready, component.errorString());
            var item = createTemporaryObject(component, root, properties || {});
            verify(item !== null);
            return item;
        }

        function listen(item, names) {
            events = [];
            names.forEach(function (name) {
                item[name].connect(function (value) {
                    var list = events.slice();
                    list.push(value === undefined ? name : name + ":" + value);
                    events = list;
                });
            });
        }

        function test_pageBar_data() {
            return [
                {tag: "next on the last page", allowed: true, current: 5, total: 5, call: "setNextPage",
                 events: ["sigJumpPage:5", "atLastPage"]},
                {tag: "next in the middle", allowed: true, current: 2, total: 5, call: "setNextPage",
                 events: ["sigJumpPage:2"]},
                {tag: "next beyond the total", allowed: true, current: 7, total: 5, call: "setNextPage",
                 events: ["sigJumpPage:5"]},
                {tag: "previous on page 1", allowed: true, current: 1, total: 5, call: "setPrePage",
                 events: ["sigJumpPage:0", "atFirstPage"]},
                {tag: "previous on page 3", allowed: true, current: 3, total: 5, call: "setPrePage",
                 events: ["sigJumpPage:1"]},
                {tag: "next without the right", allowed: false, current: 2, total: 5, call: "setNextPage",
                 events: ["applyPage"]},
                {tag: "previous without the right", allowed: false, current: 2, total: 5, call: "setPrePage",
                 events: ["applyPage"]},
                {tag: "jump without the right", allowed: false, current: 2, total: 5, call: "jump",
                 events: ["applyPage"]},
            ];
        }

        function test_pageBar(data) {
            var bar = make("BottomToolbars.qml", {"whetherAllowedClick": data.allowed,
                                                  "currentPage": data.current, "totalPage": data.total});
            listen(bar, ["sigJumpPage", "applyPage", "atLastPage", "atFirstPage"]);
            bar[data.call]();
            compare(events, data.events);
        }

        function test_pageBarKeysDoNotRemind() {
            var bar = make("BottomToolbars.qml", {"currentPage": 5, "totalPage": 5});
            listen(bar, ["sigJumpPage", "atLastPage"]);
            bar.forceActiveFocus();
            keyClick(Qt.Key_Down);
            compare(events, ["sigJumpPage:5"]);
        }

        function test_pageInput() {
            var bar = make("BottomToolbars.qml", {"currentPage": 1, "totalPage": 5});
            listen(bar, ["sigJumpPage"]);
            bar.pageInput.forceActiveFocus();
            keyClick(Qt.Key_3);
            keyClick(Qt.Key_Return);
            compare(bar.currentPage, 3);
            compare(events, ["sigJumpPage:2"]);
            verify(!bar.pageInput.readOnly);
            bar.whetherAllowedClick = false;
            verify(bar.pageInput.readOnly);
        }

        function test_penSlider_data() {
            return [
                {tag: "0.5 gives 0.005", value: 0.5, width: 0.005},
                {tag: "1.0 gives 0.01", value: 1.0, width: 0.01},
                {tag: "0.18 keeps the thinnest pen", value: 0.18, width: 0.000977},
                {tag: "0.19 gives 0.0019", value: 0.19, width: 0.0019},
            ];
        }

        function test_penSlider(data) {
            var brush = make("BrushWidget.qml");
            compare(brush.brushWidth, 0.000977);
            brush.widthSlider.value = data.value;
            compare(brush.brushWidth, data.width);
        }

        function test_penWidthSentOnRelease() {
            var brush = make("BrushWidget.qml");
            brush.forceActiveFocus();
            verify(brush.visible);
            var spy = createTemporaryObject(spyComponent, root, {"target": brush, "signalName": "sendPenWidth"});
            var s = brush.widthSlider;
            mousePress(s, s.width - 2, s.height / 2);
            compare(spy.count, 0);
            mouseRelease(s, s.width - 2, s.height / 2);
            verify(brush.visible);
            compare(spy.count, 1);
            compare(spy.signalArguments[0][0], brush.brushWidth);
            verify(brush.brushWidth > 0.009);
        }

        function test_penColourSwatch() {
            var brush = make("BrushWidget.qml");
            brush.forceActiveFocus();
            var spy = createTemporaryObject(spyComponent, root, {"target": brush, "signalName": "sendPenColor"});
            var swatch = findChild(brush, "swatch3");
            mouseClick(swatch);
            compare(brush.penColor, 3);
            compare(spy.signalArguments[0][0], 3);
            compare(String(swatch.source), "qrc:/images/blue_sed.png");
            compare(String(findChild(brush, "swatch0").source), "qrc:/images/black.png");
            compare(String(brush.previewColor), "#00aeff");
        }

        function test_eraserSlider_data() {
            return [
                {tag: "start value 0.5 gives 0.025", value: 0.5, size: 0.025},
                {tag: "1.0 gives 0.05", value: 1.0, size: 0.05},
                {tag: "0.18 gives the smallest", value: 0.18, size: 0.02},
                {tag: "0.19 gives 0.0095", value: 0.19, size: 0.0095},
            ];
        }

        function test_eraserSlider(data) {
            var eraser = make("EraserWidget.qml");
            compare(eraser.eraserSize, 0.025);
            eraser.sizeSlider.value = data.value;
            compare(eraser.eraserSize, data.size);
        }

        function test_eraserButtons() {
            var eraser = make("EraserWidget.qml");
            eraser.forceActiveFocus();
            verify(eraser.visible);
            listen(eraser, ["sigClearsCreeon", "sigSendEraserInfor"]);
            mouseClick(findChild(eraser, "eraserButton_undo"));
            compare(events, ["sigClearsCreeon:2"]);
            verify(eraser.visible);
            mouseClick(findChild(eraser, "eraserButton_clear"));
            compare(events, ["sigClearsCreeon:2", "sigClearsCreeon:1"]);
            verify(!eraser.visible);
        }

        function test_toolColumnRights_data() {
            return [
                {tag: "pen", button: "penButton", key: 1, none: "qrc:/images/cr_btn_pen_none.png"},
                {tag: "eraser", button: "eraserButton", key: 2, none: "qrc:/images/cr_btn_clear_none.png"},
                {tag: "emotions", button: "emojiButton", key: 3, none: "qrc:/images/cr_btn_emoji_none.png"},
                {tag: "picture", button: "pictureButton", key: 4, none: "qrc:/images/cr_btn_pic_none.png"},
                {tag: "shapes", button: "shapeButton", key: 5, none: "qrc:/images/cr_btn_shape_none.png"},
            ];
        }

        function test_toolColumnRights(data) {
            var column = make("ToobarWidget.qml");
            listen(column, ["sigSendFunctionKey", "noSelectPower"]);
            var button = column[data.button];
            mouseClick(button);
            compare(events, ["sigSendFunctionKey:" + data.key]);

            column.teacherEmpowerment = false;
            compare(String(button.source), data.none);
            mouseClick(button);
            compare(events, ["sigSendFunctionKey:" + data.key, "noSelectPower"]);
        }

        function test_emotionButtonFiresOnPress() {
            var column = make("ToobarWidget.qml");
            listen(column, ["sigSendFunctionKey"]);
            mousePress(column.emojiButton);
            compare(events, ["sigSendFunctionKey:3"]);
            mouseRelease(column.emojiButton);
            compare(events, ["sigSendFunctionKey:3"]);
        }

        function test_toolColumnPictures() {
            var column = make("ToobarWidget.qml");
            column.handlBrushImageColor(3);
            compare(column.brushColor, 3);
            compare(String(column.penButton.source), "qrc:/images/cr_btn_pen_blue.png");
            column.handlEraserImageColor(1);
            compare(column.brushColor, -1);
            compare(String(column.penButton.source), "qrc:/images/cr_btn_pen.png");
            compare(String(column.eraserButton.source), "qrc:/images/cr_btn_clearsmall_selected.png");
            // Choosing the pen again resets the eraser picture.
            mouseClick(column.penButton);
            compare(column.eraserColor, -1);
            compare(String(column.eraserButton.source), "qrc:/images/cr_btn_clear.png");
            column.teacherEmpowerment = false;
            column.handlBrushImageColor(5);
            compare(column.brushColor, -1);
        }

        function test_shapeButtons() {
            var shapes = make("GraphicWidget.qml");
            shapes.forceActiveFocus();
            listen(shapes, ["sigPolygon"]);
            [4, 3, 1, 2].forEach(function (n) { mouseClick(findChild(shapes, "shape" + n)); });
            compare(events, ["sigPolygon:4", "sigPolygon:3", "sigPolygon:1", "sigPolygon:2"]);
        }

        function test_pictureRows() {
            var pictures = make("PictureWidget.qml");
            pictures.forceActiveFocus();
            listen(pictures, ["sigUpLoadPicture", "sigScreenShotPicture"]);
            mouseClick(findChild(pictures, "pictureRow_picture"));
            mouseClick(findChild(pictures, "pictureRow_screenshot"));
            compare(events, ["sigUpLoadPicture", "sigScreenShotPicture"]);
        }

        function test_emotionCatalogue() {
            var panel = make("InterfaceWidget.qml");
            compare(panel.catalogue.last("getGifName"), ["currentVersion=1"]);
            panel.catalogue.sigSenGroundNum(0);
            compare(panel.pages.count, 0);
            compare(panel.icons.count, 0);

            panel.catalogue.groups = [["qrc:/emotion-test/1/a", "qrc:/emotion-test/1/b"], ["qrc:/emotion-test/2/c"]];
            panel.catalogue.sigSenGroundNum(2);
            compare(panel.pages.count, 2);
            compare(panel.icons.count, 2);
            compare(panel.icons.get(1).icon, "qrc:/emotion-test/2/c.png");
            compare(panel.modelArrys[0].count, 2);
            compare(panel.modelArrys[0].get(1).url, "qrc:/emotion-test/1/b");

            panel.forceActiveFocus();
            var spy = createTemporaryObject(spyComponent, root, {"target": panel, "signalName": "sigSendHttpsUrl"});
            tryVerify(function () { return findChild(panel, "qrc:/emotion-test/1/b") !== null; });
            var cell = findChild(panel, "qrc:/emotion-test/1/b");
            mouseClick(cell);
            compare(spy.signalArguments[0][0], "qrc:/emotion-test/1/b");
        }

        Component {
            id: spyComponent
            SignalSpy {}
        }
    }
}
