/*
 * Shared state behind a gate and all its Released copies: one mutex guards the open flag and the
 * registered holds, so open() and enter() cannot interleave, and a hold entered after the gate
 * opened is ended at once.
 */
#include "support/AnswerGate.h"

#include <condition_variable>
#include <mutex>
#include <set>

struct AnswerGate::State {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    // Not owned; open() ends whichever holds are registered between enter() and leave().
    std::set<PacedTime::Hold*> holds;
};

AnswerGate::AnswerGate() : m_state(std::make_shared<State>()) {}

// Opening here lets go handlers still waiting on Released copies, which keep State alive through
// their shared pointers.
AnswerGate::~AnswerGate() {
    open();
}

void AnswerGate::open() {
    std::lock_guard lock(m_state->mutex);
    m_state->open = true;
    for (PacedTime::Hold* hold : m_state->holds) {
        hold->end();
    }
    m_state->opened.notify_all();
}

bool AnswerGate::Released::waitOpen(std::chrono::milliseconds look) const {
    std::unique_lock lock(m_state->mutex);
    return m_state->opened.wait_for(lock, look, [this] { return m_state->open; });
}

void AnswerGate::Released::enter(PacedTime::Hold& hold) const {
    std::lock_guard lock(m_state->mutex);
    if (m_state->open) {
        hold.end();
    }
    m_state->holds.insert(&hold);
}

void AnswerGate::Released::leave(PacedTime::Hold& hold) const {
    std::lock_guard lock(m_state->mutex);
    m_state->holds.erase(&hold);
}
