#pragma once
// What the benchmarks of a message engine's inbound path share: a link that
// sends nowhere, the numbered frames of the one-to-one rooms, and the loop
// that feeds a fresh engine every iteration.
#include "BenchSupport.h"
#include "MessageTransport.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace bench_support {

class NullTransport : public MessageTransport
{
public:
    void sendMsg(const QString &) override {}
    void push(const QString &text) { emit readMsg(text); }
};


// One frame as the one-to-one room sends it: number, sender and time, message.
inline QString numberedLine(int number, const QString &json)
{
    return QStringLiteral("%1#{501:1700000000000}#%2").arg(number).arg(json);
}

// The texts as frames numbered from 1.
inline QStringList numberedLines(const QStringList &texts)
{
    QStringList lines;
    lines.reserve(texts.size());
    int n = 0;
    for (const QString &t : texts)
        lines << numberedLine(++n, t);
    return lines;
}

// One completed synchronize batch holding the texts as numbered frames, itself frame 0.
inline QString synchronizeFrame(const QStringList &texts)
{
    QJsonArray commands;
    for (const QString &l : numberedLines(texts))
        commands.append(l);
    const QJsonObject batch{{"domain", "server"},
                            {"command", "synchronize"},
                            {"content", QJsonObject{{"commands", commands}, {"state", "complete"}}}};
    return numberedLine(0, QString::fromUtf8(QJsonDocument(batch).toJson(QJsonDocument::Compact)));
}

// Per iteration, untimed: a fresh engine from make(link), which owns its link,
// and watch(engine) to connect the counters; timed: every frame through the link.
template <typename Engine, typename Make, typename Watch>
void feedFreshEngines(benchmark::State &state, const QStringList &frames, Make make, Watch watch)
{
    NullTransport *link = nullptr;
    std::unique_ptr<Engine> engine;
    for (auto _ : state) {
        state.PauseTiming();
        engine.reset();
        link = new NullTransport;
        engine = make(link);
        watch(engine.get());
        state.ResumeTiming();
        for (const QString &f : frames)
            link->push(f);
    }
    engine.reset();
}

} // namespace bench_support
