/*
 * Links a board's views, its room and the lesson engine. Most LessonBoardFace methods turn their
 * arguments into a message text and pass it to hand(), which the concrete board implements and
 * whose flags say what happens to the page. Scrolling takes another path: getOffSetImage() stores
 * the offset, repaints through onCtentsSizeChanged() and then signals the views, sharing the
 * GetOffsetImage singleton on the way. connectLesson() does the wiring by signature strings, so
 * the slots it names must exist on the concrete board.
 */
#include "BoardFace.h"

#include "BlockingDownload.h"
#include "GetOffsetImage.h"
#include "OneToOneBoardTexts.h"

#include <QDebug>

void BoardFace::openPolygonPanel(int points)
{
    // The number of corners is dropped: the views get the same signal as for the ellipse.
    Q_UNUSED(points)
    emit sigToolWidgetShow();
}

void BoardFace::openEllipsePanel()
{
    emit sigToolWidgetShow();
}

void BoardFace::setPictureRate(double widthRate, double heightRate)
{
    m_pictureWidthRate = widthRate;
    m_pictureHeightRate = heightRate;
}

// Blocks the caller while a picture not yet on disk is fetched, with m_emotionTimeoutMs (5000 ms
// by default) as the limit.
QString BoardFace::justImageIsExisting(QString urls)
{
    return BlockingDownload::emotionPicture(urls, m_emotionTimeoutMs);
}

// Hands the scroll to the room without setting m_offsetY here; the board's own offset changes in
// getOffSetImage().
void LessonBoardFace::updataScrollMap(double scrollY)
{
    qDebug() << "==TrailBoard::updataScrollMap==" << scrollY;
    hand(OneToOneBoardTexts::zoomInOut(scrollY), true, false);
}

void LessonBoardFace::getOffSetImage(double offsetX, double offsetY, double zoomRate)
{
    // The offset kept is what scrollTo() returns, not the raw offsetY. It is stored before the
    // repaint so that painting code reading m_offsetY sees the new place.
    m_offsetY = GetOffsetImage::getInstance()->scrollTo(offsetY, zoomRate);
    qDebug() << "===getOffSetImage======" << offsetY << -m_offsetY;
    onCtentsSizeChanged();
    // The sign is turned for the views: a stored 0.5 goes out as -0.5, while offsetX and zoomRate
    // pass unchanged.
    emit sigZoomInOut(offsetX, -m_offsetY, zoomRate);
}

void LessonBoardFace::onCtentsSizeChanged()
{
    qDebug() << "========TrailBoard::onCtentsSizeChanged==" << scale() << width() << height();
    // repaintPage() only paints the surface, so update() must follow to get the item drawn again.
    repaintPage();
    update();
    GetOffsetImage::getInstance()->setImageBaseHeight(height());
}

void LessonBoardFace::setInterfaceUrls(QString urls)
{
    hand(OneToOneBoardTexts::magicface(urls), false, false);
}

void LessonBoardFace::handlCoursewareNameInfor(QString contents)
{
    // The one call here that asks for a redraw as well as keeping the text on the page.
    hand(contents, true, true);
}

void LessonBoardFace::setVideoStream(QString types, QString staues, QString times, QString address)
{
    hand(OneToOneBoardTexts::avControl(types, staues, times, address), true, false);
}

void LessonBoardFace::setSendStudentId(QString contents)
{
    hand(contents, true, false);
}

void LessonBoardFace::directSendInformation(QString contents)
{
    // Neither kept nor repainted: the text is passed to the room as it stands.
    hand(contents, false, false);
}

void LessonBoardFace::sendOpenAnswerParse(QString planId, QString columnId, QString questionId,
                                          QString childQuestionId, bool isOpen)
{
    // The text builder takes isOpen first, unlike this method's own argument order.
    hand(OneToOneBoardTexts::answerParsing(isOpen, planId, columnId, questionId, childQuestionId), true, false);
}

void LessonBoardFace::sendOpenCorrect(QString planId, QString columnId, QString questionId, QString childQuestionId,
                                      bool isOpen)
{
    Q_UNUSED(childQuestionId)
    hand(OneToOneBoardTexts::correct(isOpen, planId, columnId, questionId), true, false);
}

// With "1" listed for the own id the result is "1". Without an entry it is "0" in the room, and
// outside it a previous "1" stays "1". An entry with an empty value counts as missing.
QString LessonBoardFace::ownTrailRight(const QMap<QString, QString> &rights, const QString &ownUserId, bool inRoom,
                                       const QString &was)
{
    const QString own = rights.value(ownUserId);
    if (!own.isEmpty())
        return own;
    return inRoom ? QStringLiteral("0") : was;
}

