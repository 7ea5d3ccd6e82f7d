/*
 * Builds the board's messages as JSON text and reads upload answers, without keeping any state.
 * Builders with text values either hand a frame with numbered markers to
 * CompactMessage::fillFrame, so the key order is the one written in the frame, or serialise a
 * QJsonObject, whose keys come out sorted. Some texts carry a prefix such as 0# before the JSON
 * and are therefore no JSON document as a whole. For answers, uploadAnswer sorts out what is none
 * and leaves the rest to uploadedUrl.
 */
#include "OneToOneBoardTexts.h"

#include "classroom/core/CompactMessage.h"
#include "WhiteBoardMsg.h"

#include <QJsonDocument>

namespace {

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A number, null or a missing key all give empty text: a questionId that arrives as 12 rather than
// "12" is sent as "".
QString textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    return v.isString() ? v.toString() : QString();
}

} // namespace

QString OneToOneBoardTexts::exitRoom()
{
    return QStringLiteral("0#SYSTEM{\"domain\":\"system\",\"command\":\"exitRoom\"}");
}

QString OneToOneBoardTexts::finishClass()
{
    return QStringLiteral("0#{\"command\":\"finishClass\",\"domain\":\"control\"}");
}

QString OneToOneBoardTexts::auth(const QString &command, const QString &userId, bool granted)
{
    return CompactMessage::fillFrame(
        QStringLiteral("{\"domain\":\"auth\",\"command\":\"%1\",\"content\":{\"userId\":\"%2\",\"auth\":\"%3\"}}"),
        {command, userId, granted ? QStringLiteral("1") : QStringLiteral("0")});
}

// Only camera, microphone and user id vary; networktype, volume and ishideapp are constants of the
// frame.
QString OneToOneBoardTexts::settingInfo(const QString &camera, const QString &microphone, const QString &ownUserId)
{
    return CompactMessage::fillFrame(
        QStringLiteral("0#{\"command\":\"settinginfo\",\"content\":{\"infos\":{\"camera\":\"%1\","
                       "\"networktype\":\"1\",\"microphone\":\"%2\",\"volume\":\"3\",\"ishideapp\":\"0\"},"
                       "\"userId\":\"%3\"},\"domain\":\"control\"}"),
        {camera, microphone, ownUserId});
}

QString OneToOneBoardTexts::magicface(const QString &urls)
{
    return CompactMessage::fillFrame(
        QStringLiteral("0#{\"command\":\"magicface\",\"content\":\"%1\",\"domain\":\"control\"}"), {urls});
}

QString OneToOneBoardTexts::avControl(const QString &avType, const QString &controlType, const QString &startTime,
                                      const QString &avUrl)
{
    const QJsonObject content{{QStringLiteral("avType"), avType},
                              {QStringLiteral("avUrl"), avUrl},
                              {QStringLiteral("controlType"), controlType},
                              {QStringLiteral("startTime"), startTime}};
    return compact(QJsonObject{{QStringLiteral("command"), QStringLiteral("avControl")},
                               {QStringLiteral("content"), content},
                               {QStringLiteral("domain"), QStringLiteral("control")}});
}

// The page number becomes a JSON string, page 3 giving "3", and the rates are passed on as text
// without a range check.
QString OneToOneBoardTexts::picture(const QString &url, int pageIndex, const QString &widthRate,
                                    const QString &heightRate)
{
    const QJsonObject content{{QStringLiteral("height"), heightRate},
                              {QStringLiteral("pageIndex"), QString::number(pageIndex)},
                              {QStringLiteral("type"), QStringLiteral("picture")},
                              {QStringLiteral("url"), url},
                              {QStringLiteral("width"), widthRate}};
    return compact(QJsonObject{{QStringLiteral("command"), QStringLiteral("picture")},
                               {QStringLiteral("content"), content},
                               {QStringLiteral("domain"), QStringLiteral("draw")}});
}

QString OneToOneBoardTexts::column(const QString &pageIndex, const QString &planId, const QString &columnId)
{
    return CompactMessage::fillFrame(
        QStringLiteral("{\"command\":\"column\",\"domain\":\"draw\",\"content\":{\"pageIndex\":\"%1\","
                       "\"planId\":\"%2\",\"columnId\":\"%3\"}}"),
        {pageIndex, planId, columnId});
}

