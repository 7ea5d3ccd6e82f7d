/*
 * Fetches small-group lesson data from the platform with blocking GETs and hands the answers to
 * the screens as signals or return values. The platform calls go through request(), which builds
 * the address from the session, and a failed call shows up as an empty object. Entering a room is
 * a chain: getEnterClass() with one argument keeps the lesson answer, getMiniCloudServerIp() fills
 * in the address and ports, and enterGroupClassroom() writes them to a launch file and starts the
 * program. Those steps pass their data through members, so their order matters. Replay downloads
 * the recording first and then starts the player on its folder.
 */
#include "LuMiniLessonManager.h"

#include "pc-common/net/CommonParams.h"
#include "platform/os/DocumentsFolder.h"
#include "HomeLauncher.h"
#include "HomeSession.h"
#include "HttpDnsLookup.h"
#include "pc-common/log/mask/LogMask.h"
#include "pc-common/json/JsonNumber.h"
#include "LuHttpClient.h"
#include "LuLessonManagerAdapter.h"
#include "pc-common/qos/LuQosManager.h"
#include "platform/os/LumoSettings.h"
#include "pc-common/net/NetRequest.h"
#include "platform/os/PlainFileName.h"
#include "PreviewLaunchFile.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

namespace {

// An id as the platform sends it, a text or a whole number (64 bits).
QString idText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    return JsonNumber::truncatedText(value);
}

// Percent-encodes the UTF-8 bytes, so "a&b" becomes "a%26b" and cannot start a second query
// parameter. The result is plain ASCII, which is why the Latin-1 conversion loses nothing.
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// One byte every two lower-case hex digits.
QString hexOf(const QString &text)
{
    // Works on the UTF-8 bytes: "A" gives "41", and a Chinese character of three bytes gives six
    // digits. Non-ASCII text therefore passes through an argument list as plain ASCII.
    return QString::fromLatin1(text.toUtf8().toHex());
}

} // namespace

LuMiniLessonManager::LuMiniLessonManager(QObject *parent)
    : LuMiniLessonManager(Options(), parent)
{
}

LuMiniLessonManager::LuMiniLessonManager(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    // The client's time-out is passed on as this object's own signal, so the screens need no
    // access to the client.
    connect(client(), &LuHttpClient::onTimerOut, this, &LuMiniLessonManager::requestTimerOut);
    m_tipsTimer = new QTimer(this);
    m_tipsTimer->setInterval(m_options.tipsIntervalMs);
    connect(m_tipsTimer, &QTimer::timeout, this, &LuMiniLessonManager::getEnterClassTips);
    // The first tick comes one full interval after construction, five minutes by default; a screen
    // that wants the notice earlier calls getEnterClassTips() itself.
    m_tipsTimer->start();
}

LuHttpClient *LuMiniLessonManager::client() const
{
    // An object handed in through the options wins and is never deleted here, so it must outlive
    // this manager. The same holds for launcher() and qos().
    return m_options.client ? m_options.client : LuHttpClient::getInstance();
}

HomeLauncher *LuMiniLessonManager::launcher() const
{
    return m_options.launcher ? m_options.launcher : HomeLauncher::getInstance();
}

LuQosManager *LuMiniLessonManager::qos() const
{
    return m_options.qos ? m_options.qos : LuQosManager::getInstance();
}

// A null b selects the one-value form, while an empty but non-null b still fills %2. Both values
// go into a single arg() call on purpose: "a/b" is encoded as "a%2Fb", and a second, chained arg()
// would take the "%2" in it for the place marker.
QString LuMiniLessonManager::pathOf(const QString &pattern, const QString &a, const QString &b)
{
    // Values from the screens stay one query value whatever they hold.
    return b.isNull() ? pattern.arg(encoded(a)) : pattern.arg(encoded(a), encoded(b));
}

