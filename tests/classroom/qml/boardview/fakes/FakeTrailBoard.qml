import QtQuick 2.7

// Stand-in for the classroom board item: the signals the board view listens
// to, and a record of the calls it makes.
Item {
    id: board
    property alias log: recorder
    property int courwareType: 1
    property bool reduceLesson: false
    property string cachedEmotion: "qrc:/no-such-emotion.gif"

    Recorder { id: recorder }

    signal sigChangeCurrentPage(int currentPage)
    signal sigChangeTotalPage(int totalPage)
    signal sigSendUrl(string urls, real width, real height)
    signal sigDroppedRoomIds(string ids)
    signal sigSendHttpUrl(string urls)
    signal sigPromptInterface(string interfaces)
    signal sigStartClassTimeData(string times)
    signal sigExitRoomIds(string ids)
    signal sigUserIdCameraMicrophone(string usrid, string camera, string microphone)
    signal sigVideoAudioUrl(string avType, string startTime, string controlType, string avUrl)
    signal justNetConnect(bool hasNetConnect)
    signal autoChangeIpResult(string autoChangeIpStatus)
    signal sigShowNewCourseware(var coursewareData)
    signal sigShowNewCoursewareItem(var coursewareItemData)
    signal sigStarAnswerQuestion(var questionData)
    signal sigStopAnswerQuestion(var questionData)
    signal sigOpenAnswerParsing(var questionData)
    signal sigCloseAnswerParsing(var questionData)
    signal sigOpenCorrect(var questionData, bool isVisible)
    signal sigCloseCorrect(var questionData)
    signal sigCorrect(var questionData)
    signal sigAutoPicture(var questionData)
    signal sigHideQuestionView(bool hideColumnMenu)
    signal sigUpdateCloumMenuIndex(int columnId)
    signal sigUpdateCloudModifyPageView(var questionData)
    signal sigGetLessonListFail()
    signal sigCurrentImageHeight(real imageHeight)
    signal sigGetUnsatisfactoryOptions(var optionsData)
    signal sigInterNetChange(int netStatus)
    signal sigTrophy(string userId)
    signal sigAuthChange(string userId, int up, int trail, int audio, int video, bool isSynComplete)
    signal sigMuteChange(string userId, int muteStatus)
    signal sigResetTimerView(var timerData)
    signal sigPlayAv(var avData)
    signal sigStartRandomSelectView(var randomData)
    signal sigStartResponder(var responderData)
    signal sigH5Courseware(int docType, string h5Url)
    signal sigPlayAnimation(string pageId, int step)
    signal sigSynCoursewareInfo(var jsonObj)
    signal sigPageOpera(string type)
    signal sigClearScreen()
    signal sigTeaOnline(string userId, string isOnline, bool isStartLesson)
    signal sigClassBegin()

    function getCurrentCourwareType() { return courwareType; }
    function checkReduceLesson() { recorder.record("checkReduceLesson", arguments); return reduceLesson; }
    function getUnsatisfactoryOptions() { recorder.record("getUnsatisfactoryOptions", arguments); }
    function checkReduceLessonThenGetOptions() {
        recorder.record("checkReduceLessonThenGetOptions", arguments);
        if (reduceLesson)
            getUnsatisfactoryOptions();
    }
    function getNetworkStatus() { return 4; }
    function justImageIsExisting(urls) { recorder.record("justImageIsExisting", arguments); return cachedEmotion; }
    function goPage(i) { recorder.record("goPage", arguments); }
    function setApplyPage() { recorder.record("setApplyPage", arguments); }
    function setPictureRate(w, h) { recorder.record("setPictureRate", arguments); }
    function upLoadSendUrlHttp(text) { recorder.record("upLoadSendUrlHttp", arguments); }
    function setSigSendIpLostDelay(t) { recorder.record("setSigSendIpLostDelay", arguments); }
    function selectWidgetType(t) { recorder.record("selectWidgetType", arguments); }
    function disconnectSocket() { recorder.record("disconnectSocket", arguments); }
    function setSendEndLessonRequest() { recorder.record("setSendEndLessonRequest", arguments); }
    function creatRoomFail() { recorder.record("creatRoomFail", arguments); }
}
