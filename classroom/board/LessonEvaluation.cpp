#include "LessonEvaluation.h"

#include "SignedFormText.h"

#include <ProcessEnd.h>
#include <SocketHandler.h>
#include <StudentData.h>
#include <TemporaryParameter.h>

#include <QDateTime>
#include <QDebug>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {
const char kSaveSuccessMarker[] = "success\":true";
}

LessonEvaluation::LessonEvaluation(QObject *parent)
    : QObject(parent)
{
}

void LessonEvaluation::setRecords(StudentData *lesson, TemporaryParameter *state)
{
    m_lesson = lesson;
    m_state = state;
}

StudentData *LessonEvaluation::lesson() const
{
    return m_lesson ? m_lesson : StudentData::gestance();
}

TemporaryParameter *LessonEvaluation::state() const
{
    return m_state ? m_state : TemporaryParameter::gestance();
}

QString LessonEvaluation::finishClassText()
{
    return QStringLiteral("0#{\"command\":\"finishClass\",\"domain\":\"control\"}");
}

bool LessonEvaluation::isReduceLessonReply(const QByteArray &reply)
{
    // A plain text search on purpose: the platform writes it without a blank.
    return reply.contains("data\":\"1");
}

QStringList LessonEvaluation::questionKeys(const QJsonArray &commentConfig)
{
    QStringList keys{QStringLiteral("param1"), QStringLiteral("param2"), QStringLiteral("param3")};
    for (int i = 0; i < 3 && i < commentConfig.size(); ++i) {
        const QString id = commentConfig.at(i).toObject().value(QStringLiteral("paramId")).toString();
        if (!id.isEmpty())
            keys[i] = id;
    }
    return keys;
}

QString LessonEvaluation::address(const QString &path) const
{
    return QStringLiteral("http://") + lesson()->m_apiUrl + path;
}

QString LessonEvaluation::timestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
}

QNetworkReply *LessonEvaluation::postForm(QNetworkAccessManager *manager, const QString &path, const Params &params)
{
    QNetworkRequest request(QUrl(address(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    return manager->post(request, SignedFormText::build(params, LuHttpClientUtils::Utf8));
}

template <typename Sender, typename Signal>
bool LessonEvaluation::waitFor(Sender *sender, Signal signal)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    connect(sender, signal, &loop, &QEventLoop::quit);
    timer.start(m_waitMs);
    loop.exec();
    return !timedOut;
}

void LessonEvaluation::handOver(const QString &text) const
{
    if (m_channel)
        m_channel->send(text, false, false);
}

SocketHandler *LessonEvaluation::engine() const
{
    return m_channel ? m_channel->engine() : nullptr;
}

void LessonEvaluation::endProgram()
{
    handOver(finishClassText());
    ProcessEnd::endOwnProcess(0);
}

bool LessonEvaluation::checkReduceLesson()
{
    Params params;
    params.insert(QStringLiteral("token"), lesson()->m_token);
    auto *manager = new QNetworkAccessManager(this);
    QNetworkReply *reply = postForm(manager, QStringLiteral("/reduceLesson/checkReduceLesson?"), params);
    const bool answered = waitFor(manager, &QNetworkAccessManager::finished);
    if (!answered)
        reply->abort();
    const QByteArray data = answered ? reply->readAll() : QByteArray();
    qDebug() << "LessonEvaluation::checkReduceLesson Data :" << data;
    const bool result = answered && reply->error() == QNetworkReply::NoError && isReduceLessonReply(data);
    reply->deleteLater();
    manager->deleteLater();
    return result;
}

void LessonEvaluation::getUnsatisfactoryOptions()
{
    Params params;
    params.insert(QStringLiteral("lessonId"), lesson()->m_lessonId);
    params.insert(QStringLiteral("token"), lesson()->m_token);
    const QByteArray body = SignedFormText::build(params, LuHttpClientUtils::Latin1);

    auto *manager = new QNetworkAccessManager(this);
    connect(manager, &QNetworkAccessManager::finished, this, &LessonEvaluation::onGetUnsatisfactoryOptionsFinished);
    QNetworkRequest request(QUrl(address(QStringLiteral("/reduceLesson/getUnsatisfactoryOptions?"))));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // A custom POST: post() would add a content type this request never had.
    QNetworkReply *reply = manager->sendCustomRequest(request, "POST", body);
    // Not waited for, but not left open for ever either: an abort reaches the
    // slot as an error, which emits nothing.
    QPointer<QNetworkReply> guard(reply);
    QTimer::singleShot(m_waitMs, manager, [guard] {
        if (guard && guard->isRunning())
            guard->abort();
    });
}

void LessonEvaluation::onGetUnsatisfactoryOptionsFinished(QNetworkReply *reply)
{
    qDebug() << "LessonEvaluation::onGetUnsatisfactoryOptionsFinished" << reply->error();
    QNetworkAccessManager *manager = reply->manager();
    reply->deleteLater();
    if (manager && manager->parent() == this)
        manager->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return;
    emit sigGetUnsatisfactoryOptions(QJsonDocument::fromJson(reply->readAll()).object());
}

bool LessonEvaluation::setSaveStuEvaluationContents(int stuSatisfiedFlag, QString optionId, QString otherReason)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), lesson()->m_lessonId);
    params.insert(QStringLiteral("optionId"), optionId);
    params.insert(QStringLiteral("otherReason"), otherReason);
    params.insert(QStringLiteral("stuSatisfiedFlag"), QString::number(stuSatisfiedFlag));
    params.insert(QStringLiteral("token"), lesson()->m_token);

    auto *manager = new QNetworkAccessManager(this);
    QNetworkReply *reply = postForm(manager, QStringLiteral("/reduceLesson/saveStuEvaluation?"), params);
    const bool answered = waitFor(manager, &QNetworkAccessManager::finished);
    if (!answered)
        reply->abort();
    const bool failed = !answered || reply->error() != QNetworkReply::NoError;
    const QByteArray data = failed ? QByteArray() : reply->readAll();
    reply->deleteLater();
    manager->deleteLater();
    if (failed) {
        qDebug() << "LessonEvaluation::setSaveStuEvaluationContents no answer";
        return false;
    }
    if (!data.contains(kSaveSuccessMarker)) {
        qDebug() << "LessonEvaluation::setSaveStuEvaluationContents" << data;
        return false;
    }
    endProgram();
    return true;
}

