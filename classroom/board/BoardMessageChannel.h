#pragma once
#include <QString>

#include <functional>

class SocketHandler;

// The board's way into the message engine's local entry. A tap, when set,
// sees every text before the engine does; tests read the texts through it.
class BoardMessageChannel
{
public:
    using Tap = std::function<void(const QString &text, bool append, bool redraw)>;

    explicit BoardMessageChannel(SocketHandler *engine = nullptr) : m_engine(engine) {}

    SocketHandler *engine() const { return m_engine; }
    void setTap(Tap tap) { m_tap = std::move(tap); }

    // False without an engine (nothing is handed over then).
    bool send(const QString &text, bool append, bool redraw) const;

private:
    SocketHandler *m_engine;
    Tap m_tap;
};
