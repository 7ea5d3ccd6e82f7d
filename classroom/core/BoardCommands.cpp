/*
 * Checks the content of board messages, applies it to the page store and reports the outcome
 * through signals emitted on the engine. Strokes are kept as raw message text under their sender,
 * so a later clear or undo can pick out one user's work. The document type of the last accepted
 * courseware message stays in the object and decides whether H5 state is sent after page changes.
 * The slots at the end build message texts for the engine instead, except that goPage turns the
 * page directly before the lesson has started.
 */
#include "BoardCommands.h"

#include "ClassroomWords.h"
#include "CompactMessage.h"
#include "ContentReader.h"
#include "CoursewarePageStore.h"
#include "RoomState.h"
#include "SocketHandler.h"
#include "TemporaryParameter.h"

#include <QDebug>
#include <QElapsedTimer>

using W = ClassroomWords;

namespace {

const QString kPageTypeOutOfRange = QStringLiteral("翻页/加页/删页操作类型不在范围内!");

// Image addresses: absent, or an array of texts.
bool urlsReadable(const QJsonObject &content)
{
    const QJsonValue urls = content.value(W::contentUrls);
    if (urls.isUndefined() || urls.isNull())
        return true;
    if (!urls.isArray())
        return false;
    // One entry that is not text rejects the whole list, because textsOf would turn it into an
    // empty address.
    for (const QJsonValue &url : urls.toArray())
        if (!url.isString())
            return false;
    return true;
}

QStringList textsOf(const QJsonArray &urls)
{
    QStringList out;
    for (const QJsonValue &url : urls)
        out.append(url.toString());
    return out;
}

void logBadContent(const QString &cmd, const QString &key)
{
    qDebug().noquote() << "BoardCommands dropped" << cmd << "with a bad value of" << key;
}

// All four values go into one arg call, so a percent sign inside a value is not filled in again.
// The number is written as quoted text: page, goto, page and 3 give
// {"domain":"page","command":"goto","content":{"page":"3"}}. Nothing is escaped here, so pass
// fixed words only.
QString boardText(const char *domain, const char *command, const char *key, int value)
{
    return QStringLiteral("{\"domain\":\"%1\",\"command\":\"%2\",\"content\":{\"%3\":\"%4\"}}")
        .arg(QLatin1String(domain), QLatin1String(command), QLatin1String(key), QString::number(value));
}

} // namespace

BoardCommands::BoardCommands(SocketHandler &engine, CoursewarePageStore &pages) : m_engine(engine), m_pages(pages) {}

void BoardCommands::onTrail(const QString &uid, const QJsonObject &content, const QString &text)
{
    ContentReader r(content);
    const QString dockId = r.text(W::contentDockId);
    if (!r.ok())
        return logBadContent(W::cmdTrail, r.bad());
    if (dockId.isEmpty())
        return;
    // Strokes may come from anyone, new courseware pages only from the teacher.
    if (!m_pages.has(CoursewarePageStore::listId(dockId)) && !m_engine.senderAllowed(W::cmdDoc, uid))
        return;
    if (!switchCourseware(content, text))
        return;
    if (MessageModel *page = m_pages.clampedPage())
        page->addMsg(uid, text);
}

void BoardCommands::onPoint(const QJsonObject &content)
{
    ContentReader r(content);
    const int x = r.integer(W::contentX, -1);
    const int y = r.integer(W::contentY, -1);
    if (!r.ok())
        return logBadContent(W::cmdPoint, r.bad());
    // Coordinates travel as whole millionths: x 500000 and y 250000 become 0.5 and 0.25. The
    // floating-point divisor keeps the fraction.
    emit m_engine.sigPointerPosition(x / 1000000.0, y / 1000000.0);
}

