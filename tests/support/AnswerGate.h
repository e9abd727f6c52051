#pragma once

#include <chrono>
#include <memory>

#include "platform/pace/PacedTime.h"

// Lets go the answers a test's own server holds (LoopbackHttpServer::holdAnswer), as a promise
// does the futures of its waiters: the handlers hold on a copy of released(), and the gate opens
// with open() or when it goes. Opening ends their holds at once, on the opening thread: from then
// until a held handler's thread runs again, its answer is the server's work and time stands,
// however long a loaded machine keeps that thread waiting. Any thread.
class AnswerGate {
    struct State;

public:
    // What a handler holds on; outlives the gate harmlessly.
    class Released {
    public:
        // Whether the gate is open, or opens within `look`.
        bool waitOpen(std::chrono::milliseconds look) const;
        // `hold` is ended when the gate opens, between these two; at once if it is open.
        void enter(PacedTime::Hold& hold) const;
        void leave(PacedTime::Hold& hold) const;

    private:
        friend class AnswerGate;
        explicit Released(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
    };

    AnswerGate();
    ~AnswerGate();
    AnswerGate(const AnswerGate&) = delete;
    AnswerGate& operator=(const AnswerGate&) = delete;

    void open();
    Released released() const { return Released(m_state); }

private:
    std::shared_ptr<State> m_state;
};
