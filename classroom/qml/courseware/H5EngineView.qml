import QtQuick 2.5
import QtQuick.Controls 2.2
import QtWebEngine 1.10
import QtWebChannel 1.0
import "CoursewareUrl.js" as CoursewareUrl

// H5 courseware: the page runs in the web engine, the classroom steers it
// through window.lumoNative in the page, and the page calls back through the
// "lumoNative" object of the web channel. The web view (the web engine's
// context and its helper processes) is made when a page is first shown.
Item {
    id: h5EngineView
    anchors.fill: parent

    property int gotoPageIndex: 0
    property int pageStep: 0
    property bool loadingStatus: false
    // The last synchronisation data; every page load gets it once loaded.
    property var jsonObject: []
    // The courseware address as given, without the token; its origin alone
    // receives page rights.
    property string coursewareUrl: ""
    // null until createView().
    readonly property var webView: webLoader.item

    signal sigAnimationNotification(var animationIndex)

    QtObject {
        id: bridge
        WebChannel.id: "lumoNative"

        function animationNotification(step) {
            h5EngineView.sigAnimationNotification(step);
        }
    }

    WebChannel {
        id: channel
        registeredObjects: [bridge]
    }

    Loader {
        id: webLoader
        anchors.fill: parent
        active: false
        sourceComponent: webComponent
    }

    Component {
        id: webComponent
        WebEngineView {
            id: webEngineView
            anchors.fill: parent
            webChannel: channel

            settings.pluginsEnabled: true
            settings.autoLoadImages: true
            settings.javascriptEnabled: true
            settings.errorPageEnabled: true
            settings.fullScreenSupportEnabled: true
            settings.autoLoadIconsForPage: true
            settings.touchIconsEnabled: true
            settings.screenCaptureEnabled: true

            Component.onCompleted: {
                // Courseware changes under the same address between lessons.
                profile.clearHttpCache();
                reload();
                console.log("===cachePath===", profile.cachePath);
            }

            onUrlChanged: console.log("====onUrlChanged=====", CoursewareUrl.withoutToken(url));

            onFeaturePermissionRequested: {
                var granted = CoursewareUrl.sameOrigin(securityOrigin, h5EngineView.coursewareUrl);
                console.log("===featurePermission===", feature, CoursewareUrl.withoutToken(securityOrigin), granted);
                grantFeaturePermission(securityOrigin, feature, granted);
            }

            onNewViewRequested: function (request) {
                webEngineView.url = request.requestedUrl;
            }

            onContextMenuRequested: function (request) {
                request.accepted = true;
            }

            onJavaScriptConsoleMessage: {
                if (String(message).indexOf("webLoadFinshed") !== -1)
                    h5EngineView.setPlanInfo(h5EngineView.jsonObject);
            }
        }
    }

    ProgressBar {
        id: progressBar
        width: parent.width
        height: 5
        from: 0
        to: 100
        value: webView && webView.loadProgress < 100 ? webView.loadProgress : 0
        background: Item {}
    }

    // The web view, made now if it was not yet (clearing the cache and
    // reloading as it is made).
    function createView() {
        webLoader.active = true;
        return webLoader.item;
    }

    function stopLoadPage() {
        if (webView)
            webView.stop();
    }

    function setBeShowedH5CourseWareUrl(urls, token) {
        var view = createView();
        coursewareUrl = String(urls);
        view.url = CoursewareUrl.withToken(urls, token);
        view.visible = true;
    }

    function setWebEngineViewVisible(visibles) {
        if (webView)
            webView.visible = visibles;
    }

    function removeWebEngineViewUrl() {
        if (webView)
            webView.url = "";
    }

    function runJavaScriptInterface(queryStr) {
        console.log("===runJavaScriptInterface===", CoursewareUrl.withoutToken(queryStr),
                    webView ? CoursewareUrl.withoutToken(webView.url) : "no page");
        if (webView)
            webView.runJavaScript(queryStr);
    }

    function reloadPage() {
        if (webView)
            webView.reload();
    }

    function goBackPage() {
        runJavaScriptInterface("window.lumoNative.appPrevPage()");
    }

    function goNextPage() {
        runJavaScriptInterface("window.lumoNative.appNextPage()");
    }

    function addPage() {
        runJavaScriptInterface("window.lumoNative.appNewPage()");
    }

    function deletePage() {
        runJavaScriptInterface("window.lumoNative.appDelPage()");
    }

    function goNewPage(page) {
        var n = CoursewareUrl.wholeNumber(page);
        if (n === null) {
            console.log("===goNewPage=== not a page number:", page);
            return;
        }
        gotoPageIndex = n;
        runJavaScriptInterface("window.lumoNative.appGoToPage(" + n + ")");
    }

    function stepClick(step) {
        if (step === undefined)
            return;
        var n = CoursewareUrl.wholeNumber(step);
        if (n === null) {
            console.log("===stepClick=== not a step number:", step);
            return;
        }
        pageStep = n;
        runJavaScriptInterface("window.lumoNative.appStepClick(" + n + ")");
    }

    function setPlanInfodata(jsonObj) {
        jsonObject = jsonObj;
    }

    function setPlanInfo(json) {
        // JSON text is a script literal: the data cannot become code.
        runJavaScriptInterface("window.lumoNative.appSetPlanInfo(" + JSON.stringify(json) + ")");
    }
}
