/*
 * Takes an exclusive flock on the folder's own descriptor, kept open while held; closing it on
 * release, destruction or move-assignment drops the lock. A process-wide refusal error makes every
 * later attempt fail for tests.
 */
#include "platform/foundation/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace {

// Zero means real locking; any other value is the errno every attempt reports.
std::atomic<int>& refusal() {
    static std::atomic<int> error{0};
    return error;
}

int lockFolder(int fd, bool wait) {
    if (const int refused = refusal().load(); refused != 0) {
        errno = refused;
        return -1;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

FolderLock::FolderLock(const std::string& folder, bool wait)
    : m_fd(::open(folder.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (m_fd < 0) {
        return;
    }
    if (lockFolder(m_fd, wait) == 0) {
        m_state = State::Held;
        return;
    }
    // Only EWOULDBLOCK, which a non-waiting flock reports for a lock held elsewhere, maps to
    // HeldElsewhere; the descriptor is closed either way.
    m_state = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    ::close(std::exchange(m_fd, -1));
}

FolderLock::~FolderLock() {
    release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_state(std::exchange(other.m_state, State::Unavailable)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_state = std::exchange(other.m_state, State::Unavailable);
    }
    return *this;
}

void FolderLock::release() {
    if (m_fd >= 0) {
        ::close(std::exchange(m_fd, -1));
    }
    m_state = State::Unavailable;
}

void FolderLock::setRefusalForTests(std::optional<int> error) {
    refusal() = error.value_or(0);
}
