import QtQuick 2.5
import QtTest 1.1

// The image courseware view: sizes, the scroll bar signal and the failure
// report, with pictures the test main writes (board 800 x 500).
Item {
    id: root
    width: 800
    height: 500

    property var view: null

    SignalSpy { id: readySpy; signalName: "sigImageLoadReady" }
    SignalSpy { id: scrollSpy; signalName: "sigChangeScoreBarVisible" }
    SignalSpy { id: failSpy; signalName: "sigUploadLoadingImgFailLog" }

    TestCase {
        name: "ImageView"
        when: windowShown

        function init() {
            var component = Qt.createComponent(coursewareDir + "ImageView.qml");
            compare(component.status, Component.Ready, component.errorString());
            root.view = component.createObject(root, { width: 800, height: 500 });
            readySpy.target = root.view;
            scrollSpy.target = root.view;
            failSpy.target = root.view;
            readySpy.clear();
            scrollSpy.clear();
            failSpy.clear();
        }

        function cleanup() {
            root.view.destroy();
            root.view = null;
        }

        function test_boardSize() {
            compare(root.view.trailBoardBackgroundWidth, 800);
            compare(root.view.trailBoardBackgroundHeight, 500);
        }

        function test_pictureSize_data() {
            return [
                { tag: "taller than the board: board wide, own height, scroll bar",
                  file: "tall.png", width: 800, height: 2000, scroll: true },
                { tag: "lower than the board: own size, no scroll bar",
                  file: "small.png", width: 300, height: 200, scroll: false }
            ];
        }

        function test_pictureSize(data) {
            root.view.setBeShowImgUrl(pictureFolder + "/" + data.file, 10, 10);
            readySpy.wait(5000);
            compare(root.view.image.width, data.width);
            compare(root.view.image.height, data.height);
            compare(scrollSpy.signalArguments[scrollSpy.count - 1][0], data.scroll);
            compare(root.view.isLoading, false);
        }

        function test_clearedSource() {
            root.view.setBeShowImgUrl(pictureFolder + "/tall.png", 10, 10);
            readySpy.wait(5000);
            scrollSpy.clear();
            root.view.removeImgViewUrl();
            tryCompare(scrollSpy, "count", 1);
            compare(scrollSpy.signalArguments[0][0], false);
            compare(root.view.image.width, 800);
            compare(root.view.image.height, 500);
        }

        function test_failureReport_data() {
            return [
                { tag: "png address", file: "missing.png", error: "Image Path Cannot Open" },
                { tag: "jpg address", file: "missing.jpg", error: "Image Path Cannot Open" },
                { tag: "other address", file: "missing.gif", error: "Image Loading Error" }
            ];
        }

        function test_failureReport(data) {
            var address = pictureFolder + "/" + data.file;
            root.view.setBeShowImgUrl(address, 10, 10);
            failSpy.wait(5000);
            var report = JSON.parse(failSpy.signalArguments[0][0]);
            compare(report.domain, "system");
            compare(report.command, "statistics");
            compare(report.content.type, "exception");
            compare(report.content.coursewareException.url, address);
            compare(report.content.coursewareException.error, data.error);
            compare(report.content.coursewareException.status, String(Image.Error));
            compare(readySpy.count, 0);
        }

        function test_addressCannotReshapeReport() {
            var address = pictureFolder + "/x\",\"error\":\"none.png";
            root.view.setBeShowImgUrl(address, 10, 10);
            failSpy.wait(5000);
            var report = JSON.parse(failSpy.signalArguments[0][0]);
            compare(report.content.coursewareException.error, "Image Path Cannot Open");
        }
    }
}
