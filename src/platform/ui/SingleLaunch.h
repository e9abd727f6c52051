#pragma once

// One running client per app home, as a phone runs one copy of an application. The launch that
// takes a folder holds a lock on it for as long as it lives and listens on a local socket named
// from the folder; a later launch on that folder asks it to bring its window to the front
// (Screen::main()) and does not run. The lock goes with its process however it ends, so a folder
// whose holder died is free at once. Made by main once the Qt application object exists and
// before anything in the folder is read or written; lives until the end. Main thread.

#include <memory>
#include <string>

#include "platform/foundation/FolderLock.h"

class QLocalServer;
class QString;

class SingleLaunch {
public:
    enum class State {
        Running,  // this launch has the folder (or its file system keeps no locks)
        Raised,   // another launch has it and brought its window to the front
        InUse,    // another launch has it and has no window to raise, or does not answer
    };

    explicit SingleLaunch(const std::string& folder);
    ~SingleLaunch();
    SingleLaunch(const SingleLaunch&) = delete;
    SingleLaunch& operator=(const SingleLaunch&) = delete;

    State state() const { return m_state; }

private:
    void listen(const QString& name);

    FolderLock m_lock;
    State m_state = State::InUse;
    std::unique_ptr<QLocalServer> m_server;
};