// Returns the raw body and, if answer is not null, also stores the parsed object there. A body
// that is not a JSON object parses to an empty one, so lookups by the callers fall back to
// defaults instead of failing. Callers that must tell "no reply" from "a reply without the
// expected fields" test the returned body. The method argument serves only the log line.
QByteArray LuMiniLessonManager::request(const QString &path, const char *method, QJsonObject *answer)
{
    const HomeSession &s = HomeSession::instance();
    const QString url = s.miniUrl + path;
    const QByteArray body = client()->httpGetRequest(url, CommonParams::signedMiniParams(s.apiVersion, s.appVersion));
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    if (answer)
        *answer = object;
    qDebug().noquote() << QStringLiteral("LuMiniLessonManager::") + QLatin1String(method) << compact(object)
                       << NetRequest::forLog(QUrl(url));
    return body;
}

// Gives notices one fixed shape, so the screens can read isShow, executionPlanId and handleStatus
// without checking that they exist. Other fields of data are kept as they came.
QJsonObject LuMiniLessonManager::tipsOf(const QJsonObject &answer)
{
    const QJsonValue data = answer.value(QStringLiteral("data"));
    // Missing, null or array data means there is no notice. An empty object still counts as one
    // and gets isShow true.
    if (!data.isObject())
        return {{QStringLiteral("isShow"), false},
                {QStringLiteral("executionPlanId"), QString()},
                {QStringLiteral("handleStatus"), 0}};
    QJsonObject tips = data.toObject();
    tips.insert(QStringLiteral("isShow"), true);
    // The id is handed over as text because numbers in QML are doubles, exact only up to 2^53, and
    // a 64-bit id could change its last digits.
    tips.insert(QStringLiteral("executionPlanId"), idText(tips.value(QStringLiteral("executionPlanId"))));
    tips.insert(QStringLiteral("handleStatus"), JsonNumber::variantInt(tips.value(QStringLiteral("handleStatus"))));
    return tips;
}

// Raises the same signal as the client's time-out, so one handler in the screens serves both.
void LuMiniLessonManager::enterClassTimerOut()
{
    emit requestTimerOut();
}

// The data signal goes out before lodingFinished, so the list is filled when the waiting state
// ends. Both are sent after a failed request too, then with an empty object; without that the
// screen would keep waiting.
void LuMiniLessonManager::getMiniLessonList(const QString &page, const QString &pageSize)
{
    QJsonObject answer;
    request(pathOf(QStringLiteral("/marketing/app/api/s/course/list?page=%1&pageSize=%2"), page, pageSize),
            "getMiniLessonList", &answer);
    emit studentLessonInfoChanged(answer);
    emit lodingFinished();
}

void LuMiniLessonManager::getMiniLessonItemInfo(const QString &lessonId)
{
    QJsonObject answer;
    request(QStringLiteral("/marketing/app/api/s/course/info?courseId=") + encoded(lessonId), "getMiniLessonItemInfo",
            &answer);
    emit studentLesonListInfoChanged(answer);
    emit lodingFinished();
}

void LuMiniLessonManager::getMiniLessonMyLesson(const QString &page, const QString &pageSize)
{
    // Every class at once: the platform pages nothing here.
    Q_UNUSED(page)
    Q_UNUSED(pageSize)
    QJsonObject answer;
    request(QStringLiteral("/marketing/app/api/s/myclass?page=1&pageSize=-1"), "getMiniLessonMyLesson", &answer);
    emit myMiniLessonInfoChanged(answer);
    emit lodingFinished();
}

// Delivers the same object twice, by signal and as the return value. A handler connected to the
// signal runs before the caller gets the result.
QJsonObject LuMiniLessonManager::getMiniLessonMyLessonItemInfo(const QString &planId, const QString &type)
{
    QJsonObject answer;
    request(pathOf(QStringLiteral("/marketing/app/api/s/catalogs?classId=%1&type=%2"), planId, type),
            "getMiniLessonMyLessonItemInfo", &answer);
    // The platform receives type as the text given, while the screens get it as a number, 0 if the
    // text is not one. It is inserted after a failed request as well, so an otherwise empty answer
    // still holds requestType and cannot be recognised by being empty.
    const int requestType = type.toInt();
    answer.insert(QStringLiteral("requestType"), requestType);
    emit myMiniLessonItemInfoChanged(answer, requestType);
    emit lodingFinished();
    return answer;
}