// Call it once per engine, since a repeated call connects everything again and each signal then
// arrives twice. It must run no earlier than the concrete board's constructor, because slots are
// looked up by name in the object's meta-object, which before that is still the base class's.
void LessonBoardFace::connectLesson(QObject *engine)
{
    connect(this, SIGNAL(sigSendUrl(QString,double,double)), this, SLOT(onSigSendUrl(QString,double,double)));
    connect(this, SIGNAL(sigSendDocIDPageNo(QString)), this, SLOT(onSigSendDocIDPageNo(QString)));
    // The two connections above need no engine and stay in place without one.
    if (!engine)
        return;
    // The board's own handlers of the page, the room and the rights first.
    const struct
    {
        // These are strings, so a misspelt signature still compiles and shows only as the warning
        // below.
        const char *engine;
        // Either a slot or a signal; a signal here is emitted again with the same arguments.
        const char *board;
    } relays[] = {
        {SIGNAL(sigDrawPage(MessageModel)), SLOT(drawPage(MessageModel))},
        {SIGNAL(sigEnterOrSync(int)), SLOT(onSigEnterOrSync(int))},
        {SIGNAL(sigUserIdCameraMicrophone(QString,QString,QString)),
         SLOT(onSigUserIdCameraMicrophone(QString,QString,QString))},
        {SIGNAL(sigAuthtrail(QMap<QString,QString>)), SLOT(onSigAuthtrail(QMap<QString,QString>))},
        {SIGNAL(sigOpenCorrect(QJsonValue,bool)), SLOT(reNewCloudModifyPageData(QJsonValue,bool))},
        {SIGNAL(sigZoomInOut(double,double,double)), SLOT(getOffSetImage(double,double,double))},
        {SIGNAL(sigSendHttpUrl(QString)), SIGNAL(sigSendHttpUrl(QString))},
        {SIGNAL(sigStartClassTimeData(QString)), SIGNAL(sigStartClassTimeData(QString))},
        {SIGNAL(sigExitRoomIds(QString)), SIGNAL(sigExitRoomIds(QString))},
        {SIGNAL(sigDroppedRoomIds(QString)), SIGNAL(sigDroppedRoomIds(QString))},
        {SIGNAL(sigAvUrl(QString,QString,QString,QString)), SIGNAL(sigVideoAudioUrl(QString,QString,QString,QString))},
        {SIGNAL(justNetConnect(bool)), SIGNAL(justNetConnect(bool))},
        {SIGNAL(autoChangeIpResult(QString)), SIGNAL(autoChangeIpResult(QString))},
        {SIGNAL(sigShowNewCourseware(QJsonValue)), SIGNAL(sigShowNewCourseware(QJsonValue))},
        {SIGNAL(sigShowNewCoursewareItem(QJsonValue)), SIGNAL(sigShowNewCoursewareItem(QJsonValue))},
        {SIGNAL(sigStarAnswerQuestion(QJsonValue)), SIGNAL(sigStarAnswerQuestion(QJsonValue))},
        {SIGNAL(sigStopAnswerQuestion(QJsonValue)), SIGNAL(sigStopAnswerQuestion(QJsonValue))},
        {SIGNAL(sigOpenAnswerParsing(QJsonValue)), SIGNAL(sigOpenAnswerParsing(QJsonValue))},
        {SIGNAL(sigCloseAnswerParsing(QJsonValue)), SIGNAL(sigCloseAnswerParsing(QJsonValue))},
        {SIGNAL(sigCloseCorrect(QJsonValue)), SIGNAL(sigCloseCorrect(QJsonValue))},
        {SIGNAL(sigCorrect(QJsonValue)), SIGNAL(sigCorrect(QJsonValue))},
        {SIGNAL(sigAutoPicture(QJsonValue)), SIGNAL(sigAutoPicture(QJsonValue))},
        {SIGNAL(sigGetLessonListFail()), SIGNAL(sigGetLessonListFail())},
        {SIGNAL(sigInterNetChange(int)), SIGNAL(sigInterNetChange(int))},
    };
    for (const auto &relay : relays) {
        // A failed relay is logged and the rest are still connected. The + 1 skips the code digit
        // that SIGNAL() puts before the signature.
        if (!connect(engine, relay.engine, this, relay.board))
            qWarning().noquote() << "LessonBoardFace::connectLesson cannot relay" << (relay.engine + 1);
    }
}
