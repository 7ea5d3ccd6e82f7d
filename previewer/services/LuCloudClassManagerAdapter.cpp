/*
 * Feeds the shared core with the previewer's HTTP client, lesson id and base addresses, answers
 * the lesson list from a local file when the mini-class flag is 2, and packs a downloaded text
 * trail into one JSON reply. The trail path starts in getLessonWriteTrail, which asks the platform
 * for an address; downloadTrailFile fetches the body and wrapTrail cuts it into lines and escapes
 * them as JSON strings. On the way wrapTrail reports a version sign, which getLessonWriteTrail
 * turns into the old-version flag kept in PreviewerValues.
 */
#include "LuCloudClassManagerAdapter.h"

#include "classroom/core/LaunchFile.h"
#include "pc-common/net/NetReply.h"
#include "pc-common/net/NetRequest.h"
#include "previewer/core/PreviewerValues.h"
#include "classroom/core/RequestValues.h"
#include "previewer/core/LuHttpClient.h"
#include "platform/os/WholeFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace previewer {

// The text stops inside the open "commands" array. What follows must be comma-separated JSON
// values and then "]}}", which closes the array, "content" and the outer object.
const char *const LuCloudClassManagerAdapter::kTrailHead
    = "16#{10002487:1522720677947}#{\"domain\":\"server\",\"command\":\"synchronize\",\"content\":{\"state\":\"complete\",\"commands\":[";

namespace {
CloudClassAdapterCore::Variant previewerVariant()
{
    CloudClassAdapterCore::Variant v;
    // Handed over as a function, so the lesson id is read when the core calls it, not when the
    // adapter is built.
    v.lessonId = [] { return PreviewerValues::lessonId(); };
    v.userType = [] { return QStringLiteral("TEA"); };
    return v;
}

// A trail is never this big; beyond it the download is refused.
constexpr qint64 kTrailMaxBytes = 256LL * 1024 * 1024;
// A download that keeps trickling still ends.
constexpr int kTrailTotalBoundMs = 10 * 60 * 1000;
} // namespace

LuCloudClassManagerAdapter::LuCloudClassManagerAdapter(QObject *parent)
    : CloudClassAdapterCore(
          previewerVariant(),
          [](const QString &url, const Params &params) {
              return LuHttpClient::getInstance()->httpPostMultipart(url, params);
          },
          LuHttpClient::getInstance(), parent)
{
    setBases(LuHttpClient::getRunUrl(0), LuHttpClient::getRunUrl(1));
}

// With flag 2 the result is true on each path, even when no list could be read.
bool LuCloudClassManagerAdapter::takeLocalLessonList()
{
    if (PreviewerValues::miniClassFlag() != 2)
        return false;
    const QString folder = m_smallGroupFolder.isEmpty() ? LaunchFile::tempFolder() : m_smallGroupFolder;
    // A missing folder is created and no signal goes out; a missing file in an existing folder
    // still emits an empty list.
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        return true;
    }
    const QString path = QDir(folder).filePath(QStringLiteral("miniCourware.ini"));
    const WholeFile file = WholeFile::read(path, WholeFile::kLaunchCap, "LuCloudClassManagerAdapter::getLessonList");
    QJsonArray data;
    if (file.ok()) {
        // Text that does not parse gives an empty object here, and so an empty list.
        const QJsonDocument document = QJsonDocument::fromJson(file.bytes());
        data = document.object().value(QLatin1String("data")).toArray();
    } else {
        qDebug().noquote() << "LuCloudClassManagerAdapter::getLessonList cannot read" << path;
    }
    // The key is the position in data, so entry 2 keeps key 2 even when entry 1 has no images. The
    // images are stored before the signal, so that a directly connected slot finds them.
    for (int i = 0; i < data.size(); ++i) {
        const QJsonArray images = data.at(i).toObject().value(QLatin1String("images")).toArray();
        if (!images.isEmpty())
            planImageStore().insert(i, images);
    }
    emit sigMiniHandoutInfo(data);
    return true;
}