void BoardCommands::onDoc(const QJsonObject &content, const QString &text)
{
    ContentReader r(content);
    const int pageNo = r.integer(W::contentPageNo);
    // The total is not used, but reading it lets an unreadable value fail the check below and drop
    // the message.
    r.integer(W::contentTotalNum);
    const QString dockId = CoursewarePageStore::listId(r.text(W::contentDockId));
    const int docType = r.integer(W::contentDocType);
    const QString h5Url = r.text(W::contentH5Url);
    if (!r.ok())
        return logBadContent(W::cmdDoc, r.bad());
    if (!urlsReadable(content))
        return logBadContent(W::cmdDoc, W::contentUrls);

    // Set only after the checks, so a dropped message leaves the previous courseware state alone,
    // and before any page work, because insertCoursewarePages tests m_docType.
    m_docType = docType;
    m_h5Url = h5Url;
    emit m_engine.sigH5Courseware(docType, h5Url);
    if (dockId.isEmpty())
        return;
    // A stored courseware is either handed back to the store with no new addresses or shown at the
    // requested page, depending on the profile. An unknown one gets its list from the addresses in
    // this message.
    if (m_pages.has(dockId) && m_engine.profile().docKeepsStoredPage) {
        m_pages.insertCoursewarePages(QStringList(), dockId);
    } else if (m_pages.has(dockId)) {
        m_pages.showCourseware(dockId, pageNo);
        // Until m_synced is set nothing is sent here; showSynchronisedState in ClassCommands sends
        // the state at the end of the synchronisation.
        if (m_docType == 3 && m_engine.m_synced)
            synCoursewareInfo();
    } else {
        switchCourseware(content, text);
    }
}

void BoardCommands::onPage(const QJsonObject &content)
{
    ContentReader r(content);
    const int type = r.integer(W::contentType);
    const int pageNo = r.integer(W::contentPageNo);
    r.integer(W::contentTotalNum);
    if (!r.ok())
        return logBadContent(W::cmdPage, r.bad());

    if (type == 1) {
        const int last = m_pages.pageCount() - 1;
        // With 5 pages the last index is 4, so a request for page 9 turns to 4 when the profile
        // stops at the last page; otherwise 9 reaches turnTo unchanged.
        m_pages.turnTo(m_engine.profile().pageTurnStopsAtLast ? qMin(pageNo, last) : pageNo);
    } else if (type == 2) {
        // The page is inserted in either case, but the add signal needs m_synced, so inserts made
        // before the first synchronisation ends are not announced.
        m_pages.insertPageAfterCurrent();
        if (m_engine.m_synced)
            emit m_engine.sigPageOpera(QStringLiteral("add"));
    } else if (type == 3) {
        // The store decides whether the page may go. A refusal is signalled in any case, a removal
        // only once synchronised, and a replacement not at all.
        switch (m_pages.deleteCurrentPage()) {
        case CoursewarePageStore::Deletion::NoPage:
            qDebug().noquote() << "BoardCommands::onPage delete without pages";
            break;
        case CoursewarePageStore::Deletion::Refused:
            emit m_engine.sigIsCourseWare();
            break;
        case CoursewarePageStore::Deletion::Replaced:
            break;
        case CoursewarePageStore::Deletion::Removed:
            if (m_engine.m_synced)
                emit m_engine.sigPageOpera(QStringLiteral("delete"));
            break;
        }
    } else {
        qDebug().noquote() << "BoardCommands::onPage" << kPageTypeOutOfRange;
    }
}

void BoardCommands::onZoom(const QJsonObject &content)
{
    ContentReader r(content);
    if (!r.has(W::contentDockId) || !r.has(W::contentRatio) || !r.has(W::contentOffsetX)
        || !r.has(W::contentOffsetY))
        return;
    // Values are millionths: a ratio of 1500000 becomes 1.5. The results stay local until r.ok()
    // has covered all three reads.
    const double ratio = r.integer64(W::contentRatio) / 1000000.0;
    const double offsetX = r.integer64(W::contentOffsetX) / 1000000.0;
    const double offsetY = r.integer64(W::contentOffsetY) / 1000000.0;
    if (!r.ok())
        return logBadContent(W::cmdZoom, r.bad());
    // The zoom is kept with the page as well as signalled; the signal below goes out even when
    // there is no page.
    if (MessageModel *page = m_pages.clampedPage()) {
        page->offsetX = offsetX;
        page->offsetY = offsetY;
        page->zoomRate = ratio;
    }
    emit m_engine.sigZoomInOut(offsetX, offsetY, ratio);
}

