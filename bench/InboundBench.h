#pragma once
// What the benchmarks of a message engine's inbound path share: a link that
// sends nowhere, the numbered frames of the one-to-one rooms, the loop that
// feeds a fresh engine every iteration, and the parsing they are held against.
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

// The reference of a stream of messages: each text parsed with QJsonDocument alone.
inline void parseEach(benchmark::State &state, const QStringList &texts)
{
    for (auto _ : state) {
        for (const QString &t : texts)
            benchmark::DoNotOptimize(QJsonDocument::fromJson(t.toUtf8()));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}

// The reference of a synchronize batch of the texts: the least parsing it asks
// for, the batch's own text, then every entry's.
inline void parseBatch(benchmark::State &state, const QStringList &texts)
{
    const QString frame = synchronizeFrame(texts);
    const QByteArray text = frame.mid(frame.indexOf(QLatin1String("}#")) + 2).toUtf8();
    for (auto _ : state) {
        const QJsonArray entries =
            QJsonDocument::fromJson(text).object().value("content").toObject().value("commands").toArray();
        for (const QJsonValue &e : entries) {
            const QString entry = e.toString();
            benchmark::DoNotOptimize(QJsonDocument::fromJson(entry.mid(entry.indexOf(QLatin1String("}#")) + 2).toUtf8()));
        }
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}

} // namespace bench_support
