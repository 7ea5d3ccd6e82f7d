#pragma once

// Points every service at one HttpStub: the API and study hosts of the lesson
// record, the mini platform base, and the homework address of lumo.ini.

#include "GroupdeskProfile.h"
#include "GroupdeskRecords.h"
#include "HttpStub.h"
#include "classroom/core/LuHttpClient.h"
#include "LumoSettings.h"
#include "RequestValues.h"
#include "classroom/core/StudentData.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

namespace ServiceTest {

inline QString reply(const QString &name)
{
    return QStringLiteral(LUMO_FIXTURES_DIR "/replies/services/") + name;
}

inline QJsonObject replyObject(const QString &name)
{
    QFile file(reply(name));
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

inline const char *token() { return "tok-4f9a2c"; }
inline const char *liveroomId() { return "100000000000000001"; }

// Call once per test program, after the stub has started.
inline bool pointServicesAt(HttpStub &stub, QTemporaryDir &dir)
{
    const QString ini = dir.filePath(QStringLiteral("lumo.ini"));
    QFile file(ini);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("[Services]\nhomeworkAddress=" + stub.baseUrl().toUtf8() + "\n");
    file.close();
    LumoSettings::setFilePath(ini);

    // The client copies the record's values on creation: create it first.
    LuHttpClient::getInstance()->setTimeouts(LuHttpClient::kRequestTimeoutMs, LuHttpClient::kPostBackstopMs);
    const QString host = stub.baseUrl().mid(int(qstrlen("http://")));
    StudentData *record = StudentData::gestance();
    record->m_apiUrl = host;
    record->m_studyUrl = host;
    record->m_lessonId = QString::fromLatin1(liveroomId());
    record->m_token = QString::fromLatin1(token());
    RequestValues::token() = QString::fromLatin1(token());
    RequestValues::appVersion() = QStringLiteral("2.4.001");
    RequestValues::apiVersion() = QStringLiteral("2.5");
    RequestValues::liveroomId() = QString::fromLatin1(liveroomId());
    RequestValues::miniUrl() = stub.baseUrl();
    // The services run as groupdesk, on its record.
    ProgramProfile::setCurrent(GroupdeskProfile::make());
    GroupdeskRecords::handOut();
    return true;
}

inline QStringList partNames(const HttpStub::Request &request)
{
    QStringList names;
    for (const HttpStub::Part &part : request.parts)
        names.append(QString::fromUtf8(part.name));
    return names;
}

inline QStringList paramKeys(const HttpStub::Request &request)
{
    QStringList keys;
    for (const auto &pair : request.params)
        keys.append(pair.first);
    return keys;
}

} // namespace ServiceTest