// Clear (1) and undo (2) pass the sender's uid, the same key onTrail stores strokes under. Another
// type is only logged, yet an existing page is still redrawn.
void BoardCommands::onOperation(const QString &uid, const QJsonObject &content)
{
    ContentReader r(content);
    const int type = r.integer(W::contentType);
    r.integer(W::contentPageNo);
    r.integer(W::contentTotalNum);
    if (!r.ok())
        return logBadContent(W::cmdOperation, r.bad());
    MessageModel *page = m_pages.clampedPage();
    if (type == 1) {
        if (page)
            page->clearUserMsgs(uid);
    } else if (type == 2) {
        qDebug().noquote() << "=====undo===" << m_pages.currentDockId() << uid;
        if (page)
            page->undo(uid);
    } else {
        qDebug().noquote() << "BoardCommands::onOperation" << kPageTypeOutOfRange;
    }
    if (page)
        showPage();
}

void BoardCommands::onPlayAnimation(const QJsonObject &message, const QJsonObject &content)
{
    // The whole message is needed for this test, because apply turns absent content into an empty
    // object and the two cases look alike in content.
    if (!message.contains(W::keyContent))
        return;
    ContentReader r(content);
    const int step = r.integer(W::contentStep);
    const QString pageId = r.id(W::contentPageId);
    const int pageNo = r.integer(W::contentPageNo);
    const QString dockId = r.id(W::contentDockId);
    if (!r.ok())
        return logBadContent(W::cmdPlayAnimation, r.bad());
    // The page number is kept as text because it later serves as a key in synCoursewareInfo.
    // Entries are only appended here, so their order is the order of arrival.
    m_animations.append(CachedAnimation{dockId, QStringLiteral("3"), QString::number(pageNo), QString(), step});
    m_lastAnimStep = step;
    qDebug().noquote() << "==cachePlayAnimation==" << step << pageId;
    emit m_engine.sigPlayAnimation(pageId, step);
}

bool BoardCommands::switchCourseware(const QString &text)
{
    QJsonObject object;
    if (!CompactMessage::parse(text, &object)) {
        qDebug().noquote() << "SocketHandler::switchCourseware Error:Json错误,Json解析失败!";
        return false;
    }
    return switchCourseware(object.value(W::keyContent).toObject(), text);
}

bool BoardCommands::updateCoursewareInfo(const QString &dockId, const QString &text)
{
    QJsonObject object;
    if (!CompactMessage::parse(text, &object)) {
        qDebug().noquote() << "SocketHandler::updateCoursewareInfo Error:Json错误,Json解析失败!";
        return m_pages.has(dockId);
    }
    return updateCoursewareInfo(dockId, object.value(W::keyContent).toObject(), text);
}

// Answers whether the courseware has pages, creating them when needed. It does not turn to an
// already stored one; onDoc does that with showCourseware.
bool BoardCommands::switchCourseware(const QJsonObject &content, const QString &text)
{
    ContentReader r(content);
    const QString dockId = CoursewarePageStore::listId(r.text(W::contentDockId));
    const QString pageId = r.id(W::contentPageId);
    if (!r.ok() || dockId.isEmpty())
        return false;
    if (dockId == m_pages.currentDockId()) {
        // The current courseware may lack a list; it then gets a one-entry list made from the page
        // id, with no need for addresses in the message.
        if (!m_pages.has(dockId))
            insertCoursewarePages(QJsonArray{pageId}, dockId);
        return true;
    }
    if (m_pages.has(dockId))
        return true;
    QElapsedTimer took;
    took.start();
    if (!updateCoursewareInfo(dockId, content, text))
        return false;
    qDebug().noquote() << "TIME:" << took.elapsed();
    return true;
}

bool BoardCommands::updateCoursewareInfo(const QString &dockId, const QJsonObject &content, const QString &text)
{
    if (m_pages.has(dockId))
        return true;
    qDebug().noquote() << "==updateCoursewareInfo==" << content << text;
    if (!urlsReadable(content)) {
        logBadContent(W::contentUrls, W::contentUrls);
        return false;
    }
    const QJsonValue urls = content.value(W::contentUrls);
    if (!urls.isArray())
        return false;
    insertCoursewarePages(urls.toArray(), dockId);
    return m_pages.has(dockId);
}

void BoardCommands::insertCoursewarePages(const QJsonArray &urls, const QString &dockId)
{
    if (dockId.isEmpty())
        return;
    m_pages.insertCoursewarePages(textsOf(urls), dockId);
    if (m_docType == 3 && m_engine.m_synced)
        synCoursewareInfo();
}

