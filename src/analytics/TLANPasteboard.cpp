/*
 * Keeps each named pasteboard as one binary property-list file in a per-user folder. The file
 * holds a single dictionary with one type text and its data. find and create check the name and
 * the file; dataForType reads the whole file and setData replaces it. Lock holds an exclusive
 * flock on the folder's ".lock" file for as long as it lives.
 */
#include "analytics/TLANPasteboard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "analytics/TLANAscii.h"
#include "platform/foundation/PropertyList.h"

namespace {

constexpr const char* kTypeKey = "type";
constexpr const char* kDataKey = "data";

std::string environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Pasteboard names become file names: anything but letters, digits, '.', '-' and '_' would
// let a name leave the folder.
bool isSafeName(const std::string& name) {
    // A leading dot rejects ".", ".." and the ".lock" file, all of which would otherwise pass the
    // character test.
    if (name.empty() || name[0] == '.') {
        return false;
    }
    for (char c : name) {
        bool safe = TLANAscii::isAlphanumeric(c) || c == '.' || c == '-' || c == '_';
        if (!safe) {
            return false;
        }
    }
    return true;
}

}  // namespace

TLANPasteboard::Lock::Lock() {
    std::error_code error;
    std::filesystem::create_directories(folder(), error);
    m_descriptor = ::open((folder() + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_descriptor >= 0) {
        // The wait is repeated only when a signal interrupts it.
        while (flock(m_descriptor, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

TLANPasteboard::Lock::~Lock() {
    // When the lock file could not be opened, nothing was locked and nothing is closed.
    if (m_descriptor >= 0) {
        flock(m_descriptor, LOCK_UN);
        ::close(m_descriptor);
    }
}

std::string TLANPasteboard::folder() {
    // Precedence is the VKJY_PASTEBOARDS variable as given, then XDG_DATA_HOME, then HOME with
    // "/.local/share". The last two get "/vkjy-pasteboards" appended.
    std::string configured = environmentVariable("VKJY_PASTEBOARDS");
    if (!configured.empty()) {
        return configured;
    }
    std::string data = environmentVariable("XDG_DATA_HOME");
    if (data.empty()) {
        data = environmentVariable("HOME") + "/.local/share";
    }
    return data + "/vkjy-pasteboards";
}

std::optional<TLANPasteboard> TLANPasteboard::find(const std::string& name) {
    if (!isSafeName(name)) {
        return std::nullopt;
    }
    TLANPasteboard pasteboard(name);
    std::error_code error;
    if (!std::filesystem::exists(pasteboard.path(), error)) {
        return std::nullopt;
    }
    return pasteboard;
}

std::optional<TLANPasteboard> TLANPasteboard::create(const std::string& name) {
    if (std::optional<TLANPasteboard> existing = find(name)) {
        return existing;
    }
    // find also returns nothing for an unsafe name, so the check is repeated before anything is
    // written.
    if (!isSafeName(name)) {
        return std::nullopt;
    }
    std::error_code error;
    std::filesystem::create_directories(folder(), error);
    TLANPasteboard pasteboard(name);
    // A new pasteboard starts as an empty dictionary, so dataForType matches no type until setData
    // runs.
    if (!PropertyList::dictionary().writeFile(pasteboard.path(), PropertyList::Format::Binary)) {
        return std::nullopt;
    }
    return pasteboard;
}

std::optional<Bytes> TLANPasteboard::dataForType(const std::string& type) const {
    std::optional<PropertyList> item = PropertyList::readFile(path());
    if (!item || (*item)[kTypeKey].asString() != type) {
        return std::nullopt;
    }
    return (*item)[kDataKey].asData();
}

bool TLANPasteboard::setData(const Bytes& data, const std::string& type) {
    PropertyList item = PropertyList::dictionary();
    item.set(kTypeKey, type);
    item.set(kDataKey, data);
    // The whole item is rewritten, so setting data for one type drops the data of any other type.
    return item.writeFile(path(), PropertyList::Format::Binary);
}

std::string TLANPasteboard::path() const {
    return folder() + "/" + m_name;
}
