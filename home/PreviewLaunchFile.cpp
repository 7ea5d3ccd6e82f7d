/*
 * Fills a fixed sample launch text with the caller's values and returns it as UTF-8. The template
 * holds two JSON objects joined by ###, and text() walks it once, character by character, looking
 * up each placeholder in a small table. Strings pass through escaped() on the way in, so a quote
 * or backslash in a value can't end the JSON string it lands in.
 */
#include "PreviewLaunchFile.h"

#include "platform/os/LumoSettings.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Members in the order the previewer's template has them; %0 .. %9 are
// filled, every other text is a fixed sample.
const char kTemplate[] =
    R"({"code":-1,"data":{"endTime":"2018-03-29 22:38:00","lessonId":%7,"lessonSecondCount":79920,)"
    R"("qqSign":"sample-sign","socketFlag":1,"isDoviReraz":%0,"startFlag":0,"startTime":"2018-03-29 00:26:00",)"
    R"("student":[{"functionSwitch":"","headPicture":"http://127.0.0.1/sample/student.png","id":1000001,)"
    R"("mobileNo":"13000000001","realName":"","type":"A"}],)"
    R"("teacher":{"functionSwitch":{"agora":"1","tencent":"0"},"headPicture":"http://127.0.0.1/sample/teacher.png",)"
    R"("mobileNo":"13000000002","realName":"","teacherId":2000002},"title":"",)"
    R"("title_short":"Sample lesson 00:26- 22:38"},"message":"SUCCESS","result":"success","success":true})"
    R"(###{"MD5Pwd":"%1","address":"%A","apiVersion":"%2","appVersion":"%3","deviceInfo":"%4","id":"%5",)"
    R"("lat":"31.2243","lessonType":"A","lng":"121.4768","logTime":"2018-03-29 13:32:27","mobileNo":"13000000001",)"
    R"("port":"5122","token":"%6","lessonStatus":"%8","udpPort":"5120","userName":"%9"})";

// The text of a JSON string literal without its quotes.
QString escaped(const QString &value)
{
    // The one-element array is written as ["..."], so cutting two characters from each end leaves
    // the inside of the literal: a"b is written as ["a\"b"] and comes back as a\"b.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(2, array.size() - 4));
}

} // namespace

QByteArray PreviewLaunchFile::text(const Values &v)
{
    const QString address = v.serverAddress.isEmpty() ? LumoSettings::text(QStringLiteral("Home/previewServerAddress"))
                                                       : v.serverAddress;
    // The position is the placeholder's digit: %7 takes values[7], the lesson id. A digit is used
    // as an index without a check, so the table must keep its ten entries in this order.
    const QString values[] = {QString::number(v.isDoviReraz), escaped(v.passwordDigest), escaped(v.apiVersion),
                              escaped(v.appVersion), escaped(v.deviceDescription), escaped(v.userId),
                              escaped(v.token), QString::number(v.lessonId), escaped(v.lessonStatus),
                              escaped(v.loginName)};
    const QString pattern = QString::fromUtf8(kTemplate);
    QString out;
    out.reserve(pattern.size() + 256);
    // One pass: a value is never read again, so "%5" inside a value stays as it is.
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A % that stands last, or before anything but a digit or A, is copied as it is.
        if (c == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar n = pattern.at(i + 1);
            if (n.isDigit()) {
                out += values[n.digitValue()];
                ++i;
                continue;
            }
            if (n == QLatin1Char('A')) {
                out += escaped(address);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out.toUtf8();
}
