// The drawing board: inbound strokes painted (probed pixel by pixel), the
// local drag sent in chunks, the pointer tool, tools and scrolling.
#include "BoardFixture.h"
#include "GetOffsetImage.h"
#include "MiniStuWhiteBoardCtrl.h"
#include "Msg.h"
#include "WhiteBoard.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml>
#include <QSignalSpy>
#include <QtTest>

using namespace BoardTest;

namespace {

// Reaches the mouse handlers the scene would call.
class TestBoard : public WhiteBoard
{
public:
    using WhiteBoard::WhiteBoard;
    void press(QPointF p)
    {
        QMouseEvent e(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        mousePressEvent(&e);
    }
    void move(QPointF p)
    {
        QMouseEvent e(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        mouseMoveEvent(&e);
    }
    void release(QPointF p)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&e);
    }
    // The item as the scene would paint it, at its own size.
    QImage render()
    {
        QImage out(int(width()), int(height()), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        paint(&p);
        return out;
    }
};

QJsonArray pts(double x0, double x1, double y, int n)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i) {
        a.append(qint64((x0 + (x1 - x0) * i / (n - 1)) * 1000000));
        a.append(qint64(y * 1000000));
    }
    return a;
}

QJsonObject trail(const QJsonArray &points, int width, const QString &color, int type)
{
    return QJsonObject{{"pts", points}, {"width", width}, {"color", color}, {"type", type},
                       {"dockId", "000000"}, {"pageId", "0"}};
}

