#pragma once
// The set-up the window tests' mains share: QML fakes standing for a view's
// native types, and context properties from a table of names and values.
#include <QList>
#include <QPair>
#include <QQmlContext>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml>

#include <initializer_list>

// Each type (its import and element name) from the fake file of the given name in folder.
inline void registerQmlFakes(const QString &folder, const QList<QPair<const char *, const char *>> &types,
                             int major = 1, int minor = 0)
{
    for (const auto &t : types)
        qmlRegisterType(QUrl::fromLocalFile(folder + QLatin1String(t.second)), t.first, major, minor, t.first);
}

// Services the tests do not look into, each one FakeService.qml of folder.
inline void registerFakeServices(const QString &folder, std::initializer_list<const char *> services)
{
    for (const char *service : services)
        qmlRegisterType(QUrl::fromLocalFile(folder + QLatin1String("FakeService.qml")), service, 1, 0, service);
}

template <typename Value>
inline void setContextProperties(QQmlContext *context, const QList<QPair<const char *, Value>> &values)
{
    for (const auto &v : values)
        context->setContextProperty(QString::fromLatin1(v.first), QVariant::fromValue(v.second));
}
