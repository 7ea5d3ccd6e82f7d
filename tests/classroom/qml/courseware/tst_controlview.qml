import QtQuick 2.5
import QtTest 1.1

// Which view the courseware type shows, and that calls for a type reach only
// that view.
Item {
    id: root
    width: 800
    height: 500

    property var view: null

    SignalSpy { id: readySpy; signalName: "sigImageLoadReadys" }

    TestCase {
        name: "CourseWareControlView"
        when: windowShown

        function init() {
            var component = Qt.createComponent(coursewareDir + "CourseWareControlView.qml");
            compare(component.status, Component.Ready, component.errorString());
            root.view = component.createObject(root);
            readySpy.target = root.view;
            readySpy.clear();
        }

        function cleanup() {
            root.view.destroy();
            root.view = null;
        }

        function test_typeShowsItsView_data() {
            return [
                { tag: "nothing", type: 0, image: false, h5: false },
                { tag: "image courseware", type: 1, image: true, h5: false },
                { tag: "structured courseware: no view here", type: 2, image: false, h5: false },
                { tag: "H5 courseware", type: 3, image: false, h5: true }
            ];
        }

        function test_typeShowsItsView(data) {
            root.view.currentBeshowViewType = data.type;
            compare(root.view.imageView.visible, data.image);
            compare(root.view.imageView.enabled, data.image);
            compare(root.view.h5EngineView.visible, data.h5);
            compare(root.view.h5EngineView.enabled, data.h5);
        }

        function test_imageSource() {
            root.view.setCoursewareSource("", 1, pictureFolder + "/small.png", 300, 200, "tok");
            compare(root.view.currentBeshowViewType, 1);
            readySpy.wait(5000);
            // The web view is made when first needed; made now, it has no page.
            compare(root.view.h5EngineView.webView, null);
            root.view.h5EngineView.createView();
            compare(String(root.view.h5EngineView.webView.url), "");
            root.view.clearCoursewareSource(1);
            compare(String(root.view.imageView.image.source), "");
        }

        function test_h5WithoutAddressLoadsNothing() {
            root.view.setCoursewareSource("", 3, "", 800, 500, "tok");
            compare(root.view.currentBeshowViewType, 3);
            root.view.h5EngineView.createView();
            compare(String(root.view.h5EngineView.webView.url), "");
            compare(String(root.view.imageView.image.source), "");
        }

        function test_drawingRightSwitchesH5Input() {
            root.view.currentBeshowViewType = 3;
            root.view.updateH5EngineView(false);
            compare(root.view.h5EngineView.enabled, false);
            root.view.updateH5EngineView(true);
            compare(root.view.h5EngineView.enabled, true);
        }

        function test_imageOperationChangesNothing() {
            root.view.setCoursewareSource("", 1, pictureFolder + "/small.png", 300, 200, "tok");
            root.view.coursewareOperation(1, 4, 3, 0);
            compare(root.view.h5EngineView.gotoPageIndex, 0);
            root.view.coursewareOperation(3, 4, 3, 0);
            compare(root.view.h5EngineView.gotoPageIndex, 3);
            root.view.coursewareOperation(3, 5, 3);
            compare(root.view.h5EngineView.pageStep, 0);
        }
    }
}