namespace {
bool lineHas(const char *begin, const char *end, const char *word, size_t length)
{
    // The line has no terminating zero, so a string search would run on into the lines behind it.
    return memmem(begin, size_t(end - begin), word, length) != nullptr;
}

// How each byte is written in a JSON string, as the JSON writer does:
// quotes, backslashes and control characters escaped. Bytes beyond ASCII
// have no length in the first table (the caller takes them another way).
struct Escapes
{
    struct Entry
    {
        // The longest escape takes six characters; eight let writeEscaped copy a fixed size.
        char text[8];
        int length;
    };
    Entry asciiOnly[256];
    Entry any[256];

    Escapes()
    {
        static const char hex[] = "0123456789abcdef";
        for (int i = 0; i < 256; ++i) {
            Entry e{{char(i)}, 1};
            // Zero means that there is no short form. The zero byte itself also lands there and is
            // then caught by the control-character branch.
            const char named = i == '"' ? '"' : i == '\\' ? '\\' : i == '\b' ? 'b' : i == '\f' ? 'f'
                               : i == '\n' ? 'n' : i == '\r' ? 'r' : i == '\t' ? 't' : 0;
            if (named) {
                e = Entry{{'\\', named}, 2};
            } else if (i < 0x20) {
                e = Entry{{'\\', 'u', '0', '0', hex[i >> 4], hex[i & 15]}, 6};
            }
            any[i] = e;
            asciiOnly[i] = e;
            if (i >= 0x80)
                asciiOnly[i].length = 0;
        }
    }
};

// Writes text escaped for a JSON string; the room behind `to` is at least
// six times the text and eight bytes more. With asciiOnly it stops at the
// first byte beyond ASCII and gives nullptr.
char *writeEscaped(char *to, const char *begin, const char *end, bool asciiOnly)
{
    static const Escapes escapes;
    const Escapes::Entry *table = asciiOnly ? escapes.asciiOnly : escapes.any;
    for (const char *c = begin; c != end; ++c) {
        const Escapes::Entry &e = table[static_cast<unsigned char>(*c)];
        // What was written so far stays behind `to`; the caller overwrites it by starting again
        // from the same place.
        if (e.length == 0)
            return nullptr;
        // Eight bytes are copied whatever the length, and the next entry overwrites the surplus.
        // For n bytes the last copy ends at most at 6(n-1)+8 = 6n+2, which is why the room must
        // exceed six times the text.
        std::memcpy(to, e.text, 8);
        to += e.length;
    }
    return to;
}

char *writeNumber(char *to, int n)
{
    char digits[12];
    int count = 0;
    // Digits come out lowest first and are then copied backwards: 120 is stored as 0, 2, 1. The
    // test at the end lets 0 still write one digit. n must not be negative.
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count > 0)
        *to++ = digits[--count];
    return to;
}
} // namespace