// Called by the timer as well as by the screens. Without a notice the signal is still sent, with
// isShow false, so that a notice shown earlier can be taken down.
void LuMiniLessonManager::getEnterClassTips()
{
    QJsonObject answer;
    request(QStringLiteral("/marketing/app/api/s/notice/class"), "getEnterClassTips", &answer);
    emit enterClassTips(tipsOf(answer));
    emit lodingFinished();
}

// Asks the same notice address for one class with type=1, and answers by its return value alone,
// without any signal.
QJsonObject LuMiniLessonManager::getDoHomeWorkTips(const QString &classId)
{
    QJsonObject answer;
    request(pathOf(QStringLiteral("/marketing/app/api/s/notice/class?type=1&classId=%1"), classId), "getDoHomeWorkTips",
            &answer);
    return tipsOf(answer);
}

// This overload only asks the platform and returns its answer unchecked; it starts no program. The
// one with a single argument enters the room, so the number of arguments passed from QML decides
// which of the two runs.
QJsonObject LuMiniLessonManager::getEnterClass(const QString &planId, const QString &handleStatus)
{
    QJsonObject answer;
    request(pathOf(QStringLiteral("/marketing/app/api/s/catalog/go?executionPlanId=%1&handleStatus=%2"), planId,
                   handleStatus),
            "getEnterClass", &answer);
    emit lodingFinished();
    return answer;
}

// Sends the same request as getEnterClass() with two arguments, but judges the answer. On failure
// the caller gets sigJoinroomfail and an empty object, and lodingFinished is not sent.
QJsonObject LuMiniLessonManager::getTalkEnterClass(const QString &executionPlanId, const QString &handelStatus)
{
    QJsonObject answer;
    const QByteArray body =
        request(pathOf(QStringLiteral("/marketing/app/api/s/catalog/go?executionPlanId=%1&handleStatus=%2"),
                       executionPlanId, handelStatus),
                "getTalkEnterClass", &answer);
    if (body.isEmpty())
        emit sigJoinroomfail();
    // Compared in lower case and by containment, so "SUCCESS" passes here, unlike in the room
    // entry below.
    if (!answer.value(QStringLiteral("result")).toString().toLower().contains(QLatin1String("success"))) {
        emit sigJoinroomfail();
        return QJsonObject();
    }
    emit lodingFinished();
    return answer;
}

QString LuMiniLessonManager::getH5Url(const QString &executionPlanId, const QString &handleStatus,
                                      const QString &className, const QString &title)
{
    // Nothing is requested; the address is only put together. miniH5 must not carry a query
    // already, since "?" is appended to it. The five values go in with one arg() call, because
    // chained calls could take the "%20" of an encoded space for a place marker.
    const QString url = HomeSession::instance().miniH5
                        + QStringLiteral("?executionPlanId=%1&handleStatus=%2&token=%3&className=%4&title=%5")
                              .arg(encoded(executionPlanId), encoded(handleStatus),
                                   encoded(HomeSession::instance().token), encoded(className), encoded(title));
    // The address contains the session token, so it is logged through LogMask and not as it is.
    qDebug().noquote() << "getH5Url(" << LogMask::apply(url);
    return url;
}

// Must be called before the room is entered: both the entry event and the failure report read
// these texts. They stay until the next call, so a lesson entered without setting them reports the
// times of the one before.
void LuMiniLessonManager::setQosStartTime(qlonglong startTime, qlonglong endTime)
{
    m_lessonStart = QString::number(startTime);
    m_lessonEnd = QString::number(endTime);
    qDebug() << "===setQosStartTime===" << m_lessonStart << m_lessonEnd;
}