// Both values are formatted from doubles and contain nothing to escape, so plain arg fills the
// frame. A scroll of 250.5 hands -250.5 to general6, while offsetX stays "0".
QString OneToOneBoardTexts::zoomInOut(double scrollY)
{
    return QStringLiteral("{\"command\":\"zoomInOut\",\"domain\":\"control\",\"content\":{\"offsetX\":\"0\","
                          "\"offsetY\":\"%1\",\"zoomRate\":\"%2\"}}")
        .arg(WhiteBoardMsg::general6(-scrollY), WhiteBoardMsg::general6(1.0));
}

QString OneToOneBoardTexts::questionAnswer(const QJsonObject &questionInfo)
{
    return CompactMessage::fillFrame(
        QStringLiteral("{\"command\":\"questionAnswer\",\"domain\":\"draw\",\"content\":{\"questionId\":\"%1\","
                       "\"planId\":\"%2\",\"columnId\":\"%3\"}}"),
        {textOf(questionInfo, QStringLiteral("questionId")), textOf(questionInfo, QStringLiteral("planId")),
         textOf(questionInfo, QStringLiteral("columnId"))});
}

// The values are listed in marker order, not parameter order: questionId is the fourth parameter
// but fills %2. They are all QString, so a swap would compile unnoticed.
QString OneToOneBoardTexts::answerParsing(bool open, const QString &planId, const QString &columnId,
                                          const QString &questionId, const QString &childQuestionId)
{
    return CompactMessage::fillFrame(
        QStringLiteral("{\"command\":\"%1\",\"domain\":\"control\",\"content\":{\"questionId\":\"%2\","
                       "\"planId\":\"%3\",\"columnId\":\"%4\",\"childQuestionId\":\"%5\"}}"),
        {open ? QStringLiteral("openAnswerParsing") : QStringLiteral("closeAnswerParsing"), questionId, planId,
         columnId, childQuestionId});
}

// As in answerParsing, questionId goes to %2, ahead of planId and columnId; open selects only the
// command name.
QString OneToOneBoardTexts::correct(bool open, const QString &planId, const QString &columnId,
                                    const QString &questionId)
{
    return CompactMessage::fillFrame(
        QStringLiteral("{\"command\":\"%1\",\"domain\":\"control\",\"content\":{\"questionId\":\"%2\","
                       "\"planId\":\"%3\",\"columnId\":\"%4\"}}"),
        {open ? QStringLiteral("openCorrect") : QStringLiteral("closeCorrect"), questionId, planId, columnId});
}

// Any supplier other than "1", an empty one included, gets the second audio name. The supplier
// itself is sent unchanged, and responseStatus is fixed at "0" with an empty message.
QString OneToOneBoardTexts::changeAudioResponse(const QString &supplier, const QString &videoType)
{
    return CompactMessage::fillFrame(
        QStringLiteral("{\"command\":\"changeAudioResponse\",\"domain\":\"control\",\"content\":{\"supplier\":\"%1\","
                       "\"audioName\":\"%2\",\"videoType\":\"%3\",\"responseStatus\":\"0\",\"message\":\"\"}}"),
        {supplier, supplier == QLatin1String("1") ? QStringLiteral("agora") : QStringLiteral("tecent"), videoType});
}

// The message is compared without regard to case, so "Success" passes too. url must point to a
// string; it is written only on success, and becomes empty when the answer has no data.url, with
// true still returned.
bool OneToOneBoardTexts::uploadedUrl(const QString &answer, QString *url)
{
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    if (!doc.isObject())
        return false;
    const QJsonObject reply = doc.object();
    if (reply.value(QStringLiteral("message")).toString().toLower() != QLatin1String("success"))
        return false;
    *url = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("url")).toString();
    return true;
}

// The presence of "message" separates None from Failed: {"code":1} gives None and
// {"message":"error"} gives Failed, as does a message that is not a string, since it reads as
// empty text. url is written only for Done.
OneToOneBoardTexts::Upload OneToOneBoardTexts::uploadAnswer(const QString &answer, QString *url)
{
    if (answer.isEmpty())
        return Upload::None;
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("message")))
        return Upload::None;
    return uploadedUrl(answer, url) ? Upload::Done : Upload::Failed;
}

// The search goes on after a hit, and QMap iterates in key order, so the document with the
// greatest key wins. With "a" holding x, d and "b" holding d, looking for d gives 2 from "a", then
// 1 from "b", and 1 is returned.
int OneToOneBoardTexts::documentPage(const QMap<QString, QStringList> &documents, const QString &doc)
{
    int position = -1;
    for (auto it = documents.constBegin(); it != documents.constEnd(); ++it) {
        const int index = it.value().indexOf(doc);
        if (index >= 0)
            position = index + 1;
    }
    return position;
}
