import QtQuick 2.15
import QtWebEngine 1.10
import "DoviReraz.js" as Rules

// A web view of the platform's pages. It grants camera, microphone and full
// screen only to the origin of the address it was given, nothing else.
WebEngineView {
    id: view

    // The address the platform named; its origin alone gets the devices.
    property string allowedUrl: ""
    // The addresses carry the session token: the pages' cache, history and
    // cookies stay in memory and end with the view.
    profile: WebEngineProfile { offTheRecord: true }
    signal fullScreenAsked(bool on)
    signal loadFinished(bool ok)
    // Each answer to a page's permission request (camera, microphone, location ...).
    signal permissionDecided(string origin, string feature, bool granted)

    function open(address) {
        allowedUrl = address;
        url = address;
    }
    function callPage(script) {
        runJavaScript(script);
    }

    function featureName(feature) {
        switch (feature) {
        case WebEngineView.MediaAudioCapture: return "microphone";
        case WebEngineView.MediaVideoCapture: return "camera";
        case WebEngineView.MediaAudioVideoCapture: return "cameraAndMicrophone";
        case WebEngineView.Geolocation: return "geolocation";
        default: return "other";
        }
    }

    onLoadingChanged: {
        if (loadRequest.status === WebEngineView.LoadSucceededStatus)
            loadFinished(true);
        else if (loadRequest.status === WebEngineView.LoadFailedStatus)
            loadFinished(false);
    }
    onFeaturePermissionRequested: {
        var granted = Rules.grants(allowedUrl, securityOrigin.toString(), featureName(feature));
        console.log("LuDoviRerazWebView permission", securityOrigin, featureName(feature), granted);
        grantFeaturePermission(securityOrigin, feature, granted);
        permissionDecided(securityOrigin.toString(), featureName(feature), granted);
    }
    onFullScreenRequested: {
        if (Rules.grants(allowedUrl, request.origin.toString(), "fullScreen")) {
            request.accept();
            fullScreenAsked(request.toggleOn);
        } else {
            request.reject();
        }
    }
}
