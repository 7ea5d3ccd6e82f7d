// Setup of the network panel test: the panel's HandlPingInfor reads a test
// line context (a settings file of its own, two stored lines) and pings with
// the fake ping first on PATH. "fixture" lets QML see the context.
#include "FakePing.h"
#include "onetoone-sitin/line/HandlPingInfor.h"
#include "LineContext.h"
#include "RouteTable.h"
#include "SettingFile.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml>
#include <QtQuickTest>

#include <memory>

// QObject has to stay the first base class, because moc requires it when a class inherits from
// several.
class Fixture : public QObject, public onetoone_sitin::LineContext
{
    Q_OBJECT
public:
    QString address = QStringLiteral("127.0.0.2");
    QString preferred = QStringLiteral("127.0.0.2");
    // Null until Setup::applicationAvailable() creates it; storedChoice() dereferences it and must
    // not be called earlier.
    std::unique_ptr<SettingFile> file;

    Q_INVOKABLE QString preferredLine() const { return preferred; }
    // Reads the choice back from the settings file, so QML can check what was stored and not just
    // what the panel shows.
    Q_INVOKABLE QString storedChoice() const { return file->getSelectItem(QStringLiteral("ipitem")); }

    QString serverAddress() const override { return address; }
    QString preferredAddress() const override { return preferred; }
    void switchServer(const QString &a) override { address = a; preferred = a; }
    QString apiBase() const override { return QStringLiteral("127.0.0.1:1/v2.4"); }
    QString apiVersion() const override { return QStringLiteral("2.5"); }
    QString appVersion() const override { return QStringLiteral("2.4.001"); }
    QString token() const override { return QString(); }
    QString userId() const override { return QStringLiteral("900101"); }
    QString systemInfo() const override { return QString(); }
    QString deviceInfo() const override { return QString(); }
    // Lends the pointer; the fixture keeps ownership.
    SettingFile *settings() const override { return file.get(); }
    void report(const QString &, const QJsonObject &) override {}
};

class Setup : public QObject
{
    Q_OBJECT
public slots:
    // Qt Quick Test calls this before it loads any QML, so PATH, the settings file and the
    // defaults are in place when the panel's object is created.
    void applicationAvailable()
    {
        m_ping.putFirstOnPath();
        RouteTable::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/route-gateway-192.168.1.1"));
        m_fixture.file = std::make_unique<SettingFile>(m_dir.filePath(QStringLiteral("stuconfig.ini")));
        const QStringList lines{QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3"), QStringLiteral("127.0.0.4")};
        const QStringList delays{QStringLiteral("20"), QStringLiteral("80"), QStringLiteral("200")};
        for (int i = 0; i < lines.size(); ++i) {
            m_fixture.file->setItemLost(lines.at(i), QStringLiteral("0"));
            m_fixture.file->setItemDelay(lines.at(i), delays.at(i));
        }
        onetoone_sitin::HandlPingInfor::Options options;
        options.referenceHost = QStringLiteral("127.0.0.1");
        // One hour, so the periodic watch does not come round during the test.
        options.watchIntervalMs = 3600000;
        // QML creates the registered type without arguments, so the context and options have to be
        // set beforehand as defaults.
        onetoone_sitin::HandlPingInfor::setDefaults(&m_fixture, options);
        qmlRegisterType<onetoone_sitin::HandlPingInfor>("HandlPingInfor", 1, 0, "HandlPingInfor");
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // The engine only refers to the fixture, which remains a member of Setup.
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
    }

private:
    FakePing m_ping;
    // Declared before m_fixture and so destroyed after it: the settings object is gone before its
    // folder is removed.
    QTemporaryDir m_dir;
    Fixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_networkpanel, Setup)

#include "main.moc"
