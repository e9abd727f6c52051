/*
 * Keeps a settings dictionary mirrored in a property-list file that several processes may share.
 * Reads first compare the file's stamp and re-read it when it changed, then lay the pending local
 * changes over what was read. Each setter records its change in m_changes and stores at once:
 * under a folder lock the file is read afresh, the changes replayed, and the whole dictionary
 * written back. A change leaves m_changes only once a write succeeds, so a failed write is tried
 * again by the next store. standardUserDefaults hands out one shared instance per preferences
 * path.
 */
#include "platform/foundation/UserDefaults.h"

#include <filesystem>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/DictionaryFile.h"
#include "platform/foundation/FolderLock.h"
#include "platform/foundation/Paths.h"

namespace {

std::mutex& standardMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<UserDefaults>& standardInstance() {
    static std::unique_ptr<UserDefaults> instance;
    return instance;
}

std::string currentPath() {
    return Paths::join(Paths::preferences(), UserDefaults::kFileName);
}

// Held while the file is read and written back, so that two processes never write over each
// other's changes; without locks (a file system that keeps none) the file is written all the
// same, as a single process would.
FolderLock lockFolderOf(const std::string& path) {
    return FolderLock(std::filesystem::path(path).parent_path().string(), true);
}

// A null value stands for removal. This lets removeObjectForKey go through setObject, and the same
// rule holds when pending changes are replayed over a fresh read.
void applyChange(PropertyList& values, std::string_view key, const PropertyList& value) {
    if (value.isNull()) {
        values.remove(key);
    } else {
        values.set(key, value);
    }
}

}  // namespace

UserDefaults& UserDefaults::standardUserDefaults() {
    std::lock_guard lock(standardMutex());
    std::unique_ptr<UserDefaults>& instance = standardInstance();
    std::string path = currentPath();
    // When Paths::preferences() now points elsewhere, a new instance is read from the new path and
    // replaces the old one. Otherwise the same object is returned.
    if (!instance || instance->path() != path) {
        instance = std::make_unique<UserDefaults>(path);
    }
    return *instance;
}

void UserDefaults::resetStandardUserDefaults() {
    std::lock_guard lock(standardMutex());
    standardInstance().reset();
}

UserDefaults::UserDefaults() : UserDefaults(currentPath()) {}

UserDefaults::UserDefaults(std::string path) : m_path(std::move(path)) {
    // A damaged file is written back as read: not over another process's write.
    const FolderLock folder = lockFolderOf(m_path);
    m_values = DictionaryFile::read(m_path, "user defaults", "settings").values;
    m_stamp = stampOf(m_path);
}

bool UserDefaults::contains(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    refresh();
    return m_values.contains(key);
}

PropertyList UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    refresh();
    return m_values.value(key);
}

std::string UserDefaults::stringForKey(std::string_view key) const {
    return objectForKey(key).toString();
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    return objectForKey(key).toInteger();
}

double UserDefaults::doubleForKey(std::string_view key) const {
    return objectForKey(key).toDouble();
}

bool UserDefaults::boolForKey(std::string_view key) const {
    return objectForKey(key).toBool();
}

Bytes UserDefaults::dataForKey(std::string_view key) const {
    return objectForKey(key).toData();
}

PropertyList UserDefaults::arrayForKey(std::string_view key) const {
    PropertyList value = objectForKey(key);
    return value.isArray() ? value : PropertyList();
}

PropertyList UserDefaults::dictionaryForKey(std::string_view key) const {
    PropertyList value = objectForKey(key);
    return value.isDictionary() ? value : PropertyList();
}

void UserDefaults::setObject(PropertyList value, std::string_view key) {
    std::lock_guard lock(m_mutex);
    applyChange(m_values, key, value);
    // The change is kept until a write succeeds, so that refresh can lay it over whatever another
    // process stored meanwhile. A later change to the same key replaces the earlier one here.
    m_changes.insert_or_assign(std::string(key), std::move(value));
    store();
}

void UserDefaults::setString(std::string_view value, std::string_view key) {
    setObject(PropertyList(value), key);
}

void UserDefaults::setInteger(std::int64_t value, std::string_view key) {
    setObject(PropertyList(value), key);
}

void UserDefaults::setDouble(double value, std::string_view key) {
    setObject(PropertyList(value), key);
}

void UserDefaults::setBool(bool value, std::string_view key) {
    setObject(PropertyList(value), key);
}

void UserDefaults::setData(const Bytes& value, std::string_view key) {
    setObject(PropertyList(value), key);
}

void UserDefaults::removeObjectForKey(std::string_view key) {
    setObject(PropertyList(), key);
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(m_mutex);
    store();
    // This is true only when every pending change has reached the file. A failed write leaves them
    // queued.
    return m_changes.empty();
}

UserDefaults::FileStamp UserDefaults::stampOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return {};
    }
    // The stamp combines device, inode, nanosecond modification time and size. A file replaced by
    // rename gets a new inode, so it counts as changed even with equal time and size.
    return {true, status.st_dev, status.st_ino,
            std::int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec,
            status.st_size};
}

void UserDefaults::refresh(bool always) const {
    const FileStamp stamp = stampOf(m_path);
    // The always flag forces a re-read past an unchanged stamp. store relies on it.
    if (stamp == m_stamp && !always) {
        return;
    }
    const std::optional<Bytes> bytes = AtomicFile::read(m_path);
    std::optional<PropertyList> stored = bytes ? PropertyList::parse(*bytes) : std::nullopt;
    // Written whole by a rename, the file is never torn: one that no longer reads was spoilt
    // from outside, and what was read before stands.
    if (stamp.exists && !(stored && stored->isDictionary())) {
        return;
    }
    // A missing file starts from an empty dictionary. Pending changes are then replayed, so local
    // sets survive another process removing the file.
    m_values = stored ? std::move(*stored) : PropertyList::dictionary();
    for (const auto& [key, value] : m_changes) {
        applyChange(m_values, key, value);
    }
    // The stamp is taken before the read, so a write landing in between shows as a changed stamp
    // next time.
    m_stamp = stamp;
}

void UserDefaults::store() {
    if (m_changes.empty()) {
        return;
    }
    const FolderLock folder = lockFolderOf(m_path);
    // Read again whatever the stamp says: another write may have landed within its resolution.
    refresh(true);
    // On failure m_values keeps the merged result and m_changes stays full. The next setter or
    // synchronize merges and writes again.
    if (m_values.writeFile(m_path)) {
        m_changes.clear();
        m_stamp = stampOf(m_path);
    }
}