QByteArray LuCloudClassManagerAdapter::wrapTrail(const QByteArray &trail, int *version)
{
    // The lines are cut and escaped as bytes: a long trail is not turned
    // into UTF-16 and a document of strings only to be written out again.
    static const char kDomain[] = "domain";
    static const char kOld[] = "version:2.3.2";
    static const char kNew[] = "version:3.10.19";
    // A first guess with a quarter extra for escapes; the loop enlarges it when needed. Bytes
    // beyond `used` are uninitialized until the final resize cuts them off.
    QByteArray out(trail.size() + trail.size() / 4 + 64, Qt::Uninitialized);
    int used = 0;
    const char *const stop = trail.constData() + trail.size();
    const char *line = trail.constData();
    for (int i = 0;; ++i) {
        const char *feed = static_cast<const char *>(std::memchr(line, '\n', size_t(stop - line)));
        const char *end = feed ? feed : stop;
        // Lines without "domain" are left out but still counted, so the number is the line's place
        // in the trail: if only the second line qualifies, the sole element starts with "1#.
        if (lineHas(line, end, kDomain, sizeof kDomain - 1)) {
            const char *text = end > line && end[-1] == '\r' ? end - 1 : end;
            // ',"', the line number, '#', the text escaped (with the writer's room), '"'.
            const int most = int(text - line) * 6 + 32;
            // Six bytes for each byte of text is the worst case. The 32 cover the comma, two
            // quotes, '#', up to ten digits and the eight bytes writeEscaped asks for. Resizing
            // may move the block, so `to` is taken only afterwards.
            if (used + most > out.size())
                out.resize(std::max(out.size() * 2, used + most));
            char *to = out.data() + used;
            if (used > 0)
                *to++ = ',';
            *to++ = '"';
            to = writeNumber(to, i);
            *to++ = '#';
            char *written = writeEscaped(to, line, text, true);
            if (!written) {
                // Text beyond ASCII: through QString, so that bytes that are
                // not UTF-8 become replacement characters.
                const QByteArray repaired = QString::fromUtf8(line, int(text - line)).toUtf8();
                // Measured anew, because the repaired text can be longer than the line: one
                // invalid byte becomes a three-byte replacement character.
                const int longest = int(to - out.constData()) + repaired.size() * 6 + 16;
                if (longest > out.size()) {
                    // The offset is saved first, since resize may leave `to` pointing into the old
                    // block.
                    const int at = int(to - out.constData());
                    out.resize(std::max(out.size() * 2, longest));
                    to = out.data() + at;
                }
                written = writeEscaped(to, repaired.constData(), repaired.constData() + repaired.size(), false);
            }
            *written++ = '"';
            used = int(written - out.constData());
        } else if (version) {
            // Looked for only in lines without "domain"; if several match, the last one decides.
            if (lineHas(line, end, kOld, sizeof kOld - 1))
                *version = 1;
            else if (lineHas(line, end, kNew, sizeof kNew - 1))
                *version = -1;
        }
        // The last piece is handled before the loop ends, so a trail without a final line feed
        // loses nothing.
        if (!feed)
            break;
        line = feed + 1;
    }
    out.resize(used);
    return out;
}

QByteArray LuCloudClassManagerAdapter::getLessonWriteTrail(const QString &lessonId)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), lessonId);
    params.insert(QStringLiteral("userType"), userType());
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());
    params.insert(QStringLiteral("apiVersion"), RequestValues::apiVersion());
    const QJsonObject reply = request(apiBase(), QStringLiteral("/lesson/getTrailUrl"), params);
    if (reply.value(QLatin1String("result")).toString().toLower() != QLatin1String("success")) {
        qDebug().noquote() << "LuCloudClassManagerAdapter::getLessonWriteTrail"
                           << QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
        return QByteArray();
    }
    // A failed download gives an empty trail, so the caller still receives a well-formed reply
    // with no commands, and the old-version flag keeps its value.
    const QByteArray trail = downloadTrailFile(reply.value(QLatin1String("data")).toString());
    int version = 0;
    const QByteArray elements = wrapTrail(trail, &version);
    if (version > 0)
        PreviewerValues::oldVersion() = true;
    else if (version < 0)
        PreviewerValues::oldVersion() = false;
    qDebug() << "LuCloudClassManagerAdapter::getLessonWriteTrail" << trail.size() << "bytes, old version"
             << PreviewerValues::oldVersion();
    return QByteArray(kTrailHead) + elements + "]}}";
}

QByteArray LuCloudClassManagerAdapter::downloadTrailFile(const QString &url)
{
    // A reply without a "data" text gives an empty address, which has no scheme and is turned away
    // below.
    const QUrl target(url, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qDebug().noquote() << "LuCloudClassManagerAdapter::downloadTrailFile not a web address" << NetRequest::forLog(target);
        return QByteArray();
    }
    NetRequest get(target);
    get.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Two bounds work together: the first ends a silent connection, the second ends the whole
    // transfer after 600000 ms even if bytes keep coming.
    get.setTransferTimeout(m_trailStallMs);
    get.setTimeout(kTrailTotalBoundMs);
    get.setMaxReplyBytes(kTrailMaxBytes);
    const NetReply reply = get.get();
    if (!reply.answered() || reply.error == QNetworkReply::TimeoutError
        || reply.error == QNetworkReply::OperationCanceledError) {
        // A cut-off trail would end in half a message.
        qDebug().noquote() << "LuCloudClassManagerAdapter::downloadTrailFile stalled or cut off" << NetRequest::forLog(target);
        return QByteArray();
    }
    return reply.body;
}

} // namespace previewer
