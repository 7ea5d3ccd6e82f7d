#pragma once
#include "LuHttpClientUtils.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

// The signed key=value text of the platform's form bodies and queries. The
// signature covers the raw values joined in key order; the text sent carries
// them percent-encoded, so a value holding "&", "=" or "+" cannot add or bend
// a parameter (plain ids and tokens read the same either way).
class SignedFormText
{
public:
    static QByteArray build(const QMap<QString, QVariant> &params, LuHttpClientUtils::TextEncoding encoding);
    static QString signOf(const QMap<QString, QVariant> &params, LuHttpClientUtils::TextEncoding encoding);
};
