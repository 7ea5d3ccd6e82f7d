import QtQuick 2.5

// The bottom layer of the board: the courseware page under the boards, an
// image page or an H5 page by courseware type (0 none, 1 image, 2 structured,
// which this classroom does not show, 3 H5).
Item {
    id: courseWareControlView
    anchors.fill: parent

    property int currentBeshowViewType: 0
    // The drawing right switches the H5 page's input on and off.
    property bool h5InputEnabled: true
    readonly property alias imageView: imageView
    readonly property alias h5EngineView: h5EngineView

    signal sigImageLoadReadys()
    signal sigChangeScoreBarVisibles(var visibles)
    signal sigUploadLoadingImgFailLog()
    signal sigAnimationNotifications(var animationStepIndex)

    ImageView {
        id: imageView
        anchors.fill: parent
        visible: courseWareControlView.currentBeshowViewType === 1
        enabled: courseWareControlView.currentBeshowViewType === 1
        onSigImageLoadReady: courseWareControlView.sigImageLoadReadys()
        onSigChangeScoreBarVisible: courseWareControlView.sigChangeScoreBarVisibles(visibles)
        onSigUploadLoadingImgFailLog: courseWareControlView.sigUploadLoadingImgFailLog()
    }

    H5EngineView {
        id: h5EngineView
        visible: courseWareControlView.currentBeshowViewType === 3
        enabled: courseWareControlView.currentBeshowViewType === 3 && courseWareControlView.h5InputEnabled
        onSigAnimationNotification: courseWareControlView.sigAnimationNotifications(animationIndex)
    }

    function setCoursewareSource(role, coursewareType, url, width, height, token) {
        currentBeshowViewType = Number(coursewareType);
        if (currentBeshowViewType === 1) {
            imageView.setBeShowImgUrl(url, width, height);
        } else if (currentBeshowViewType === 3) {
            if (url !== undefined && url !== null && String(url) !== "")
                h5EngineView.setBeShowedH5CourseWareUrl(url, token);
        }
    }

    function setCoursewareVisible(coursewareType, isVisible) {
        if (Number(coursewareType) === 1)
            imageView.setImgViewVisible(isVisible);
        else if (Number(coursewareType) === 3)
            h5EngineView.setWebEngineViewVisible(isVisible);
    }

    function clearCoursewareSource(coursewareType) {
        if (Number(coursewareType) === 1)
            imageView.removeImgViewUrl();
        else if (Number(coursewareType) === 3)
            h5EngineView.removeWebEngineViewUrl();
    }

    function coursewareOperation(coursewareType, operationType, operationIndex, step) {
        console.log("==coursewareOperation====", operationType, step);
        if (Number(coursewareType) !== 3)
            return;
        switch (Number(operationType)) {
        case 0: h5EngineView.goBackPage(); break;
        case 1: h5EngineView.goNextPage(); break;
        case 2: h5EngineView.addPage(); break;
        case 3: h5EngineView.deletePage(); break;
        case 4: h5EngineView.goNewPage(operationIndex); break;
        case 5: h5EngineView.stepClick(step); break;
        }
    }

    function h5CoursewareSetPlanInfo(json) {
        h5EngineView.setPlanInfo(json);
    }

    function coursewareSyn(jsonObj) {
        h5EngineView.setPlanInfodata(jsonObj);
    }

    function updateH5EngineView(isEnable) {
        h5InputEnabled = isEnable;
    }
}
