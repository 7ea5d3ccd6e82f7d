#pragma once
#include <QByteArray>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

// What a blocking NetRequest call hands back; the network reply itself is
// gone by then.
struct NetReply
{
    enum Outcome {
        Answered,        // the reply finished; it may still carry an error
        TimedOut,        // the bound ended the wait; the request was aborted
        RedirectRefused, // a redirect the rule does not follow (see RedirectRule)
        TooLarge         // the reply passed the request's size cap and was aborted
    };

    Outcome outcome = TimedOut;
    QNetworkReply::NetworkError error = QNetworkReply::NoError; // of an answered reply
    QString errorString;
    int status = 0;           // HTTP status; 0 when none came
    qint64 contentLength = -1; // the announced length, -1 when none
    QByteArray body;          // everything read from an answered reply, error pages too (none with a sink)
    qint64 bodyBytes = 0;     // bytes of the body read, kept or written to the request's sink;
                              // with TooLarge, what had come when the cap stopped it
    bool sinkFailed = false;  // the sink did not take every byte
    QUrl url;                 // the last URL asked (a followed redirect's target)
    QUrl refusedTarget;       // with RedirectRefused

    bool answered() const { return outcome == Answered; }
    // Answered without a network or HTTP error.
    bool ok() const { return outcome == Answered && error == QNetworkReply::NoError; }
};