// The board form of a wire stroke as a whole document builds it, point objects and all.
QString documentBoardForm(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    QJsonObject object = doc.object();
    if (!doc.isObject() || object.value("cmd").toString() != QLatin1String("trail"))
        return QString();
    QJsonObject content = object.value("content").toObject();
    const QJsonArray wire = content.value("pts").toArray();
    QJsonArray points;
    for (int i = 0; i + 1 < wire.size(); i += 2)
        points.append(QJsonObject{{"x", QString::number(wire.at(i).toDouble() / 1000000.0, 'f', 6)},
                                  {"y", QString::number(wire.at(i + 1).toDouble() / 1000000.0, 'f', 6)}});
    content.insert("type", content.value("type").toDouble(-1) == 1 ? "pencil" : "eraser");
    content.insert("width", QString::number(content.value("width").toDouble() / 1000000.0, 'f', 6));
    content.insert("trail", points);
    object.insert("content", content);
    object.insert("command", "trail");
    object.insert("domain", "draw");
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

class TestWhiteBoard : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<MiniStuWhiteBoardCtrl> m_ctrl;
    std::unique_ptr<TestBoard> m_board;
    qint64 m_sn = 10;

private slots:
    void initTestCase()
    {
        setRecords();
        qmlRegisterType<WhiteBoard>("WhiteBoard", 1, 0, "WhiteBoard");
    }

    void init()
    {
        m_board.reset();
        m_ctrl.reset();
        m_engine.reset(new Engine);
        m_ctrl.reset(new MiniStuWhiteBoardCtrl(m_engine->get()));
        m_board.reset(new TestBoard(m_ctrl.get()));
        m_board->setSize(QSizeF(midWidth, midHeight));
        GetOffsetImage::getInstance()->setCurrentImageHeight(0);
    }

    void inboundTrailIsPainted()
    {
        // A red stroke from the teacher across the middle of the board.
        m_engine->push("trail", teacher, trail(pts(0.1, 0.9, 0.5, 10), 5000, "ff0000", 1), ++m_sn);
        const QImage out = m_board->render();
        for (double x = 0.2; x <= 0.8; x += 0.05) {
            const QColor c = out.pixelColor(int(x * midWidth), int(0.5 * midHeight));
            QVERIFY2(c.alpha() > 200 && c.red() > 200 && c.green() < 60, qPrintable(QString::number(x)));
        }
        QCOMPARE(out.pixelColor(int(0.5 * midWidth), int(0.45 * midHeight)).alpha(), 0);
        QCOMPARE(out.pixelColor(int(0.5 * midWidth), int(0.55 * midHeight)).alpha(), 0);
        QCOMPARE(out.pixelColor(int(0.05 * midWidth), int(0.5 * midHeight)).alpha(), 0);
        // The engine acknowledged it.
        QCOMPARE(m_engine->transport.cmds().count("ack"), 1);
    }

    void paintedInAWindow()
    {
        // The same stroke through the scene graph of an offscreen window.
        QQuickWindow window;
        window.resize(int(midWidth), int(midHeight));
        window.setColor(Qt::white);
        m_board->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        m_engine->push("trail", teacher, trail(pts(0.1, 0.9, 0.5, 10), 8000, "0000ff", 1), ++m_sn);
        QImage shot;
        QTRY_VERIFY((shot = window.screen()->grabWindow(window.winId()).toImage(),
                     !shot.isNull() && shot.pixelColor(int(0.5 * midWidth), int(0.5 * midHeight)).blue() > 200
                         && shot.pixelColor(int(0.5 * midWidth), int(0.5 * midHeight)).red() < 60));
        QCOMPARE(shot.pixelColor(int(0.5 * midWidth), int(0.4 * midHeight)), QColor(Qt::white));
        m_board->setParentItem(nullptr);
    }

    void inboundEraserClearsPixels()
    {
        m_engine->push("trail", teacher, trail(pts(0.1, 0.9, 0.5, 10), 5000, "ff0000", 1), ++m_sn);
        m_engine->push("trail", teacher, trail(pts(0.4, 0.6, 0.5, 6), 40000, "ffffff", 0), ++m_sn);
        const QImage out = m_board->render();
        QCOMPARE(out.pixelColor(int(0.5 * midWidth), int(0.5 * midHeight)).alpha(), 0);
        QVERIFY(out.pixelColor(int(0.25 * midWidth), int(0.5 * midHeight)).alpha() > 200);
    }

    void grownPageEqualsWholePagePainting()
    {
        // Strokes, short ones, erasing and undo, page by page grown as the
        // lesson goes; after each step the kept surface must equal a board
        // that paints the whole page at once (in bands from a few hundred
        // trails on), and painting each trail of the board form with a
        // painter of its own.
        QRandomGenerator rng(4711);
        const char *colors[] = {"ff0000", "00aeef", "000000", "84c000"};
        const int strokes = 450;
        for (int i = 0; i < strokes; ++i) {
            QJsonArray points;
            const int n = i % 7 == 0 ? 2 : 4 + int(rng.bounded(12));
            double x = 0.05 + rng.bounded(0.85), y = 0.05 + rng.bounded(0.85);
            for (int k = 0; k < n; ++k) {
                x += rng.bounded(0.02) - 0.005;
                y += rng.bounded(0.02) - 0.005;
                points.append(qint64(x * 1000000));
                points.append(qint64(y * 1000000));
            }
            const bool eraser = i % 11 == 5;
            m_engine->push("trail", i % 5 == 0 ? self : teacher,
                           trail(points, eraser ? 30000 : 1000 + 500 * (i % 6), eraser ? "ffffff" : colors[i % 4],
                                 eraser ? 0 : 1),
                           ++m_sn);
            if (i % 37 == 36)
                m_engine->push("operation", teacher, {{"type", 2}, {"pageNo", 0}, {"totalNum", 1}}, ++m_sn);
            if (i % 50 != 49 && i != strokes - 1)
                continue;
            TestBoard whole(m_ctrl.get());
            whole.setSize(QSizeF(midWidth, midHeight));
            QCOMPARE(m_board->boardImage(), whole.boardImage());

            MiniStuWhiteBoardCtrl lone(nullptr);
            TestBoard each(&lone);
            each.setSize(QSizeF(midWidth, midHeight));
            for (const Msg *m : m_ctrl->pageModel().getMsgs())
                each.drawRemoteLine(m_ctrl->parseTrail(m->msg));
            QCOMPARE(m_board->boardImage(), each.boardImage());
        }
        QVERIFY(m_ctrl->pageModel().msgCount() > 400);
    }

    void pageWaitingForItsFrameIsUnderLaterLines()
    {
        // The page's strokes are painted at the next frame; a line drawn on
        // the surface before it still lands over them, as on a board that
        // painted each stroke at once.
        TestBoard eager(m_ctrl.get());
        eager.setSize(QSizeF(midWidth, midHeight));
        for (int i = 0; i < 3; ++i) {
            m_engine->push("trail", teacher, trail(pts(0.1, 0.9, 0.3 + 0.2 * i, 10), 6000, "ff0000", 1), ++m_sn);
            eager.boardImage();
        }
        QString over = m_ctrl->pageModel().msgAt(1).msg;
        over.replace(QLatin1String("ff0000"), QLatin1String("0000ff"));
        over = m_ctrl->parseTrail(over);
        m_board->drawRemoteLine(over);
        eager.drawRemoteLine(over);
        const QImage out = m_board->render();
        QCOMPARE(out, eager.render());
        QVERIFY(out.pixelColor(int(0.5 * midWidth), int(0.5 * midHeight)).blue() > 200);
        QVERIFY(out.pixelColor(int(0.5 * midWidth), int(0.3 * midHeight)).red() > 200);
    }

    void storedTrailValuesEqualTheBoardForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("integers") << R"({"cmd":"trail","content":{"color":"ff0000","pts":[1,2,999999,-5,0,1000000],"type":1,"width":2000}})";
        QTest::newRow("fractions and large numbers")
            << R"({"cmd":"trail","content":{"color":"00ff00","pts":[1.5,2.25,123456789012,-0.0000004,7e15,3],"type":0,"width":1.25}})";
        QTest::newRow("odd count, no type") << R"({"cmd":"trail","content":{"color":7,"pts":[5,6,7],"width":"x"}})";
        QTest::newRow("no trail") << R"({"cmd":"page","content":{"type":1}})";
        QTest::newRow("no JSON") << "trail";
        // The plain form the stored texts come in, and what lies just outside it.
        QTest::newRow("as relayed")
            << R"({"cmd":"trail","content":{"pts":[100123,200456,100999,201000],"width":2000,"color":"ff0000","type":1,"dockId":"000000","pageId":"0"},"lid":"9001","sn":17,"uid":"2002","v":1})";
        QTest::newRow("content first, spaces")
            << " {\"content\" : { \"pts\" : [ -0 , 5 , 7 , -8 ] , \"type\" : 0 , \"width\" : 999999999999999999 , \"color\" : \"00aeef\" } ,\r\n\t\"cmd\" : \"trail\" } ";
        QTest::newRow("other members of every kind")
            << R"({"cmd":"trail","x":[{"a":[true,false,null]},{}],"content":{"e":{},"pts":[],"f":"","width":null,"type":"1","color":""},"y":[]})";
        QTest::newRow("no content") << R"({"cmd":"trail","lid":"9001"})";
        QTest::newRow("content no object") << R"({"cmd":"trail","content":[1,2]})";
        QTest::newRow("pts no array, colour no text")
            << R"({"cmd":"trail","content":{"pts":{"a":1},"width":true,"type":false,"color":null}})";
        QTest::newRow("cmd no text") << R"({"cmd":1,"content":{"pts":[1,2]}})";
        QTest::newRow("another cmd with pts") << R"({"cmd":"trails","content":{"pts":[1,2],"width":2000}})";
        QTest::newRow("repeated members")
            << R"({"cmd":"trail","content":{"pts":[1,2],"pts":[3,4],"width":1,"width":2,"color":"a","color":"b"}})";
        QTest::newRow("repeated content") << R"({"cmd":"trail","content":{"pts":[1,2]},"content":{"pts":[3,4]}})";
        QTest::newRow("escaped texts") << R"({"cmd":"tr\u0061il","content":{"color":"ff\u00300000","pts":[1,2]}})";
        QTest::newRow("non-ASCII text") << QString::fromUtf8(R"({"cmd":"trail","content":{"color":"ff0000","pts":[1,2],"name":"老师"}})");
        QTest::newRow("19 digits and exponents")
            << R"({"cmd":"trail","content":{"pts":[1234567890123456789,2,1e3,-4E-2],"width":2e3,"type":1.0}})";
        QTest::newRow("points of other kinds") << R"({"cmd":"trail","content":{"pts":[1,"2",true,null,[5],6]}})";
        QTest::newRow("trailing comma") << R"({"cmd":"trail","content":{"pts":[1,2,]}})";
        QTest::newRow("leading zero") << R"({"cmd":"trail","content":{"pts":[01,2]}})";
        QTest::newRow("garbage after") << R"({"cmd":"trail","content":{"pts":[1,2]}}x)";
        QTest::newRow("cut short") << R"({"cmd":"trail","content":{"pts":[1,2)";
        QTest::newRow("bad word") << R"({"cmd":"trail","content":{"pts":[1,2],"a":tru}})";
        QTest::newRow("array at the top") << R"([{"cmd":"trail","content":{"pts":[1,2]}}])";
        QTest::newRow("whole numbers at the edges")
            << R"({"cmd":"trail","content":{"pts":[-1000001,3999999999999999,4000000000000000,-999999,-0,0,-4503599627370497,1e15],"type":1,"width":-7}})";
        QTest::newRow("a member that looks like the points' place")
            << QString::fromUtf8(R"({"cmd":"trail","content":{"a":{"trail":"\u0001trail\u0002"},"pts":[1,2,3,4],"trail":9}})");
        QTest::newRow("deep") << QStringLiteral(R"({"cmd":"trail","content":{"pts":[1,2]},"d":%1%2})")
                                     .arg(QString(100, QLatin1Char('[')), QString(100, QLatin1Char(']')));
    }

    void storedTrailValuesEqualTheBoardForm()
    {
        QFETCH(QString, text);
        const WhiteBoardMsg::Trail direct = WhiteBoardMsg::wireTrail(text);
        const QString boardForm = m_ctrl->parseTrail(text);
        // The text the board plug-in reads, to the byte.
        QCOMPARE(boardForm, documentBoardForm(text));
        const WhiteBoardMsg::Trail viaBoard = WhiteBoardMsg::boardTrail(boardForm);
        QCOMPARE(direct.valid, !boardForm.isEmpty());
        QCOMPARE(direct.valid, viaBoard.valid);
        QCOMPARE(direct.pencil, viaBoard.pencil);
        QCOMPARE(direct.color, viaBoard.color);
        QCOMPARE(direct.points.size(), viaBoard.points.size());
        // Bit for bit, not within a tolerance.
        QVERIFY(memcmp(&direct.width, &viaBoard.width, sizeof(double)) == 0);
        for (int i = 0; i < direct.points.size(); ++i) {
            const double a[2] = {direct.points.at(i).x(), direct.points.at(i).y()};
            const double b[2] = {viaBoard.points.at(i).x(), viaBoard.points.at(i).y()};
            QVERIFY2(memcmp(a, b, sizeof a) == 0, qPrintable(QString::number(i)));
        }
    }

    void scrolledPageMovesTheStroke()
    {
        // Content twice the board: a stroke at content y 0.75 sits at board y 0.5 once scrolled by 1.0.
        GetOffsetImage::getInstance()->setCurrentImageHeight(2 * midHeight);
        QSignalSpy zooms(m_board.get(), &WhiteBoard::sigZoomInOut);
        m_engine->push("zoom", teacher, QJsonObject{{"dockId", "000000"}, {"ratio", 1000000}, {"offsetX", 0},
                                                    {"offsetY", 1000000}}, ++m_sn);
        QCOMPARE(zooms.count(), 1);
        QCOMPARE(m_board->offsetY(), 1.0);
        m_engine->push("trail", teacher, trail(pts(0.1, 0.9, 0.75, 10), 5000, "0000ff", 1), ++m_sn);
        const QImage out = m_board->render();
        QVERIFY(out.pixelColor(int(0.5 * midWidth), int(0.5 * midHeight)).alpha() > 200);
        QCOMPARE(out.pixelColor(int(0.5 * midWidth), int(0.75 * midHeight)).alpha(), 0);
    }

    void dragIsSentInChunks_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<QList<int>>("chunks");   // points per chunk
        QTest::addColumn<QList<int>>("firsts");   // index of each chunk's first point
        QTest::newRow("36 points") << 36 << QList<int>{36, 1} << QList<int>{0, 35};
        QTest::newRow("74 points") << 74 << QList<int>{38, 38, 4} << QList<int>{0, 35, 70};
        QTest::newRow("35 points") << 35 << QList<int>{35} << QList<int>{0};
        QTest::newRow("a click") << 1 << QList<int>{} << QList<int>{};
    }
    void dragIsSentInChunks()
    {
        QFETCH(int, points);
        QFETCH(QList<int>, chunks);
        QFETCH(QList<int>, firsts);
        m_board->setPenColor(1);
        auto at = [](int i) { return QPointF(100 + 10 * i, 200 + 3 * i); };
        QSignalSpy released(m_board.get(), &WhiteBoard::sigMouseRelease);
        m_board->press(at(0));
        for (int i = 1; i < points; ++i)
            m_board->move(at(i));
        m_board->release(at(points - 1));
        QCOMPARE(released.count(), 1);

        const QList<QJsonObject> sent = m_engine->queuedWithCmd("trail");
        QCOMPARE(sent.size(), chunks.size());
        for (int k = 0; k < sent.size(); ++k) {
            const QJsonObject c = sent.at(k).value("content").toObject();
            const QJsonArray p = c.value("pts").toArray();
            QCOMPARE(p.size(), 2 * chunks.at(k));
            const QPointF first = at(firsts.at(k));
            QCOMPARE(qint64(p.at(0).toDouble()), qint64(first.x() / midWidth * 1000000));
            QCOMPARE(qint64(p.at(1).toDouble()), qint64(first.y() / midHeight * 1000000));
            QCOMPARE(c.value("color").toString(), QString("ff0000"));
            QCOMPARE(c.value("width").toInt(), 997);
        }
        // The own stroke is echoed into the page copy, one entry per chunk.
        QCOMPARE(m_ctrl->pageModel().getMsgs().size(), chunks.size());
        // Drawn at once while moving.
        if (points > 1) {
            const QImage surface = m_board->boardImage();
            const QPoint mid = at(points / 2).toPoint();
            int inked = 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    inked += surface.pixelColor(mid + QPoint(dx, dy)).alpha() > 0;
            QVERIFY(inked > 0);
        }
    }

    void pointerEveryFifthMove()
    {
        m_board->setCursorShapeTypes(4);
        QCOMPARE(m_board->toolType(), 0);
        QSignalSpy cursor(m_board.get(), &WhiteBoard::sigCursorPointer);
        m_board->press(QPointF(505, 435));
        QCOMPARE(m_engine->transport.cmds(), QStringList{"point"});
        const QJsonObject first = QJsonDocument::fromJson(m_engine->transport.sent.first().toUtf8()).object();
        QCOMPARE(first.value("content").toObject(),
                 (QJsonObject{{"x", qint64(500 / midWidth * 1000000)}, {"y", qint64(400 / midHeight * 1000000)}}));
        for (int i = 1; i <= 4; ++i)
            m_board->move(QPointF(505 + i, 435));
        QCOMPARE(m_engine->transport.sent.size(), 1);
        m_board->move(QPointF(510, 435));
        QCOMPARE(m_engine->transport.cmds(), (QStringList{"point", "point"}));
        QCOMPARE(cursor.count(), 6);
        QCOMPARE(cursor.first(), (QList<QVariant>{true, 500, 400}));
        m_board->release(QPointF(510, 435));
        QVERIFY(m_engine->queuedWithCmd("trail").isEmpty());
    }

    void tools_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<double>("eraser");
        QTest::addColumn<QString>("colour");
        QTest::newRow("small eraser") << "eraser 1" << 2 << 3 << 0.02 << "#000000";
        QTest::newRow("big eraser") << "eraser 2" << 2 << 2 << 0.03 << "#000000";
        QTest::newRow("eraser then hand: pointer") << "eraser 4" << 0 << 4 << 0.02 << "#000000";
        QTest::newRow("palette 2") << "colour 2" << 1 << 1 << 0.02 << "#ffd800";
        QTest::newRow("palette 8 changes nothing") << "colour 8" << -1 << 0 << 0.02 << "#000000";
    }
    void tools()
    {
        QFETCH(QString, call);
        QFETCH(int, tool);
        QFETCH(int, cursor);
        QFETCH(double, eraser);
        QFETCH(QString, colour);
        QCOMPARE(m_board->toolType(), -1);
        const int arg = call.section(' ', 1).toInt();
        if (call.startsWith("eraser"))
            m_board->setCursorShapeTypes(arg);
        else
            m_board->setPenColor(arg);
        QCOMPARE(m_board->toolType(), tool);
        QCOMPARE(m_board->cursorShape(), cursor);
        QCOMPARE(m_board->eraserSize(), eraser);
        QCOMPARE(m_board->penColor().name(), colour);
    }

    void pageAndScrollSignals()
    {
        QSignalSpy offsets(m_board.get(), &WhiteBoard::sigOffsetY);
        QSignalSpy zooms(m_board.get(), &WhiteBoard::sigZoomInOut);
        m_board->drawPage("q", -0.5, true);
        QCOMPARE(offsets.first(), QList<QVariant>{-0.5});
        QCOMPARE(zooms.takeFirst(), (QList<QVariant>{1.0, -0.5, 0.0}));
        QCOMPARE(m_board->offsetY(), 0.5);

        m_board->getOffSetImage(0, 1.0, 2.0);
        QCOMPARE(m_board->offsetY(), 0.0);
        QCOMPARE(zooms.takeFirst(), (QList<QVariant>{0.0, -0.0, 2.0}));
        m_board->getOffSetImage(0, 1.0, 1.0);
        QCOMPARE(m_board->offsetY(), 1.0);
        QCOMPARE(zooms.takeFirst(), (QList<QVariant>{0.0, -1.0, 1.0}));
    }

    void uploadReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("success in capitals") << "{\"message\":\"SUCCESS\",\"data\":{\"url\":\"https://cdn/p.png\"}}" << true;
        QTest::newRow("number as message") << "{\"message\":1,\"data\":{\"url\":\"https://cdn/p.png\"}}" << false;
        QTest::newRow("no message") << "{\"data\":{\"url\":\"https://cdn/p.png\"}}" << false;
        QTest::newRow("not JSON") << "<html>" << false;
    }
    void uploadReply()
    {
        QFETCH(QString, reply);
        QFETCH(bool, drawn);
        QList<QString> handed;
        m_ctrl->setMessageTap([&](const QString &t, bool, bool) { handed.append(t); });
        m_board->setPictureRate(0.5, 0.25);
        m_board->upLoadSendUrlHttp(reply);
        QCOMPARE(handed.size(), drawn ? 1 : 0);
        if (drawn) {
            const QJsonObject c = QJsonDocument::fromJson(handed.first().toUtf8()).object().value("content").toObject();
            QCOMPARE(c.value("url").toString(), QString("http://cdn/p.png"));
            QCOMPARE(c.value("width").toString(), QString("0.5"));
            QCOMPARE(c.value("height").toString(), QString("0.25"));
        }
    }

    void withoutController()
    {
        TestBoard lone(static_cast<WhiteBoardCtrlBase *>(nullptr));
        lone.setSize(QSizeF(200, 100));
        QTest::ignoreMessage(QtWarningMsg, "undo is failed, m_whiteBoardCtrl is null!");
        lone.undo();
        QTest::ignoreMessage(QtWarningMsg, "draw scroll is failed, m_whiteBoardCtrl is null!");
        lone.updataScrollMap(0.5);
        lone.drawPage("q", 1.0, true);
        QCOMPARE(lone.offsetY(), 0.0);
        lone.setPenColor(0);
        lone.press(QPointF(10, 10));
        lone.move(QPointF(50, 50));
        QTest::ignoreMessage(QtWarningMsg, "draw line is failed, m_whiteBoardCtrl is null!");
        lone.release(QPointF(50, 50));
    }
};

QTEST_MAIN(TestWhiteBoard)
#include "tst_whiteboard.moc"
