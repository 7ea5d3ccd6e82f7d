/*
 * Converts between raw link lines and their parts: inbound text is cut into number, sender, server
 * time and JSON, and outbound frames are built from fixed templates. Inbound lines go through the
 * strict or the loose reader, and the resulting frame can then be checked against the trail, which
 * drops an immediate repeat. Outbound builders only return text; sending is left to the caller.
 * The sole state kept between calls is the trail's last number and body.
 */
#include "TextFrame.h"

#include "classroom/core/CompactMessage.h"

namespace onetoone_sitin {

// Shaped so that the strict reader accepts it: number 0, sender "null", time 0. The number 0 also
// lets it pass the trail every time.
const char kLinkUpNotice[] = "0#{null:0}#{\"domain\":\"server\",\"command\":\"reLogin\"}";

namespace {
// ASCII digits only, so signs, spaces and other scripts' digits fail. Empty text fails too, which
// spares callers a separate check.
bool allDigits(const QStringRef &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}
} // namespace

// Expects number#{sender:time}#json. "12#{34:1600}#{}" gives number 12, sender 34, time 1600 and
// body "{}". Fields are filled only after every check has passed, so a rejected line leaves none
// half set.
InboundFrame readFrame(const QString &line)
{
    InboundFrame f;
    const int hash = line.indexOf(QLatin1Char('#'));
    if (hash <= 0 || !allDigits(line.midRef(0, hash)))
        return f;
    if (hash + 1 >= line.size() || line.at(hash + 1) != QLatin1Char('{'))
        return f;
    const int close = line.indexOf(QLatin1Char('}'), hash + 2);
    if (close < 0 || close + 1 >= line.size() || line.at(close + 1) != QLatin1Char('#'))
        return f;
    const QStringRef header = line.midRef(hash + 2, close - hash - 2);
    // The last colon separates the time, so a sender id may itself contain colons.
    const int colon = header.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0 || !allDigits(header.mid(colon + 1)))
        return f;
    bool ok = false;
    const qint64 time = header.mid(colon + 1).toLongLong(&ok);
    // Digits alone can still overflow 64 bits; such a line is rejected.
    if (!ok)
        return f;
    f.number = line.left(hash);
    f.senderId = header.left(colon).toString();
    f.serverTime = time;
    f.json = line.mid(close + 2);
    f.valid = true;
    return f;
}

// Requires only the leading digits and '#'. Sender, time and body are each taken if found and
// otherwise keep their initial values, so "7#" is a valid frame with number 7 and no body.
InboundFrame readLooseFrame(const QString &line)
{
    InboundFrame f;
    const int hash = line.indexOf(QLatin1Char('#'));
    if (hash <= 0 || !allDigits(line.midRef(0, hash)))
        return f;
    const int second = line.indexOf(QLatin1Char('#'), hash + 1);
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon > hash + 2)
        f.senderId = line.mid(hash + 2, colon - hash - 2);
    if (second >= 0)
        f.json = line.mid(second + 1);
    const int brace = line.indexOf(QLatin1Char('}'));
    if (colon >= 0 && brace > colon) {
        bool ok = false;
        const qint64 time = line.midRef(colon + 1, brace - colon - 1).toLongLong(&ok);
        if (ok)
            f.serverTime = time;
    }
    f.number = line.left(hash);
    f.valid = true;
    return f;
}

// Returns false for a repeat of the last numbered frame. Number and body must both match, so a
// reused number with new content is taken.
bool InboundTrail::take(const InboundFrame &frame)
{
    // Number 0 passes without being stored: after 5, 0, the same 5 again is still recognised as a
    // repeat.
    if (frame.number == QLatin1String("0"))
        return true;
    if (frame.number == number && frame.json == json)
        return false;
    number = frame.number;
    json = frame.json;
    return true;
}

// Appends both ids as last members of the outer object: {"a":1} becomes
// {"a":1,"userId":"7","lessonId":"9"}.
QString spliceIds(const QString &frame, const QString &userId, const QString &lessonId, OpenFrame open)
{
    const QString tail =
        CompactMessage::fillFrame(QStringLiteral(",\"userId\":\"%1\",\"lessonId\":\"%2\"}"), {userId, lessonId});
    if (!frame.endsWith(QLatin1Char('}'))) {
        if (open == OpenFrame::Unchanged)
            return frame;
        return frame + QLatin1String("qzv__qzv") + tail;
    }
    // The tail brings its own closing brace, so the old one is cut first.
    return frame.left(frame.size() - 1) + tail;
}