// Enters a room from start to end. The return value depends on the outcome: an empty object
// without a reply, the whole answer when the platform refuses, and the room object once it has
// accepted. As the calls block, the classroom has been started, or its failure signalled, before a
// platform 2 room is returned.
QJsonObject LuMiniLessonManager::getEnterClass(const QString &executionPlanId)
{
    // Kept before the request, because reportEnterRoomFailure() takes the lesson id from this
    // member.
    m_executionPlanId = executionPlanId;
    // Opens the entry state on the screens. It is closed by "finshClassroom" on the paths that
    // complete and by sigJoinroomfail on those that fail.
    emit sigJoinClassroom(QStringLiteral("startClassroom"));
    QJsonObject answer;
    const QByteArray body =
        request(pathOf(QStringLiteral("/marketing/app/api/s/enter/room?executionPlanId=%1"), executionPlanId),
                "getEnterClass", &answer);
    if (body.isEmpty()) {
        emit sigJoinroomfail();
        reportEnterRoomFailure();
        return QJsonObject();
    }
    // Exactly "success": the room entry takes no other spelling.
    if (answer.value(QStringLiteral("result")).toString() != QLatin1String("success")) {
        // The answer goes back whole, so the caller can still read the platform's message.
        emit sigJoinroomfail();
        reportEnterRoomFailure();
        return answer;
    }
    const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
    const int platform = JsonNumber::variantInt(data.value(QStringLiteral("platform")));
    const QJsonObject room = data.value(QStringLiteral("liveRoomDto")).toObject();
    // Platform 2 goes on to the classroom from here. Platform 1 tells the screens that the entry
    // is over and leaves the room to the caller. Other values do neither and just return the room.
    if (platform == 2) {
        const QJsonValue success = answer.value(QStringLiteral("success"));
        // Rebuilt for the launch file with the room directly under "data" instead of under
        // "data.liveRoomDto". A success field is copied only if it is text; a JSON true becomes an
        // empty string. enterGroupClassroom() reads this member, so it must be set before the
        // chain below starts.
        m_lessonAnswer = {{QStringLiteral("code"), JsonNumber::variantInt(answer.value(QStringLiteral("code")))},
                          {QStringLiteral("message"), answer.value(QStringLiteral("message")).toString()},
                          {QStringLiteral("result"), answer.value(QStringLiteral("result")).toString()},
                          {QStringLiteral("success"), success.isString() ? success.toString() : QString()},
                          {QStringLiteral("data"), room}};
        qos()->addBePushedMsg(QStringLiteral("LUMenterClassroom"),
                              {{QStringLiteral("lessonId"), idText(room.value(QStringLiteral("liveroomId")))},
                               {QStringLiteral("lessonType"), QStringLiteral("ORDER")},
                               {QStringLiteral("lessonPlanStartTime"), m_lessonStart},
                               {QStringLiteral("lessonPlanEndTime"), m_lessonEnd}});
        // Runs the rest of the entry, up to the start of the program, before it returns.
        getMiniCloudServerIp();
    } else if (platform == 1) {
        emit lodingFinished();
        emit sigJoinClassroom(QStringLiteral("finshClassroom"));
    }
    return room;
}

// Second step of the entry: finds the classroom server, stores its address and ports in the
// members and goes on to enterGroupClassroom(). The address and ports from an earlier entry stay
// in the members until they are overwritten here.
void LuMiniLessonManager::getMiniCloudServerIp()
{
    QJsonObject answer;
    request(QStringLiteral("/marketing/app/api/s/agora/domain"), "getMiniCloudServerIp", &answer);
    // The address and port logged here are those of the previous entry, since the new ones are
    // read further down.
    qDebug().noquote() << "onRespCloudServer::ip" << compact(answer) << m_serverAddress << m_tcpPort;
    // A failed request gives an empty object and ends here as well, so the classroom is not
    // started with the server of an earlier lesson.
    if (!answer.contains(QStringLiteral("data"))) {
        emit sigJoinroomfail();
        reportEnterRoomFailure();
        return;
    }
    const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
    m_serverAddress = data.value(QStringLiteral("domain")).toString();
    m_tcpPort = QString::number(JsonNumber::variantInt(data.value(QStringLiteral("tcpPort"))));
    m_udpPort = QString::number(JsonNumber::variantInt(data.value(QStringLiteral("udpPort"))));
    m_httpPort = QString::number(JsonNumber::variantInt(data.value(QStringLiteral("httpPort"))));
    const int domainType = JsonNumber::variantInt(data.value(QStringLiteral("domainType")));
    // Type 0 takes the domain as it came, and type 1 replaces it with the address found by
    // HttpDnsLookup. Any other type uses the configured fallback server with fixed TCP and UDP
    // ports but keeps the HTTP port: with type 2 and an answer of tcpPort 6000, httpPort 80, the
    // room gets 5122 and 80.
    if (domainType == 1) {
        const HttpDnsLookup::Result dns = HttpDnsLookup::resolve(client(), m_serverAddress);
        m_serverAddress = dns.address;
        qDebug().noquote() << "==ip::dataArray==" << dns.answer << dns.text << m_serverAddress;
    } else if (domainType != 0) {
        m_serverAddress = LumoSettings::text(QStringLiteral("Home/fallbackClassroomServer"));
        m_tcpPort = QStringLiteral("5122");
        m_udpPort = QStringLiteral("5120");
    }
    // Called last, because it copies the address and the ports into the launch file.
    enterGroupClassroom();
}