void BoardCommands::showPage()
{
    emit m_engine.sigDrawPage(m_pages.shownPage());
}

void BoardCommands::redraw()
{
    if (!m_pages.clampedPage()) {
        qDebug().noquote() << "BoardCommands::redraw no page for" << m_pages.currentDockId();
        return;
    }
    showPage();
}

void BoardCommands::synCoursewareInfo()
{
    if (m_docType != 3)
        return;
    QMap<QString, int> steps;
    // Later commands overwrite earlier ones for the same page: steps 1 and then 4 for page 2 leave
    // 4. The stored id is as received while the current one is in list form, so they are matched
    // by containment, not equality.
    for (const CachedAnimation &a : qAsConst(m_animations)) {
        if (a.dockId.contains(m_pages.currentDockId()))
            steps.insert(a.pageNo, a.step);
    }
    QJsonArray pageInfos;
    const QList<MessageModel> pages = m_pages.pages(m_pages.currentDockId());
    for (int i = 0; i < pages.size(); ++i) {
        pageInfos.append(QJsonObject{{QStringLiteral("courseWareType"), pages.at(i).isCourseware},
                                     {QStringLiteral("pageNo"), i},
                                     {QStringLiteral("url"), QString()},
                                     {QStringLiteral("currentAnimStep"), steps.value(QString::number(i), 0)}});
    }
    const QJsonObject info{{QStringLiteral("lessonId"), m_engine.session().lessonId},
                           {QStringLiteral("h5Url"), m_h5Url},
                           {QStringLiteral("courseWareId"), m_pages.currentDockId()},
                           {QStringLiteral("courseWareType"), m_docType},
                           {QStringLiteral("currentPageNo"), m_pages.currentPage()},
                           {QStringLiteral("pageInfos"), pageInfos}};
    emit m_engine.sigSynCoursewareInfo(info);
    emit m_engine.sigSynCoursewareStep(QString::number(m_pages.currentPage()), m_lastAnimStep);
    qDebug().noquote() << "====AAAA====" << info;
}

// ---- The engine's board slots -----------------------------------------------

void BoardCommands::addPage()
{
    m_engine.sendLocalMessage(boardText("page", "insert", "page", m_pages.currentPage()), true, true);
}

void BoardCommands::deletePage()
{
    const MessageModel *page = m_pages.clampedPage();
    if (page && page->isCourseware != 0) {
        emit m_engine.sigEnterOrSync(12);
        return;
    }
    m_engine.sendLocalMessage(boardText("page", "delete", "page", m_pages.currentPage()), true, true);
}

void BoardCommands::clearScreen()
{
    m_engine.sendLocalMessage(boardText("draw", "clear", "page", m_pages.currentPage()), true, true);
}

void BoardCommands::undo()
{
    m_engine.sendLocalMessage(boardText("draw", "undo", "pageIndex", m_pages.currentPage()), true, true);
}

// Sizes are written with six decimals, so 0.5 becomes 0.500000, and like the page index they
// travel as quoted text.
void BoardCommands::picture(const QString &url, double width, double height)
{
    // The address goes in escaped: a quote in it must not turn the text into a command.
    m_engine.sendLocalMessage(
        CompactMessage::fillFrame(QStringLiteral("{\"domain\":\"draw\",\"command\":\"picture\",\"content\":{"
                                                 "\"pageIndex\":\"%1\",\"url\":\"%2\",\"width\":\"%3\",\"height\":\"%4\"}}"),
                                  {QString::number(m_pages.currentPage()), url, QString::number(width, 'f', 6),
                                   QString::number(height, 'f', 6)}),
        true, true);
}

void BoardCommands::goPage(int pageIndex)
{
    const int count = m_pages.pageCount();
    const bool classStarted = RoomState::current()->m_classStarted;
    qDebug().noquote() << "SocketHandler::goPage(" << pageIndex << classStarted << count;
    // Valid indexes run from 0 to count - 1, so an empty list accepts none. showPage below relies
    // on this, as it makes no check itself.
    if (pageIndex < 0 || pageIndex >= count)
        return;
    if (classStarted) {
        // During the lesson the student cannot turn pages: only a redraw.
        m_engine.sendLocalMessage(boardText("page", "goto", "page", pageIndex), true, true);
        return;
    }
    m_pages.setCurrentPage(pageIndex);
    showPage();
}
