#pragma once
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

// The board's one-to-one message texts (auth answers, media settings, the
// lesson-plan messages, scrolls and pictures) that the classroom board and the
// one-to-one boards send alike. Values are escaped: a quote in one cannot end
// the string it stands in.
class OneToOneBoardTexts
{
public:
    static QString exitRoom();
    static QString finishClass();
    // {"domain":"auth","command":<command>,"content":{"userId":…,"auth":"1"|"0"}}
    static QString auth(const QString &command, const QString &userId, bool granted);
    static QString settingInfo(const QString &camera, const QString &microphone, const QString &ownUserId);
    static QString magicface(const QString &urls);
    static QString avControl(const QString &avType, const QString &controlType, const QString &startTime,
                             const QString &avUrl);
    // The uploaded picture of a page (pageIndex counts from 1); rates as given.
    static QString picture(const QString &url, int pageIndex, const QString &widthRate, const QString &heightRate);
    static QString column(const QString &pageIndex, const QString &planId, const QString &columnId);
    // The scroll of the page: offsetY is the negated scroll, zoom rate 1.
    static QString zoomInOut(double scrollY);
    static QString questionAnswer(const QJsonObject &questionInfo);
    static QString answerParsing(bool open, const QString &planId, const QString &columnId, const QString &questionId,
                                 const QString &childQuestionId);
    static QString correct(bool open, const QString &planId, const QString &columnId, const QString &questionId);
    static QString changeAudioResponse(const QString &supplier, const QString &videoType);
    // The picture's address from an upload answer ({"message":"success","data":{"url":…}});
    // false for any other answer.
    static bool uploadedUrl(const QString &answer, QString *url);
    // What an upload answer is: None when no answer at all (empty, not an
    // object, no "message"), Failed when its message is not success, else
    // Done with the picture's address in url.
    enum class Upload { None, Failed, Done };
    static Upload uploadAnswer(const QString &answer, QString *url);
    // The page (from 1) of doc in the last of the documents' page lists that
    // holds it; -1 in none.
    static int documentPage(const QMap<QString, QStringList> &documents, const QString &doc);
};