// Last step of the entry: merges the stored lesson answer with the session and server data into a
// launch file and starts the program for the user's role. Needs m_lessonAnswer and the server
// members to be filled.
void LuMiniLessonManager::enterGroupClassroom()
{
    const HomeSession &s = HomeSession::instance();
    const bool student = LuLessonManagerAdapter::isStudentUser();
    QString id = s.userId;
    if (!student) {
        // Two digits are appended to the user id: id "1234" with a draw of 7 becomes "123407". The
        // remainder and the zero padding keep the suffix at two digits for an injected draw such
        // as 123, which gives "23".
        const int draw = m_options.parentDraw ? m_options.parentDraw() : int(QRandomGenerator::global()->bounded(100));
        id += QStringLiteral("%1").arg(draw % 100, 2, 10, QLatin1Char('0'));
    }
    const QStringList location = s.location.split(QLatin1Char(','));
    // The location is expected as "lng,lat": "116.4,39.9" gives lng 116.4 and lat 39.9. With any
    // other number of parts both are sent as "0", never just one of them.
    const bool located = location.size() == 2;
    const QJsonObject connection{{QStringLiteral("address"), m_serverAddress},
                                 {QStringLiteral("httpPort"), m_httpPort},
                                 {QStringLiteral("tcpPort"), m_tcpPort},
                                 {QStringLiteral("udpPort"), m_udpPort},
                                 {QStringLiteral("token"), s.token},
                                 {QStringLiteral("apiVersion"), s.apiVersion},
                                 {QStringLiteral("appVersion"), s.appVersion},
                                 {QStringLiteral("deviceInfo"), s.deviceDescription},
                                 {QStringLiteral("logTime"), s.loginTime},
                                 {QStringLiteral("userName"), s.loginName},
                                 {QStringLiteral("plat"), QStringLiteral("S")},
                                 {QStringLiteral("lessonType"), QString()},
                                 {QStringLiteral("lng"), located ? location.at(0) : QStringLiteral("0")},
                                 {QStringLiteral("lat"), located ? location.at(1) : QStringLiteral("0")},
                                 {QStringLiteral("id"), id},
                                 {QStringLiteral("mobileNo"), s.mobileNo},
                                 {QStringLiteral("MD5Pwd"), s.passwordDigest}};
    qDebug() << "====stuUserType====" << student;
    // The file name and the program started below are chosen by the same flag and belong together;
    // change them as a pair. The file has to be written before the start.
    const QString fileName = student ? QStringLiteral("miniStuTemp.ini") : QStringLiteral("MiniStuTempAttend.ini");
    launcher()->writeLaunchFile(fileName, HomeLauncher::launchDocument(m_lessonAnswer, connection));

    // The launcher owns the classroom; its end refreshes the class list while this screen lives.
    QPointer<LuMiniLessonManager> self(this);
    launcher()->start(student ? QStringLiteral("groupdesk") : QStringLiteral("sitinmini"), this, [self] {
        if (self)
            emit self->lessonlistRenewSignal();
    });
    // Sent once the start has been requested. They mark the end of the entry, not of the lesson,
    // whose end is told by lessonlistRenewSignal.
    emit hideEnterClassRoomItem();
    emit sigJoinClassroom(QStringLiteral("finshClassroom"));
}

