#pragma once
#include <QByteArray>
#include <QString>

// The suite's message scramble: every byte XORed with each character of the
// 8-character message key in turn. The key is a setting (lumo.ini,
// [MessageScramble] key), the same in every program and on the server.
class MessageScramble
{
public:
    static QByteArray key();
    // Bytes [begin, end) of bytes; end -1 means to the end.
    static void scramble(QByteArray &bytes, int begin = 0, int end = -1);
    static void unscramble(QByteArray &bytes);
    // Unscrambled bytes read as UTF-8.
    static QString unscrambleToText(const QByteArray &bytes);
};
