import QtQuick 2.7
import QtTest 1.1
import EllipsePanel 1.0
import PolygonPanel 1.0
import MxResLoader 1.0

// The shape panels as the board view uses them: result texts of the initial
// shapes on the 1118 × 698 design size, and the panel frames created from
// the text MxResLoader hands out.
Item {
    id: root
    width: 1118
    height: 698

    MxResLoader { id: loader }

    Component {
        id: ellipseComponent
        EllipsePanel { width: 1118; height: 698 }
    }

    Component {
        id: polygonComponent
        PolygonPanel { width: 1118; height: 698 }
    }

    SignalSpy { id: okSpy; signalName: "sigOkItemPolygonPanelFrame" }
    SignalSpy { id: cancelSpy; signalName: "sigClearItemPolygonPanelFrame" }

    TestCase {
        name: "ShapePanels"
        when: windowShown

        function points(panel) {
            var result = JSON.parse(panel.doneBtnClicked);
            compare(result.command, "polygon");
            compare(result.domain, "draw");
            return result.trail.map(function (p) {
                verify(/^\d+\.\d{6}$/.test(p.x) && /^\d+\.\d{6}$/.test(p.y), "six decimals: " + p.x + "," + p.y);
                return {"x": Number(p.x) * 1118, "y": Number(p.y) * 698};
            });
        }

        // Degrees of a vertex around the centre, on screen (y down), 0..360.
        function angleOf(p) {
            var a = Math.atan2(p.y - 349, p.x - 559) * 180 / Math.PI;
            return (a + 360) % 360;
        }

        function test_ellipseInitialCircle() {
            var panel = createTemporaryObject(ellipseComponent, root);
            panel.setInitWindowType();
            var text = panel.doneBtnClicked;
            compare(text, '{"angle":"0.000000","command":"ellipse","domain":"draw","height":"0.160172",'
                          + '"width":"0.100000","x":"0.450000","y":"0.419914"}');
        }

        function test_polygonLayouts_data() {
            return [
                {tag: "2: vertical line, top first", types: 2, count: 2, angles: [270, 90]},
                {tag: "3: triangle pointing up", types: 3, count: 4, angles: [270, 150, 30, 270]},
                {tag: "1: triangle", types: 1, count: 4, angles: [270, 150, 30, 270]},
                {tag: "0: triangle", types: 0, count: 4, angles: [270, 150, 30, 270]},
                {tag: "4: axis-parallel square", types: 4, count: 5, angles: [315, 225, 135, 45, 315]},
            ];
        }

        function test_polygonLayouts(data) {
            var panel = createTemporaryObject(polygonComponent, root);
            panel.setInitWindowType(data.types);
            var trail = points(panel);
            compare(trail.length, data.count);
            for (var i = 0; i < trail.length; ++i) {
                fuzzyCompare(angleOf(trail[i]), data.angles[i], 0.01, "vertex " + i);
                // Every vertex on the circle of radius W / 20 around the centre.
                fuzzyCompare(Math.sqrt(Math.pow(trail[i].x - 559, 2) + Math.pow(trail[i].y - 349, 2)), 55.9, 0.01);
            }
            if (data.count > 2) {
                compare(trail[trail.length - 1].x, trail[0].x);
                compare(trail[trail.length - 1].y, trail[0].y);
            }
        }

        function test_squareHasAxisParallelSides() {
            var panel = createTemporaryObject(polygonComponent, root);
            panel.setInitWindowType(4);
            var t = points(panel);
            fuzzyCompare(t[0].x, t[3].x, 0.01); // right side vertical
            fuzzyCompare(t[1].x, t[2].x, 0.01); // left side vertical
            fuzzyCompare(t[0].y, t[1].y, 0.01); // bottom side horizontal
            fuzzyCompare(t[2].y, t[3].y, 0.01); // top side horizontal
        }

        function test_loaderHandsOutBothFrames() {
            verify(loader.ellipsePanelFrame.indexOf("EllipsePanel {") >= 0);
            verify(loader.polygonPanelFrame.indexOf("PolygonPanel {") >= 0);
        }

        function makeFrame(text, file) {
            var frame = Qt.createQmlObject(text, root, "qrc:/" + file);
            frame.width = root.width;
            frame.height = root.height;
            okSpy.clear();
            cancelSpy.clear();
            okSpy.target = frame;
            cancelSpy.target = frame;
            return frame;
        }

        function test_ellipseFrameSliderAndConfirm() {
            var frame = makeFrame(loader.ellipsePanelFrame, "EllipsePanelWidget.qml");
            frame.setPolygonPanelType();
            compare(frame.slider.value, 0.001);
            // 0.001 -> 0.003: factor 3 after 1, so the circle grows by 1.02.
            frame.slider.value = 0.003;
            var grown = JSON.parse(frame.panel.doneBtnClicked);
            compare(grown.width, "0.102000");

            // Confirm button: 30 × 30 at width / 2 + 15, 15 × heightRates above the bottom.
            mouseClick(frame, frame.width / 2 + 30, frame.height - 15 - 15);
            compare(okSpy.count, 1);
            compare(okSpy.signalArguments[0][0], frame.panel.doneBtnClicked);
            compare(cancelSpy.count, 0);
            frame.destroy();
        }

        function test_polygonFrameCancelAndWheel() {
            var frame = makeFrame(loader.polygonPanelFrame, "PolygonPanelWidget.qml");
            frame.setPolygonPanelType(3);
            compare(points(frame.panel).length, 4);

            // The wheel over the panel moves the slider a step either way.
            mouseWheel(frame.panel, 100, 100, 0, 120);
            fuzzyCompare(frame.slider.value, 0.003, 1e-9);
            mouseWheel(frame.panel, 100, 100, 0, -120);
            fuzzyCompare(frame.slider.value, 0.001, 1e-9);

            mouseClick(frame, frame.width / 2 - 30, frame.height - 15 - 15);
            compare(cancelSpy.count, 1);
            compare(okSpy.count, 0);
            frame.destroy();
        }
    }
}