// Shared by the failures of the entry: no reply, a refusal, or no server data. Reports the plan id
// as lessonId, whereas the entry event above uses the liveroomId, which is not known on the first
// two paths.
void LuMiniLessonManager::reportEnterRoomFailure()
{
    const HomeSession &s = HomeSession::instance();
    const QJsonObject lesson{{QStringLiteral("data"),
                              QJsonObject{{QStringLiteral("lessonId"), m_executionPlanId},
                                          {QStringLiteral("appVersion"), s.appVersion}}}};
    const QJsonObject user{{QStringLiteral("id"), s.userId},
                           {QStringLiteral("apiVersion"), s.apiVersion},
                           {QStringLiteral("appVersion"), s.appVersion}};
    // The reporter is set up with this lesson and user before the message is added, so the failure
    // is filed under the room that was tried.
    qos()->initQosManager(QString::fromUtf8(HomeLauncher::launchDocument(lesson, user)), QStringLiteral("STU"));
    qos()->addBePushedMsg(QStringLiteral("LUMenterClassroomFinished"),
                          {{QStringLiteral("socketIp"), QString()},
                           {QStringLiteral("lessonPlanStartTime"), m_lessonStart},
                           {QStringLiteral("lessonPlanEndTime"), m_lessonEnd},
                           {QStringLiteral("result"), QStringLiteral("0")},
                           {QStringLiteral("errMsg"), QStringLiteral("进入教室失败!")}});
}

// Writes two files for the previewer, the courseware answer and the session values, and then
// starts it.
void LuMiniLessonManager::getLookCourse(const QString &executionPlanId)
{
    const QString path =
        pathOf(QStringLiteral("/marketing/app/api/s/catalog/preview/courseware?executionPlanId=%1"), executionPlanId);
    // No answer object is asked for, because no field is read here: the raw body itself becomes
    // the file.
    const QByteArray body = request(path, "getLookCourse", nullptr);
    launcher()->writeLaunchFile(QStringLiteral("miniCourware.ini"), body);

    const HomeSession &s = HomeSession::instance();
    // Filled from the session except for the fixed fields and the lesson id. A plan id that is not
    // a whole number ends up as 0.
    PreviewLaunchFile::Values values;
    values.isDoviReraz = 2;
    values.passwordDigest = s.passwordDigest;
    values.apiVersion = s.apiVersion;
    values.appVersion = s.appVersion;
    values.deviceDescription = s.deviceDescription;
    values.userId = s.userId;
    values.token = s.token;
    // Written unquoted: anything but a whole number would break the document.
    values.lessonId = executionPlanId.toLongLong();
    values.lessonStatus = QString();
    values.loginName = QLatin1String(kPreviewUserName);
    launcher()->writeLaunchFile(QLatin1String(PreviewLaunchFile::kFileName), PreviewLaunchFile::text(values));
    // Started last, when both files have been written.
    launcher()->start(QStringLiteral("glancer"), this, {}, QStringList(), false);
}

QString LuMiniLessonManager::recordFolder(const QString &roomId)
{
    return DocumentsFolder::path() + QStringLiteral("/Lumo/") + PlainFileName::reduce(roomId, roomId);
}

// Returns the data object of the recording. For platform 2 it also downloads the recording and
// starts the player before it returns, so the call can last as long as the downloads; for other
// platforms the caller works with the returned data.
QJsonObject LuMiniLessonManager::getPlayBack(const QString &executionPlanId)
{
    QJsonObject answer;
    const QByteArray body =
        request(pathOf(QStringLiteral("/marketing/app/api/s/playback?executionPlanId=%1"), executionPlanId),
                "getPlayBack", &answer);
    if (body.isEmpty())
        return QJsonObject();
    const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
    qDebug().noquote() << "===getPlayBack===" << compact(data);
    if (JsonNumber::variantInt(data.value(QStringLiteral("platform"))) == 2)
        sendDetachedPlayer(data.value(QStringLiteral("list")).toArray());
    return data;
}