QString insertEnterRoom(const QString &frame, const QString &flag, const QString &logTime, const QString &plat,
                        const QString &userName)
{
    // Exact text match: a frame with spaces around the colon comes back unchanged.
    if (!frame.contains(QLatin1String("\"command\":\"enterRoom\"")))
        return frame;
    QString out = frame;
    // The inserted text ends in a comma, so it relies on the content already having a member after
    // it.
    out.replace(QLatin1String("\"content\":{"),
                CompactMessage::fillFrame(
                    QStringLiteral("\"content\":{\"flag\":\"%1\",\"logTime\":\"%2\",\"plat\":\"%3\",\"userName\":\"%4\","),
                    {flag, logTime, plat, userName}));
    return out;
}

// The acknowledged number travels inside the content; the frame itself goes out as number 0.
QString acknowledgement(const QString &number)
{
    return CompactMessage::fillFrame(
        QStringLiteral("0#SYSTEM{\"doamin\":\"system\",\"command\":\"response\",\"content\":{\"currentIndex\":\"%1\"}}"),
        {number});
}

QString enterRoomFrame(const EnterRoomValues &v)
{
    // Placeholder numbers follow the value list, not their place in the text. %12 therefore keeps
    // its slot when lessonType is left out, and 13 and 14 need no renumbering.
    const QString lessonType = v.withLessonType ? QStringLiteral("\"lessonType\":\"%12\",") : QString();
    return CompactMessage::fillFrame(
        QStringLiteral("1#SYSTEM{\"command\":\"enterRoom\",\"content\":{\"qqvoiceVersion\":\"%14\",\"appVersion\":\"%1\","
                       "\"recordVersion\":\"%13\",\"MD5Pwd\":\"%2\",\"agoraVersion\":\"1.8\",\"userId\":\"%3\","
                       "\"userType\":\"%4\",\"sysInfo\":\"%5\",\"phone\":\"%6\",\"lessonId\":\"%7\",\"deviceInfo\":\"%8\","
                       "\"lat\":\"%9\",\"lng\":\"%10\",\"netType\":\"%11\",")
            + lessonType + QStringLiteral("\"appSource\":\"LUMO\"},\"domain\":\"system\"}"),
        {v.appVersion, v.md5Pwd, v.userId, v.userType, v.sysInfo, v.phone, v.lessonId, v.deviceInfo, v.lat, v.lng,
         v.netType, v.lessonType, v.recordVersion, v.qqvoiceVersion});
}

// The caller supplies the frame's own number, which is separate from the currentIndex carried in
// the content.
QString synchronizeFrame(int number, const QString &currentIndex, const QString &includeSelfMsg)
{
    return QString::number(number)
        + CompactMessage::fillFrame(QStringLiteral("#SYSTEM{\"command\":\"synchronize\",\"content\":{\"currentIndex\":\"%1\","
                                                   "\"includeSelfMsg\":\"%2\"},\"domain\":\"system\"}"),
                                    {currentIndex, includeSelfMsg});
}

QString onlineStateFrame(int number)
{
    return QString::number(number) + QStringLiteral("#SYSTEM{\"command\":\"onlineState\",\"domain\":\"system\"}");
}

QString exitRoomFrame()
{
    return QStringLiteral("0#SYSTEM{\"domain\":\"system\",\"command\":\"exitRoom\"}");
}

QString c2cDelayFrame(qint64 teaS, qint64 serverS, qint64 stu)
{
    return CompactMessage::fillFrame(
        QStringLiteral("0#SYSTEM{\"command\":\"c2cDelay\",\"content\":{\"tea_s\":\"%1\",\"server_s\":\"%2\",\"stu\":\"%3\"},"
                       "\"domain\":\"system\"}"),
        {QString::number(teaS), QString::number(serverS), QString::number(stu)});
}

// The quality text is ordered quality, delay, lost: "2,40,1" gives quality 2, delay 40, lost 1.
// Any other count of parts yields a null string, which callers must check before sending.
QString audioQualityFrame(const QString &userId, const QString &qualityText, const QString &bitrate,
                          const QString &supplier, const QString &videoType)
{
    const QStringList parts = qualityText.split(QLatin1Char(','));
    if (parts.size() != 3)
        return QString();
    return CompactMessage::fillFrame(
        QStringLiteral("0#SYSTEM{\"command\":\"audioQuality\",\"content\":{\"userId\":\"%1\",\"delay\":\"%2\",\"lost\":\"%3\","
                       "\"quality\":\"%4\",\"bitrate\":\"%5\",\"supplier\":\"%6\",\"videoType\":\"%7\"},\"domain\":\"system\"}"),
        {userId, parts.at(1), parts.at(2), parts.at(0), bitrate, supplier, videoType});
}

} // namespace onetoone_sitin
