// Setup of the class tool tests: QML sees the engine's warnings about the
// production views through the context property "warnings".
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QtQuickTest>

class Warnings : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QStringList list() const { return m_list; }
    Q_INVOKABLE void clear() { m_list.clear(); }

public slots:
    void collect(const QList<QQmlError> &errors)
    {
        for (const QQmlError &error : errors) {
            if (error.url().toString().contains(QLatin1String("/classroom/qml/")))
                m_list.append(error.toString());
        }
    }

private:
    QStringList m_list;
};

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        connect(engine, &QQmlEngine::warnings, &m_warnings, &Warnings::collect);
        engine->rootContext()->setContextProperty(QStringLiteral("warnings"), &m_warnings);
    }

private:
    Warnings m_warnings;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_classtools, Setup)

#include "main.moc"
