// The board controller: the draw messages it builds, which of them reach the
// engine's queue, its page copy and the board form of a stroke.
#include "BoardFixture.h"
#include "GetOffsetImage.h"
#include "MiniStuWhiteBoardCtrl.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using namespace BoardTest;

namespace {

struct Handed
{
    QString text;
    bool append;
    bool redraw;
};

QJsonObject parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

class TestWhiteBoardCtrl : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<MiniStuWhiteBoardCtrl> m_ctrl;
    QList<Handed> m_handed;
    HttpStub m_stub;

private slots:
    void initTestCase()
    {
        setRecords();
        QVERIFY(m_stub.start());
        GetOffsetImage::getInstance()->setDownloadTimeoutMs(2000);
    }

    void init()
    {
        m_handed.clear();
        clearDocumentsFolder("Lumo/Image/9001");
        clearDocumentsFolder("Lumo/emotion");
        QDir().mkpath(GetOffsetImage::getInstance()->imagePath());
        m_ctrl.reset();
        m_engine.reset(new Engine);
        m_ctrl.reset(new MiniStuWhiteBoardCtrl(m_engine->get()));
        m_ctrl->setMessageTap([this](const QString &t, bool a, bool r) { m_handed.append({t, a, r}); });
        TemporaryParameter::gestance()->m_classStarted = false;
    }

    void penStrokeOfThePart()
    {
        QVERIFY(m_ctrl->drawLine({QPointF(0.5, 0.25), QPointF(0.5, 0.3)}, 1, 0.000997, 0.02, "#ff0000", 0.5, 1.0));
        const QList<QJsonObject> trails = m_engine->queuedWithCmd("trail");
        QCOMPARE(trails.size(), 1);
        const QJsonObject content = trails.first().value("content").toObject();
        QCOMPARE(content.value("pts").toArray(), (QJsonArray{500000, 625000, 500000, 650000}));
        QCOMPARE(content.value("width").toInt(), 997);
        QCOMPARE(content.value("color").toString(), QString("ff0000"));
        QCOMPARE(content.value("type").toInt(), 1);
        QCOMPARE(content.value("dockId").toString(), QString("000000"));
        QCOMPARE(content.value("pageId").toString(), QString("0"));
        QVERIFY(!m_engine->get()->queued().first().contains(' '));
        // Queued, not redrawn, and echoed under "temp" for the own board.
        QCOMPARE(m_handed.size(), 1);
        QVERIFY(m_handed.first().append);
        QVERIFY(!m_handed.first().redraw);
        QCOMPARE(m_ctrl->pageModel().getMsgs().size(), 1);
        QCOMPARE(m_ctrl->pageModel().getMsgs().first()->userId, QString("temp"));
    }

    void eraserStroke()
    {
        m_ctrl->drawLine({QPointF(0.1, 0.1), QPointF(0.2, 0.2)}, 2, 0.000997, 0.03, "#ff0000", 1.0, 0.0);
        const QJsonObject content = m_engine->queuedWithCmd("trail").first().value("content").toObject();
        QCOMPARE(content.value("color").toString(), QString("ffffff"));
        QCOMPARE(content.value("type").toInt(), 0);
        QCOMPARE(content.value("width").toInt(), 30000);
    }