void LessonEvaluation::setSendTopicContent(bool status1, bool status2, bool status3, QString tags)
{
    StudentData *record = lesson();
    const QStringList keys = questionKeys(record->m_lessonCommentConfig);
    const QString yes = QStringLiteral("是");
    const QString no = QStringLiteral("否");
    const QString values[3] = {status1 ? yes : no, status2 ? yes : no, status3 ? yes : no};

    Params params;
    params.insert(QStringLiteral("apiVersion"), QStringLiteral("3.0"));
    params.insert(QStringLiteral("appVersion"), QStringLiteral("3.0"));
    params.insert(QStringLiteral("lessonId"), record->m_lessonId);
    // Inserted in place order: a configuration naming one key twice keeps the later answer.
    for (int i = 0; i < 3; ++i)
        params.insert(keys.at(i), values[i]);
    params.insert(QStringLiteral("param4"), tags);
    params.insert(QStringLiteral("timestamp"), timestamp());
    params.insert(QStringLiteral("token"), record->m_token);
    params.insert(QStringLiteral("type"), QStringLiteral("STU"));
    params.insert(QStringLiteral("userId"), record->m_self.userId);

    auto *manager = new QNetworkAccessManager(this);
    connect(manager, &QNetworkAccessManager::finished, this, &LessonEvaluation::onFinishedReply);
    QNetworkReply *reply = postForm(manager, QStringLiteral("/lesson/finishLesson?"), params);
    qDebug() << "LessonEvaluation::setSendTopicContent param1param1param1" << values[0] << values[1] << values[2];
    if (!waitFor(this, &LessonEvaluation::sigEndWidget))
        reply->abort();
    manager->deleteLater();
    endProgram();
}

void LessonEvaluation::onFinishedReply(QNetworkReply *reply)
{
    qDebug() << "LessonEvaluation::onFinishedReply" << QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    emit sigEndWidget();
}

void LessonEvaluation::onHttpFinished()
{
    emit sigEndWidget();
}

void LessonEvaluation::sendTopicContent(QString tags, QString names, bool status)
{
    StudentData *record = lesson();
    Params params;
    params.insert(QStringLiteral("apiVersion"), QStringLiteral("3.0"));
    params.insert(QStringLiteral("appVersion"), record->m_appVersion);
    params.insert(QStringLiteral("lessonId"), record->m_lessonId);
    params.insert(QStringLiteral("param1"), status ? QStringLiteral("1") : QStringLiteral("0"));
    params.insert(QStringLiteral("param2"), tags);
    params.insert(QStringLiteral("param3"), names);
    params.insert(QStringLiteral("timestamp"), timestamp());
    params.insert(QStringLiteral("token"), record->m_token);
    params.insert(QStringLiteral("type"), QStringLiteral("TEA"));
    params.insert(QStringLiteral("userId"), record->m_teacher.userId);

    auto *manager = new QNetworkAccessManager(this);
    QNetworkReply *reply = postForm(manager, QStringLiteral("/lesson/finishLesson?"), params);
    connect(reply, &QNetworkReply::finished, this, &LessonEvaluation::onHttpFinished);
    if (!waitFor(this, &LessonEvaluation::sigEndWidget))
        reply->abort();
    reply->readAll();
    reply->deleteLater();
    manager->deleteLater();
    emit sigCloseAllWidgets();
}

void LessonEvaluation::setSendEndLessonRequest()
{
    if (!engine())
        return;
    qDebug() << "==========version::data========" << 0;
    state()->m_endLessonRequested = true;
    handOver(finishClassText());
    emit sigPromptInterface(QStringLiteral("65"));
}

void LessonEvaluation::agreeEndLesson()
{
    state()->m_endLessonRequested = true;
    handOver(finishClassText());
    if (SocketHandler *layer = engine())
        QObject::disconnect(layer, nullptr, nullptr, nullptr);
}
