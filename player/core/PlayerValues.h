#pragma once
#include <QString>

// The player's process-wide values, set once from the command line and read
// by its board, adapters and HTTP client. Token, versions and user id are the
// suite's request values, so shared request code sends the player's.
// GUI thread only.
class PlayerValues
{
public:
    static QString &lessonId();   // starts empty
    static QString &userType();   // starts as "TEA"
    static QString &token();      // secret: never log it
    static QString &apiVersion(); // starts as "2.5"
    static QString &appVersion(); // starts as "2.4.001"
    static QString &userId();
    // Mini-class H5 and API bases (full URL prefixes), development values
    // from lumo.ini until the environment file is read.
    static QString &h5Url();
    static QString &apiUrl();
};
