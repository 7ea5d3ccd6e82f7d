#pragma once
// The engine's warnings about the production views (type errors, unknown
// names, failed bindings), kept in the context property "qmlWarnings" so that
// a test can assert that a view ran cleanly.
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QStringList>

#include <memory>

inline void collectQmlWarnings(QQmlEngine *engine)
{
    auto list = std::make_shared<QStringList>();
    engine->rootContext()->setContextProperty(QStringLiteral("qmlWarnings"), *list);
    QObject::connect(engine, &QQmlEngine::warnings, engine, [engine, list](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors) {
            if (error.url().toString().contains(QLatin1String("/classroom/qml/")))
                list->append(error.toString());
        }
        engine->rootContext()->setContextProperty(QStringLiteral("qmlWarnings"), *list);
    });
}
