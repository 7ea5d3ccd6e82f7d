#pragma once
#include <QString>
#include <QStringList>

// The text frames of the one-to-one link, shared by every program that
// speaks them (the one-to-one classrooms and the previewer):
//   outbound  "<n>#SYSTEM{...}" or "<n>#{...}", n = 0 for untracked frames;
//   inbound   "<n>#{<sender id>:<server ms>}#{...}".
// Values are escaped for the JSON strings they stand in.
namespace onetoone_sitin {

// Injected when the link comes up: numbered 0 (neither acknowledged nor
// remembered) with a header time of 0 (no server time).
extern const char kLinkUpNotice[];

struct InboundFrame
{
    bool valid = false;
    QString number;      // decimal digits
    QString senderId;    // "null" for the server's own frames
    qint64 serverTime = 0;
    QString json;        // everything after the second "#"
};

// Accepts only "<digits>#{<id>:<digits>}#<text>"; anything else is invalid.
InboundFrame readFrame(const QString &line);
// The previewer's reading: only the leading number must be digits; the
// sender runs from "#{" to the line's first ":", the text from the second "#"
// (empty without one), and a header time that is no number counts as none.
InboundFrame readLooseFrame(const QString &line);

// The last numbered inbound frame taken. The server sends a frame again
// until it is acknowledged, so a repeat of the last one is taken once.
struct InboundTrail
{
    QString number = QStringLiteral("0");
    QString json;
    // False for a repeat; frames numbered 0 are untracked and always taken.
    bool take(const InboundFrame &frame);
};

// What spliceIds does with a text that does not end in "}".
enum class OpenFrame {
    Unchanged,      // the one-to-one link: returned as it is
    MarkerThenTail, // the previewer's line link: "qzv__qzv" and the id tail appended
};
// The frame with "userId" and "lessonId" as the last keys of its object:
// its final "}" replaced by the tail.
QString spliceIds(const QString &frame, const QString &userId, const QString &lessonId,
                  OpenFrame open = OpenFrame::Unchanged);
// An enterRoom request's content gains "flag", "logTime", "plat" and
// "userName" in front of its own keys; any other frame is returned unchanged.
QString insertEnterRoom(const QString &frame, const QString &flag, const QString &logTime, const QString &plat,
                        const QString &userName);
// The acknowledgement of inbound frame `number` (its first key spelt "doamin").
QString acknowledgement(const QString &number);

// The values of the room entry, in the template's order.
struct EnterRoomValues
{
    QString appVersion, md5Pwd, userId, userType, sysInfo, phone, lessonId, deviceInfo, lat, lng, netType, lessonType;
    QString recordVersion = QStringLiteral("2.3.2");
    QString qqvoiceVersion = QStringLiteral("6.0.0");
    // The previewer's entry carries no "lessonType".
    bool withLessonType = true;
};
QString enterRoomFrame(const EnterRoomValues &v);
QString synchronizeFrame(int number, const QString &currentIndex, const QString &includeSelfMsg);
QString onlineStateFrame(int number);
QString exitRoomFrame();
QString c2cDelayFrame(qint64 teaS, qint64 serverS, qint64 stu);
// qualityText "quality,delay,lost"; empty when it is not three parts.
QString audioQualityFrame(const QString &userId, const QString &qualityText, const QString &bitrate,
                          const QString &supplier, const QString &videoType);

} // namespace onetoone_sitin