// Downloads one .mp3 for each segment and a single .txt for the last one, and then starts the
// player on the folder. Segments numbered 1, 2 and 3 give 1.mp3, 2.mp3, 3.mp3 and 3.txt.
void LuMiniLessonManager::sendDetachedPlayer(const QJsonArray &list)
{
    // No segment names a room, a record or its file: nothing to play.
    if (list.isEmpty()) {
        qDebug() << "LuMiniLessonManager::sendDetachedPlayer no recording";
        return;
    }
    // The range is the count of segments, while the progress sent below is the segment's own
    // number; the two meet at the end when the numbers run from 1 upwards.
    emit setDownValue(0, list.size());
    // Declared outside the loop because the values of the last segment are needed after it, for
    // the trail file, the folder and the player's arguments.
    QString roomId;
    QString trailUrl;
    int number = 0;
    for (const QJsonValue &entry : list) {
        const QJsonObject segment = entry.toObject();
        roomId = idText(segment.value(QStringLiteral("liveroomId")));
        number = JsonNumber::variantInt(segment.value(QStringLiteral("number")));
        trailUrl = segment.value(QStringLiteral("trailUrl")).toString();
        emit downloadChanged(number);
        downloadRecordFile(roomId, segment.value(QStringLiteral("voiceUrl")).toString(), number, QStringLiteral(".mp3"));
    }
    downloadRecordFile(roomId, trailUrl, number, QStringLiteral(".txt"));
    emit downloadFinished();

    const HomeSession &s = HomeSession::instance();
    // The same function as in downloadRecordFile(), with the same room id, so the player looks
    // where the last files were put.
    const QString folder = recordFolder(roomId);
    // The token goes in the player's environment: a command line is readable by every local user.
    const QStringList arguments{roomId,
                                hexOf(QStringLiteral("【编号") + roomId + QStringLiteral("】")),
                                hexOf(folder),
                                QString::number(number) + QStringLiteral(".txt"),
                                s.userType,
                                QString(),
                                s.apiVersion,
                                s.appVersion,
                                s.userId};
    qDebug().noquote() << "===trailFilePath===" << folder;
    // The arguments carry no names and are told apart by position, so the empty sixth one has to
    // stay. The title and the folder are passed as hex digits.
    launcher()->startDetached(QStringLiteral("rewinder"), arguments,
                              {{QStringLiteral("LUMO_REWINDER_TOKEN"), s.token}});
}

// Returns true if the file is there at the end, whether it was fetched now or earlier. After a
// failure nothing is left under the final name, so the next replay tries again.
bool LuMiniLessonManager::downloadRecordFile(const QString &roomId, const QString &url, int number,
                                             const QString &suffix)
{
    qDebug().noquote() << "==path==" << NetRequest::forLog(QUrl(url)) << number << suffix;
    const QString folder = recordFolder(roomId) + QLatin1Char('/');
    // mkpath() also succeeds when the folder exists already, so false means it could not be made.
    if (!QDir().mkpath(folder)) {
        qCritical().noquote() << "LuMiniLessonManager::downloadRecordFile no folder" << folder;
        return false;
    }
    const QString path = folder + QString::number(number) + suffix;
    if (QFile::exists(path))
        return true;

    // Only a whole answer becomes the file: a later replay takes what exists.
    QSaveFile file(path);
    // QSaveFile writes to a temporary file beside the target; the final name appears only with
    // commit().
    if (!file.open(QIODevice::WriteOnly))
        return false;
    NetRequest request{QUrl(url)};
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setTimeout(kDownloadBoundMs);
    request.setTransferTimeout(m_options.downloadStallMs);
    // 2 GiB, or 2147483648 bytes. The qint64 is needed because the same shift would overflow a
    // 32-bit int.
    request.setMaxReplyBytes(qint64(2) << 30);
    // The body is written to the file as the sink, so the file must be open before get() and stay
    // alive until it returns.
    request.setBodySink(&file);
    const NetReply reply = request.get();
    // A 2xx status is not enough: with an announced length of 1000, a body of 999 bytes is
    // rejected. A negative contentLength means that no length was announced, and then the
    // comparison is skipped.
    const bool whole = reply.ok() && reply.status >= 200 && reply.status < 300 && !reply.sinkFailed
                       && (reply.contentLength < 0 || reply.bodyBytes == reply.contentLength);
    if (!whole) {
        file.cancelWriting();
        qCritical().noquote() << "LuMiniLessonManager::downloadRecordFile failed" << NetRequest::forLog(reply.url)
                              << reply.outcome << reply.status << reply.errorString;
        return false;
    }
    // The rename happens here, and an earlier write error also makes it return false.
    return file.commit();
}
