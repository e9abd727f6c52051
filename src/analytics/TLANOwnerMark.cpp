/*
 * Claims a mark file by writing this process's identity under a private temporary name and
 * hard-linking that file to the mark path, which fails while any mark exists there. A mark whose
 * process is gone on this host and boot is renamed aside, and the claim is tried once more.
 * release unlinks the mark only while it still reads this process's identity: four newline-ended
 * lines of host, boot id, process id and start time.
 */
#include "analytics/TLANOwnerMark.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <utility>

#include "platform/foundation/AtomicFile.h"

namespace {

std::string firstLineOf(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// Field 22 of the process's status line: its start, in clock ticks since boot; a process id used
// again by a later process starts later.
std::string startOf(const std::string& pid) {
    const std::string status = firstLineOf("/proc/" + pid + "/stat");
    const std::size_t nameEnd = status.rfind(')');
    if (nameEnd == std::string::npos) {
        return {};
    }
    std::istringstream fields(status.substr(nameEnd + 1));
    std::string field;
    // Fields after the name start at field 3, so the loop ends with field 22 in `field`. The name
    // is skipped by cutting at its last ')', because a name may itself hold spaces or parentheses.
    for (int index = 3; index <= 22 && fields >> field; ++index) {
    }
    return field;
}

std::string hostName() {
    char name[256] = {};
    // The buffer is zeroed and one byte is held back, so the name stays NUL-terminated even when
    // it is cut short.
    return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

std::string readMark(const std::string& path) {
    const std::optional<Bytes> bytes = AtomicFile::read(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Whether the process a mark names may still run: on another host or boot it cannot be seen.
bool markAlive(const std::string& mark) {
    std::istringstream fields(mark);
    std::string host;
    std::string boot;
    std::string pid;
    std::string start;
    if (!std::getline(fields, host) || !std::getline(fields, boot) || !std::getline(fields, pid) ||
        !std::getline(fields, start)) {
        // A mark with fewer than four lines counts as dead, so clearStale may move it aside.
        return false;
    }
    const std::string ownBoot = firstLineOf("/proc/sys/kernel/random/boot_id");
    if (host != hostName()) {
        return true;
    }
    return boot == ownBoot && !start.empty() && startOf(pid) == start;
}

}  // namespace

TLANOwnerMark::TLANOwnerMark(std::string path) : m_path(std::move(path)) {
    // There is only one retry: if another claimer links its mark between the clear and this claim,
    // this object stays unheld.
    m_held = claim() || (clearStale() && claim());
}

TLANOwnerMark::~TLANOwnerMark() {
    release();
}

TLANOwnerMark::TLANOwnerMark(TLANOwnerMark&& other) noexcept
    : m_path(std::move(other.m_path)), m_held(std::exchange(other.m_held, false)) {}

TLANOwnerMark& TLANOwnerMark::operator=(TLANOwnerMark&& other) noexcept {
    if (this != &other) {
        release();
        m_path = std::move(other.m_path);
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

void TLANOwnerMark::release() {
    // Only a mark that still names this process is unlinked, so a mark that was cleared and then
    // taken by another launch survives.
    if (std::exchange(m_held, false) && readMark(m_path) == ownIdentity()) {
        ::unlink(m_path.c_str());
    }
}

std::string TLANOwnerMark::ownIdentity() {
    const std::string pid = std::to_string(::getpid());
    return hostName() + "\n" + firstLineOf("/proc/sys/kernel/random/boot_id") + "\n" + pid + "\n" +
           startOf(pid) + "\n";
}

bool TLANOwnerMark::claim() {
    const std::string identity = ownIdentity();
    const std::string made = m_path + "." + std::to_string(::getpid()) + ".new";
    if (!AtomicFile::write(made, identity)) {
        return false;
    }
    // link fails when the mark path already exists, which makes placing a complete mark exclusive.
    // The temporary name is removed whether or not the link succeeded.
    const bool linked = ::link(made.c_str(), m_path.c_str()) == 0;
    ::unlink(made.c_str());
    return linked;
}

bool TLANOwnerMark::clearStale() {
    const std::string found = readMark(m_path);
    if (found.empty() || markAlive(found)) {
        return false;
    }
    // Moved aside by one claimer only; a mark claimed afresh meanwhile goes back.
    const std::string aside = m_path + "." + std::to_string(::getpid()) + ".gone";
    if (::rename(m_path.c_str(), aside.c_str()) != 0) {
        return false;
    }
    // If the content differs from what was judged stale, a fresh claim landed before the rename.
    // Linking it back fails if yet another mark has taken the place meanwhile.
    if (readMark(aside) != found) {
        ::link(aside.c_str(), m_path.c_str());
        ::unlink(aside.c_str());
        return false;
    }
    ::unlink(aside.c_str());
    return true;
}
