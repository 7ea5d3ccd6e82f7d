import QtQuick 2.15
import QtTest 1.2
import "../../../../classroom/qml/cloud"

// The answer panel with the real homework service: uploads through the stub,
// the joined image addresses, the five-image limit, handwriting and the image
// lists of composite children.
Item {
    id: root
    width: 1000
    height: 700

    readonly property string uploadPath: "/api/lesson/upload/image"

    function uploadReply(address) {
        return JSON.stringify({ result: "success", data: address });
    }

    Component {
        id: panelComponent
        AddAnswerView { width: 900; currentOrderNumber: 3 }
    }

    SignalSpy { id: finishedSpy; signalName: "sigFinishedWork" }

    TestCase {
        name: "AnswerPanel"
        when: windowShown

        property var panel: null

        function init() {
            fixture.clearRequests();
            fixture.setCoursewareId("123qzv456");
            fixture.setJson(uploadPath, uploadReply("http://files.lumo.test/any.png"));
            panel = createTemporaryObject(panelComponent, root);
            finishedSpy.target = panel;
            finishedSpy.clear();
        }

        function addImages(names, from) {
            for (var i = 0; i < names.length; ++i)
                panel.appendImage("file://" + fixture.makeImage(names[i]), from);
        }

        function storageKeys() {
            return fixture.requests(uploadPath).map(function(r) { return r.query.key; });
        }

        function test_secondUploadFails() {
            fixture.enqueueJson(uploadPath, uploadReply("http://files.lumo.test/first.png"));
            fixture.enqueueJson(uploadPath, JSON.stringify({ result: "fail", message: "disk full" }));
            panel.currentBeShowedModel = 2;
            addImages(["first.png", "second.png"], "select");
            panel.showFnishedWorkButton();
            verify(panel.finishButton.visible);

            panel.finishWork();
            compare(fixture.count(uploadPath), 2);
            compare(finishedSpy.count, 1);
            compare(finishedSpy.signalArguments[0][0], "http://files.lumo.test/first.png,");
            verify(!panel.finishButton.visible, "the finish button goes once the answer is handed on");
            compare(panel.finishButton.text, "做好了");
            verify(panel.finishButton.enabled);
            compare(panel.currentBeShowedModel, -1);
            verify(!panel.answerSubmitting);
            compare(panel.imageModel.count, 2, "finishing keeps the list");
        }

        function test_uploadsNameTheQuestion() {
            addImages(["photo.png"], "select");
            addImages(["drawn.png"], "write");
            compare(panel.upLoadPhoto(), "http://files.lumo.test/any.png,http://files.lumo.test/any.png");
            var keys = storageKeys();
            compare(keys.length, 2);
            verify(/\/student\/123\/456\/3\/photo\/photo\.png$/.test(keys[0]), keys[0]);
            verify(/\/student\/123\/456\/3\/image\/drawn\.png$/.test(keys[1]), keys[1]);
            verify(fixture.requests(uploadPath)[0].query.sign !== "", "the upload is signed");
        }

        function test_noImagesGiveEmptyText() {
            panel.showFnishedWorkButton();
            panel.finishWork();
            compare(fixture.count(uploadPath), 0);
            compare(finishedSpy.signalArguments[0][0], "");
        }

        function test_fiveImagesAtMost() {
            panel.currentBeShowedModel = 2;
            addImages(["1.png", "2.png", "3.png", "4.png", "5.png"], "select");
            verify(!panel.canAddImage);
            verify(!panel.appendImage("file:///sixth.png", "select"));
            compare(panel.imageModel.count, 5);
            panel.openWritingArea();
            verify(!panel.writingOpen, "no handwriting with five images");

            panel.currentDeleteImageIndex = 1;
            panel.deleteImage();
            compare(panel.imageModel.count, 4);
            compare(panel.imageModel.get(1).imageFileUrl.slice(-5), "3.png");
            verify(panel.canAddImage);
        }

        function test_handwriting() {
            var board = panel.writingBoardLoader.item;
            verify(board !== null, "the writing board is loaded");
            panel.currentBeShowedModel = 2;
            panel.showFnishedWorkButton();
            panel.showNextProButton();
            panel.openWritingArea();
            tryVerify(function() { return panel.writingOpen; });
            verify(!panel.finishButtonShown);
            verify(!panel.pagerShown);
            compare(board.clearCount, 1, "opening clears the board");

            board.savedPath = fixture.makeImage("writing/1700000000.png");
            panel.saveWriting();
            verify(board.grabbedItem !== null);
            compare(panel.imageModel.count, 1);
            compare(panel.imageModel.get(0).imageFileUrl, "file://" + board.savedPath);
            verify(board.savedPath.charAt(0) === "/");
            compare(panel.imageModel.get(0).from, "write");
            tryVerify(function() { return !panel.writingOpen; });
            verify(panel.finishButtonShown);
            verify(panel.pagerShown, "the pager comes back as it was");
            compare(board.clearCount, 2, "closing clears the board");
        }

        function test_cancelHandwriting() {
            panel.currentBeShowedModel = 2;
            panel.openWritingArea();
            tryVerify(function() { return panel.writingOpen; });
            panel.closeWritingArea(true);
            tryVerify(function() { return !panel.writingOpen; });
            compare(panel.imageModel.count, 0);
            verify(panel.finishButtonShown);
            verify(!panel.pagerShown);
        }

        function test_childImageLists() {
            addImages(["a.png"], "select");
            addImages(["b.png"], "write");
            var urls = panel.getCurrentImageUrlList("child-1");
            compare(urls.length, 2);
            panel.imageModel.clear();
            addImages(["c.png"], "select");
            panel.getCurrentImageUrlList("child-2");
            panel.getCurrentImageUrlList("child-2");
            compare(panel.hasShowedImageModelList.length, 2, "an entry per child, replaced in place");

            fixture.clearRequests();
            compare(panel.upLoadPhotoByid("child-1", 9),
                    "http://files.lumo.test/any.png,http://files.lumo.test/any.png");
            var keys = storageKeys();
            verify(/\/9\/photo\/a\.png$/.test(keys[0]), keys[0]);
            verify(/\/9\/image\/b\.png$/.test(keys[1]), keys[1]);
            compare(panel.upLoadPhotoByid("child-3", 9), undefined);

            // entering mode 2 shows the list of the question on display
            panel.currentBeShowedQId = "child-1";
            panel.currentBeShowedModel = 2;
            compare(panel.imageModel.count, 2);
            compare(panel.imageModel.get(1).from, "write");
            panel.currentBeShowedModel = 1;
            panel.currentBeShowedQId = "child-9";
            panel.currentBeShowedModel = 2;
            compare(panel.imageModel.count, 0);
        }

        function test_stopAnswerByOrder() {
            panel.currentBeShowedModel = 2;
            addImages(["stop.png"], "select");
            panel.getCurrentImageUrlList("child-1");
            panel.showFnishedWorkButton();
            panel.stopAnswerByOrder();
            compare(finishedSpy.signalArguments[0][0], "http://files.lumo.test/any.png");
            verify(!panel.finishButtonShown);
            compare(panel.currentBeShowedModel, -1);
            compare(panel.hasShowedImageModelList.length, 0);
        }

        function test_imageStripSignals() {
            var shown = signalSpyFor("sigShowAddAnswerPhoto");
            var del = signalSpyFor("sigDeleteImageTip");
            addImages(["strip.png"], "select");
            waitForRendering(panel);
            var strip = findStripDelegate(panel);
            verify(strip !== null);
            mouseClick(strip, 10, strip.height - 10);
            compare(shown.count, 1);
            verify(shown.signalArguments[0][0].indexOf("strip.png") > 0);
            mouseClick(strip, strip.width - 5, 5);
            compare(del.count, 1);
            compare(panel.currentDeleteImageIndex, 0);
        }

        Component { id: spyComponent; SignalSpy { } }

        function signalSpyFor(name) {
            return createTemporaryObject(spyComponent, root, { target: panel, signalName: name });
        }

        function findStripDelegate(item) {
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i];
                if (child.width > 0 && child.children.length === 2 && child.children[0].source !== undefined
                        && String(child.children[0].source).indexOf("strip.png") > 0)
                    return child;
                var found = findStripDelegate(child);
                if (found)
                    return found;
            }
            return null;
        }
    }
}