    void parseTrail_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("type");       // empty: an empty board form
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        const QString trail = "{\"cmd\":\"trail\",\"sn\":3,\"uid\":\"2002\",\"content\":{\"pts\":[123456,654321],"
                              "\"width\":997,\"color\":\"00aeef\",\"type\":%1,\"dockId\":\"000000\",\"pageId\":\"0\"}}";
        QTest::newRow("pen") << trail.arg(1) << "pencil" << "0.123456" << "0.654321";
        QTest::newRow("eraser 0") << trail.arg(0) << "eraser" << "0.123456" << "0.654321";
        QTest::newRow("eraser 2") << trail.arg(2) << "eraser" << "0.123456" << "0.654321";
        QTest::newRow("pointer") << "{\"cmd\":\"point\",\"content\":{\"x\":1,\"y\":2}}" << "" << "" << "";
        QTest::newRow("polygon") << "{\"command\":\"polygon\",\"content\":{},\"domain\":\"draw\"}" << "" << "" << "";
        QTest::newRow("not JSON") << "trail{" << "" << "" << "";
    }
    void parseTrail()
    {
        QFETCH(QString, message);
        QFETCH(QString, type);
        QFETCH(QString, x);
        QFETCH(QString, y);
        if (message == "trail{")
            QTest::ignoreMessage(QtWarningMsg, "json trail msg  parse is failed!");
        const QString board = m_ctrl->parseTrail(message);
        if (type.isEmpty()) {
            QVERIFY(board.isEmpty());
            return;
        }
        const QJsonObject o = parse(board);
        QCOMPARE(o.value("command").toString(), QString("trail"));
        QCOMPARE(o.value("domain").toString(), QString("draw"));
        QCOMPARE(o.value("sn").toInt(), 3);
        const QJsonObject content = o.value("content").toObject();
        QCOMPARE(content.value("type").toString(), type);
        QCOMPARE(content.value("width").toString(), QString("0.000997"));
        QCOMPARE(content.value("color").toString(), QString("00aeef"));
        QCOMPARE(content.value("pts").toArray(), (QJsonArray{123456, 654321}));
        QCOMPARE(content.value("trail").toArray(), (QJsonArray{QJsonObject{{"x", x}, {"y", y}}}));
    }

    void textsThatStayOnTheBoard()
    {
        // Domain-and-command texts: handed over, never queued for the room.
        QVERIFY(m_ctrl->drawScroll(0, 0.5));
        QVERIFY(m_ctrl->drawExpression("smile\",\"cmd\":\"trail"));
        QVERIFY(m_ctrl->drawImage("http://cdn/p.png", 0.5, 0.25));
        QCOMPARE(m_handed.size(), 3);
        QCOMPARE(m_handed.at(0).text, QString("{\"command\":\"zoomInOut\",\"domain\":\"control\",\"content\":"
                                              "{\"offsetX\":\"0\",\"offsetY\":\"-0.5\",\"zoomRate\":\"1\"}}"));
        QVERIFY(m_handed.at(1).text.startsWith("0#"));
        QVERIFY(!m_handed.at(1).append);
        const QJsonObject picture = parse(m_handed.at(2).text);
        QCOMPARE(picture.value("content").toObject(),
                 (QJsonObject{{"height", "0.25"}, {"pageIndex", "1"}, {"type", "picture"}, {"url", "http://cdn/p.png"},
                              {"width", "0.5"}}));
        QVERIFY(m_handed.at(2).redraw);
        QVERIFY(m_engine->get()->queued().isEmpty());
    }

    void pointerAndPageOperation()
    {
        QVERIFY(m_ctrl->drawPointer(0.25, 0.5));
        QCOMPARE(m_engine->transport.sent.size(), 1);
        const QJsonObject point = parse(m_engine->transport.sent.first());
        QCOMPARE(point.value("cmd").toString(), QString("point"));
        QCOMPARE(point.value("content").toObject(), (QJsonObject{{"x", 250000}, {"y", 500000}}));

        QVERIFY(m_ctrl->clearTrails(1, 0, 1));
        const QList<QJsonObject> ops = m_engine->queuedWithCmd("operation");
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops.first().value("content").toObject().value("dockId").toString(), QString("000000"));
        QVERIFY(m_handed.last().redraw);
    }

    void polygonOnlyDuringTheLesson()
    {
        const QJsonObject content{{"color", "000000"}, {"trail", QJsonArray{}}, {"width", "0.000977"}};
        QTest::ignoreMessage(QtWarningMsg, "draw polygon is failed, m_socketHandler is null!");
        QVERIFY(!m_ctrl->drawPolygon(content));
        QCOMPARE(m_ctrl->pageModel().getMsgs().size(), 0);
        QVERIFY(m_ctrl->drawEllipse(QJsonObject{{"angle", "0"}}));
        QCOMPARE(m_ctrl->pageModel().getMsgs().size(), 1);
        TemporaryParameter::gestance()->m_classStarted = true;
        QVERIFY(m_ctrl->drawPolygon(content));
        QCOMPARE(m_ctrl->pageModel().getMsgs().size(), 2);
        QVERIFY(m_ctrl->undo());
        QCOMPARE(m_ctrl->pageModel().getMsgs().size(), 2);
    }

    void withoutEngine()
    {
        MiniStuWhiteBoardCtrl lone(nullptr);
        QTest::ignoreMessage(QtWarningMsg, "draw line is failed, m_socketHandler is null!");
        QVERIFY(!lone.drawLine({QPointF(0, 0), QPointF(1, 1)}, 1, 0.001, 0.02, "#000000", 1, 0));
        QTest::ignoreMessage(QtWarningMsg, "draw remote line is failed, m_socketHandler is null!");
        QSignalSpy lines(&lone, &WhiteBoardCtrlBase::sigDrawLine);
        lone.onDrawRemoteLine("{}");
        QCOMPARE(lines.count(), 0);
        QCOMPARE(lone.pageModel().getMsgs().size(), 0);
        QVERIFY(lone.undo());
    }

    void pageTrailsAreAllTemp()
    {
        MessageModel page;
        page.addMsg("2002", "{\"cmd\":\"trail\",\"content\":{\"pts\":[1,2],\"width\":1,\"type\":1}}");
        page.addMsg("1003", "{\"command\":\"polygon\",\"domain\":\"draw\"}");
        m_ctrl->onDrawPage(page);
        const QList<WhiteBoardMsg> trails = m_ctrl->getPageTrails();
        QCOMPARE(trails.size(), 2);
        QCOMPARE(trails.at(0).userId, QString("temp"));
        QCOMPARE(trails.at(1).userId, QString("temp"));
        QVERIFY(!trails.at(0).msg.isEmpty());
        QVERIFY(trails.at(1).msg.isEmpty());
    }

    void pageImageRequests_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("sliceTopRow");
        QTest::newRow("H5 courseware: no image") << "3" << 2.0 << 0 << -1;
        QTest::newRow("type 1, zoom 2, offset 1.0: slice at 0.5") << "1" << 2.0 << 1 << 432;
        QTest::newRow("type 2, zoom 1, offset 1.0: slice at 1.0") << "2" << 1.0 << 1 << 864;
    }
    void pageImageRequests()
    {
        QFETCH(QString, type);
        QFETCH(double, zoom);
        QFETCH(int, requests);
        QFETCH(int, sliceTopRow);
        const QString path = "/ctrl/" + type + QString::number(zoom) + ".png";
        // Row r of the scaled image has red = r / 8 (768 wide source, doubled).
        QImage image(768, 3 * 432, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(y / 4, 0, 0));
        serveImage(m_stub, path, image);
        MessageModel page(1, m_stub.url(path), 1.0, 1.0, "doc-1", type, 1.0, false);
        page.zoomRate = zoom;
        QSignalSpy pages(m_ctrl.get(), &WhiteBoardCtrlBase::sigDrawPage);
        QSignalSpy urls(m_ctrl.get(), qOverload<QString, double, double, bool, QString>(&WhiteBoardCtrlBase::sigSendUrl));
        m_ctrl->onDrawPage(page);
        QCOMPARE(m_stub.count(path), requests);
        if (sliceTopRow >= 0)
            QVERIFY(qAbs(qRed(GetOffsetImage::getInstance()->currentSlice().pixel(10, 0)) - sliceTopRow / 8) <= 1);
        QCOMPARE(pages.count(), 1);
        QCOMPARE(pages.first(), (QList<QVariant>{"doc-1", 1.0, true}));
        QCOMPARE(urls.count(), 1);
        QCOMPARE(urls.first().at(3).toBool(), true);
    }
};

QTEST_MAIN(TestWhiteBoardCtrl)
#include "tst_whiteboardctrl.moc"
