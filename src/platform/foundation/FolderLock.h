#pragma once

#include <optional>
#include <string>

// An exclusive advisory lock on a folder, taken on the folder itself rather than on a file in it:
// a cleaner that empties the folder cannot take the lock away from its holder and let a second
// process hold it too. Held until released or destroyed, or until the process ends however it
// ends. A file that exists can be locked the same way. Move-only; one thread at a time per
// object, any thread.
class FolderLock {
public:
    enum class State {
        Held,
        HeldElsewhere,  // another holder has it (only when not waiting)
        Unavailable,  // the folder cannot be opened (or is gone), or its file system keeps no locks
    };

    FolderLock() = default;
    // Takes the lock, waiting for another holder to let it go when `wait` is set.
    FolderLock(const std::string& folder, bool wait);
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return m_state; }
    bool held() const { return m_state == State::Held; }
    void release();

    // Tests: every lock taken from now fails with this error number, as on a home whose file
    // system keeps no locks; none puts the real locks back.
    static void setRefusalForTests(std::optional<int> error);

private:
    int m_fd = -1;
    State m_state = State::Unavailable;
};
