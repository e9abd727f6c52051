#include "analytics/TLANJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>

#include "analytics/TLANFiles.h"
#include "analytics/TLANOwnerMark.h"
#include "analytics/TLANUtil.h"
#include "analytics/TallyLog.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FolderLock.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"

namespace {

// A guest's journal also keeps its session marker (begun, ended) and its page views: one view
// finished, or the views now waiting as a whole (frames of one view each).
enum Kind : std::uint8_t {
    kLaunch = 1,
    kTerminate,
    kEvent,
    kEkv,
    kError,
    kPageView,
    kSessionBegun,
    kSessionEnded,
    kPageViewsNow
};
constexpr std::size_t kFrameHead = 5;

std::optional<Kind> kindOf(const TLANBaseEvent& record) {
    if (dynamic_cast<const TLANLaunch*>(&record)) {
        return kLaunch;
    }
    if (dynamic_cast<const TLANTerminate*>(&record)) {
        return kTerminate;
    }
    if (dynamic_cast<const TLANEvent*>(&record)) {
        return kEvent;
    }
    if (dynamic_cast<const TLANEkv*>(&record)) {
        return kEkv;
    }
    if (dynamic_cast<const TLANError*>(&record)) {
        return kError;
    }
    return std::nullopt;
}

Bytes frameOf(std::uint8_t kind, const Bytes& payload) {
    const auto length = static_cast<std::uint32_t>(payload.size());
    Bytes bytes(5 + payload.size());
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    bytes[4] = kind;
    std::copy(payload.begin(), payload.end(), bytes.begin() + 5);
    return bytes;
}

// Calls use(kind, payload) for every whole frame; where the whole frames end.
template <class Use>
std::size_t forEachFrame(const std::optional<Bytes>& bytes, Use use) {
    std::size_t at = 0;
    while (bytes && bytes->size() - at >= kFrameHead) {
        const std::size_t length = std::size_t((*bytes)[at]) | std::size_t((*bytes)[at + 1]) << 8 |
                                   std::size_t((*bytes)[at + 2]) << 16 |
                                   std::size_t((*bytes)[at + 3]) << 24;
        const std::uint8_t kind = (*bytes)[at + 4];
        if (length > bytes->size() - at - kFrameHead) {
            return at;
        }
        const auto first = bytes->begin() + static_cast<std::ptrdiff_t>(at + kFrameHead);
        at += kFrameHead + length;
        use(kind, Bytes(first, first + static_cast<std::ptrdiff_t>(length)));
    }
    return at;
}

// Frames not yet on disk, per file, and the files known to end with a whole frame.
struct JournalAppends {
    struct Due {
        TLANFiles::Point point;
        Bytes frames;
    };
    std::mutex mutex;
    std::map<std::string, Due> unwritten;
    std::set<std::string> whole;
};

JournalAppends& journalAppends() {
    static JournalAppends state;
    return state;
}

// A torn frame an earlier process left at the end would hide every frame appended after it.
bool trimJournalTornEnd(TLANFiles::Point point, const std::string& path) {
    const std::optional<Bytes> bytes = AtomicFile::read(path);
    const std::size_t end = forEachFrame(bytes, [](std::uint8_t, const Bytes&) {});
    if (!bytes || end == bytes->size()) {
        return true;
    }
    if (end == 0) {
        return TLANFiles::remove(point, path);
    }
    return TLANFiles::replace(point, path, Bytes(bytes->begin(), bytes->begin() + end));
}

// With the state's lock held: the frames waiting for the file, appended behind its last whole
// frame; whether none waits now.
bool appendDue(JournalAppends& state, const std::string& path) {
    JournalAppends::Due& due = state.unwritten.at(path);
    if (due.frames.empty()) {
        return true;
    }
    if (!state.whole.contains(path)) {
        if (!trimJournalTornEnd(due.point, path)) {
            return false;
        }
        state.whole.insert(path);
    }
    if (!TLANFiles::append(due.point, path, due.frames)) {
        state.whole.erase(path);
        return false;
    }
    due.frames.clear();
    return true;
}

// With the state's lock held: writes what waits for every file but `done`, as a full disk may
// have let space go since; whether nothing waits for them now.
bool appendEveryDue(JournalAppends& state, const std::string& done) {
    bool written = true;
    for (const auto& [path, waiting] : state.unwritten) {
        if (path != done) {
            written = appendDue(state, path) && written;
        }
    }
    return written;
}

// Appends the frame behind those that could not be written before, and writes what waits for
// the other files too. What still fails waits for the next append or rewrite.
bool appendJournalFrame(TLANFiles::Point point, const std::string& path, const Bytes& frame) {
    JournalAppends& state = journalAppends();
    std::lock_guard guard(state.mutex);
    JournalAppends::Due& due = state.unwritten.try_emplace(path, point, Bytes{}).first->second;
    due.point = point;
    due.frames.insert(due.frames.end(), frame.begin(), frame.end());
    const bool written = appendDue(state, path);
    appendEveryDue(state, path);
    return written;
}

// The file holds exactly `bytes`, or is gone with them waiting for the next append: either way
// nothing else is left in it. Whether that holds.
bool rewriteJournalFile(TLANFiles::Point point, const std::string& path, const Bytes& bytes) {
    JournalAppends& state = journalAppends();
    std::lock_guard guard(state.mutex);
    state.unwritten.erase(path);
    if (!bytes.empty() && TLANFiles::replace(point, path, bytes)) {
        state.whole.insert(path);
        return true;
    }
    if (!TLANFiles::remove(point, path)) {
        return false;
    }
    state.unwritten.try_emplace(path, point, bytes);
    state.whole.insert(path);
    return true;
}

// The file holds exactly `bytes`, or is left as it was with what waits for it.
bool replaceJournalFile(TLANFiles::Point point, const std::string& path, const Bytes& bytes) {
    JournalAppends& state = journalAppends();
    std::lock_guard guard(state.mutex);
    if (!TLANFiles::replace(point, path, bytes)) {
        return false;
    }
    state.unwritten.erase(path);
    state.whole.insert(path);
    return true;
}

// The file's records are kept elsewhere now: what waited for it must not make it again.
void forgetJournalFile(const std::string& path) {
    JournalAppends& state = journalAppends();
    std::lock_guard guard(state.mutex);
    state.unwritten.erase(path);
    state.whole.erase(path);
}

// The folder this process owns, by the lock on the folder; the journal of its own it keeps
// while another process owns it; the journals of processes gone that the last launch read.
struct JournalFolder {
    std::mutex mutex;
    std::string path;
    std::vector<FolderLock> locks;  // the parent's first
    TLANOwnerMark mark;
    bool owned = false;
    std::string guestJournal;
    int guestFd = -1;
    std::vector<std::string> takenJournals;
};

JournalFolder& journalFolder() {
    static JournalFolder state;
    return state;
}

std::string guestJournalPrefix() {
    return Text::format(".%@_tally_journal.", TLANUtil::appPackageNameString());
}

// Made under another name and locked before it gets its own: an owner never finds it unlocked
// while this process lives.
void openGuestJournal(JournalFolder& state) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const std::string token =
        std::to_string(::getpid()) + "-" + std::to_string(std::chrono::nanoseconds(now).count());
    const std::string path = Paths::join(Paths::caches(), guestJournalPrefix() + token + ".log");
    const std::string made = path + ".new";
    const int fd = ::open(made.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(made.c_str(), path.c_str()) != 0) {
        ::close(fd);
        ::unlink(made.c_str());
        return;
    }
    state.guestJournal = path;
    state.guestFd = fd;
}

std::string legacyLockFile(const std::string& caches) {
    return Paths::join(caches, Text::format(".%@_tally.lock", TLANUtil::appPackageNameString()));
}

// The lock is on the caches folder's parent, held until the library lets it go or the process
// ends, however it ends: no file removed from the caches folder, nor the folder replaced, lets a
// second process own it too. Earlier builds locked the folder itself, and before that a file in
// it: while one holds either, it owns the folder; an owner holds them too (the file only if one
// is left), so an earlier build launched later is the guest. Where no lock can be taken (a
// network home), an owner mark beside the folder stands in for the locks.
bool takeLocked(JournalFolder& state, const std::string& caches) {
    state.locks.clear();
    state.mark.release();
    state.path = caches;
    state.owned = false;
    const std::filesystem::path library = std::filesystem::path(caches).parent_path();
    for (const std::string& path : {library.string(), caches, legacyLockFile(caches)}) {
        FolderLock lock(path, false);
        if (lock.state() == FolderLock::State::HeldElsewhere) {
            state.locks.clear();
            return false;
        }
        state.locks.push_back(std::move(lock));
    }
    if (state.locks.front().state() == FolderLock::State::Unavailable) {
        state.mark = TLANOwnerMark(
            (library / Text::format(".%@_tally.owner", TLANUtil::appPackageNameString())).string());
        tallyLog("The caches folder cannot be locked; an owner mark stands for the lock.");
    }
    state.owned = state.locks.front().held() || state.mark.held();
    if (!state.owned) {
        state.locks.clear();
    }
    return state.owned;
}

// A folder not met before is tried at once: the first process to need its files owns it. One
// that found it owned by another tries again only at a launch (takeFolder).
bool ownsLocked(JournalFolder& state) {
    const std::string caches = Paths::caches();
    return state.path == caches ? state.owned : takeLocked(state, caches);
}

// Where this process journals its records: the folder's journal when it owns the folder.
std::string recordJournal() {
    JournalFolder& state = journalFolder();
    std::lock_guard guard(state.mutex);
    if (ownsLocked(state)) {
        return TLANJournal::journalFile();
    }
    if (state.guestFd < 0) {
        openGuestJournal(state);
    }
    return state.guestJournal;
}

// A guest's own journal takes its session marker and page views too; whether the frame is on
// disk.
bool appendGuestFrame(TLANFiles::Point point, const Bytes& frame) {
    const std::string path = recordJournal();
    return !path.empty() && appendJournalFrame(point, path, frame);
}

// The journals of other processes that are gone (their lock is free).
std::vector<std::string> journalsLeftByOthers(const JournalFolder& state) {
    std::vector<std::string> found;
    std::error_code failed;
    const std::string prefix = guestJournalPrefix();
    for (const auto& entry : std::filesystem::directory_iterator(Paths::caches(), failed)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(".log") ||
            name.size() <= prefix.size() + 4 || entry.path() == state.guestJournal) {
            continue;
        }
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            found.push_back(entry.path().string());
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return found;
}

struct SessionMarkerDue {
    std::mutex mutex;
    std::optional<Bytes> due;  // to write again; empty bytes: to remove
};

SessionMarkerDue& sessionMarkerDue() {
    static SessionMarkerDue state;
    return state;
}

bool putSessionMarker(const Bytes& bytes) {
    const std::string path = TLANJournal::sessionFile();
    return bytes.empty() ? TLANFiles::remove(TLANFiles::Point::SessionMarker, path)
                         : TLANFiles::replace(TLANFiles::Point::SessionMarker, path, bytes);
}

void setSessionMarker(const Bytes& bytes) {
    SessionMarkerDue& state = sessionMarkerDue();
    std::lock_guard guard(state.mutex);
    state.due.reset();
    if (!putSessionMarker(bytes)) {
        state.due = bytes;
    }
}

void retrySessionMarker() {
    SessionMarkerDue& state = sessionMarkerDue();
    std::lock_guard guard(state.mutex);
    if (state.due && putSessionMarker(*state.due)) {
        state.due.reset();
    }
}

std::mutex& pageViewLock() {
    static std::mutex mutex;
    return mutex;
}

Bytes pageViewFrame(const TLANJournal::PageView& view) {
    PropertyList fields = PropertyList::array();
    fields.append(view.sessionId);
    fields.append(view.name);
    fields.append(view.seconds);
    return frameOf(kPageView, fields.toBinary());
}

Bytes pageViewFrames(const std::vector<TLANJournal::PageView>& views) {
    Bytes bytes;
    for (const TLANJournal::PageView& view : views) {
        const Bytes frame = pageViewFrame(view);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

std::optional<TLANJournal::PageView> pageViewOf(const Bytes& payload) {
    const std::optional<PropertyList> fields = PropertyList::parse(payload);
    if (!fields || fields->size() != 3) {
        return std::nullopt;
    }
    return TLANJournal::PageView{fields->at(0).toString(), fields->at(1).toString(),
                                 static_cast<std::int32_t>(fields->at(2).toInteger())};
}

std::vector<TLANJournal::PageView> pageViewsOf(const std::optional<Bytes>& frames) {
    std::vector<TLANJournal::PageView> views;
    forEachFrame(frames, [&views](std::uint8_t kind, const Bytes& frame) {
        if (std::optional<TLANJournal::PageView> view = pageViewOf(frame);
            kind == kPageView && view) {
            views.push_back(*view);
        }
    });
    return views;
}

Bytes sessionMarkerOf(const std::string& sessionId, double launchTime) {
    PropertyList marker = PropertyList::dictionary();
    marker.set("session_id", sessionId);
    marker.set("launch_time", launchTime);
    const std::string xml = marker.toXml();
    return Bytes(xml.begin(), xml.end());
}

std::optional<TLANJournal::OpenSession> openSessionOf(const std::optional<PropertyList>& marker) {
    if (!marker || !(*marker)["session_id"].isString()) {
        return std::nullopt;
    }
    return TLANJournal::OpenSession{(*marker)["session_id"].toString(),
                                    (*marker)["launch_time"].toDouble()};
}

// What a guest's journal says of its session and page views when it ended.
void readGuestState(TLANJournal::Entries& entries, const std::optional<Bytes>& bytes) {
    std::optional<TLANJournal::OpenSession> open;
    std::vector<TLANJournal::PageView> views;
    forEachFrame(bytes, [&](std::uint8_t kind, const Bytes& frame) {
        if (std::optional<TLANJournal::PageView> view = pageViewOf(frame);
            kind == kPageView && view) {
            views.push_back(*view);
        } else if (kind == kPageViewsNow) {
            views = pageViewsOf(frame);
        } else if (kind == kSessionBegun) {
            open = openSessionOf(PropertyList::parse(frame));
        } else if (kind == kSessionEnded) {
            open.reset();
        }
    });
    if (open) {
        entries.sessions.push_back(*open);
    }
    entries.pageViews.insert(entries.pageViews.end(), views.begin(), views.end());
}

template <class T>
void readInto(std::vector<std::shared_ptr<T>>& list, const Bytes& bytes) {
    for (auto& record : KeyedUnarchiver::unarchiveObjects<T>(bytes)) {
        list.push_back(std::move(record));
    }
}

}  // namespace

bool TLANJournal::takeFolder() {
    JournalFolder& state = journalFolder();
    std::lock_guard guard(state.mutex);
    const std::string caches = Paths::caches();
    return (state.path == caches && state.owned) || takeLocked(state, caches);
}

bool TLANJournal::ownsFolder() {
    JournalFolder& state = journalFolder();
    std::lock_guard guard(state.mutex);
    return ownsLocked(state);
}

void TLANJournal::releaseFolder() {
    {
        JournalFolder& state = journalFolder();
        std::lock_guard guard(state.mutex);
        state.locks.clear();
        state.mark.release();
        state.owned = false;
        if (state.guestFd >= 0) {
            ::close(std::exchange(state.guestFd, -1));
        }
        state.path.clear();
        state.guestJournal.clear();
        state.takenJournals.clear();
    }
    {
        JournalAppends& state = journalAppends();
        std::lock_guard guard(state.mutex);
        state.unwritten.clear();
        state.whole.clear();
    }
    std::lock_guard guard(sessionMarkerDue().mutex);
    sessionMarkerDue().due.reset();
}

std::string TLANJournal::journalFile() {
    return Paths::join(Paths::caches(),
                       Text::format(".%@_tally_journal.log", TLANUtil::appPackageNameString()));
}

std::string TLANJournal::sessionFile() {
    return Paths::join(Paths::caches(),
                       Text::format(".%@_tally_session.plist", TLANUtil::appPackageNameString()));
}

std::string TLANJournal::pageViewFile() {
    return Paths::join(Paths::caches(),
                       Text::format(".%@_tally_pages.log", TLANUtil::appPackageNameString()));
}

std::mutex& TLANJournal::lock() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(const TLANBaseEvent&)>& TLANJournal::beforeAppendHook() {
    static std::function<void(const TLANBaseEvent&)> hook;
    return hook;
}

void TLANJournal::setBeforeAppendHook(std::function<void(const TLANBaseEvent&)> hook) {
    beforeAppendHook() = std::move(hook);
}

void TLANJournal::append(const TLANBaseEvent& record, const std::function<void()>& list) {
    if (beforeAppendHook()) {
        beforeAppendHook()(record);
    }
    const std::optional<Kind> kind = kindOf(record);
    const Bytes bytes = kind ? frameOf(*kind, KeyedArchiver::archivedData(record)) : Bytes{};
    std::lock_guard guard(lock());
    list();
    const std::string path = recordJournal();
    if (kind && !path.empty()) {
        appendJournalFrame(TLANFiles::Point::Journal, path, bytes);
    }
    retrySessionMarker();
}

bool TLANJournal::holdsEveryRecord() {
    const std::string path = recordJournal();
    JournalAppends& state = journalAppends();
    std::lock_guard guard(state.mutex);
    const auto waiting = state.unwritten.find(path);
    return !path.empty() && (waiting == state.unwritten.end() || waiting->second.frames.empty());
}

bool TLANJournal::writeWaiting() {
    JournalAppends& state = journalAppends();
    std::lock_guard guard(state.mutex);
    return appendEveryDue(state, {});
}

bool TLANJournal::replace(const std::vector<std::shared_ptr<TLANBaseEvent>>& records) {
    Bytes bytes;
    for (const auto& record : records) {
        if (const std::optional<Kind> kind = kindOf(*record)) {
            const Bytes frame = frameOf(*kind, KeyedArchiver::archivedData(*record));
            bytes.insert(bytes.end(), frame.begin(), frame.end());
        }
    }
    if (!rewriteJournalFile(TLANFiles::Point::Journal, journalFile(), bytes)) {
        return false;
    }
    // Their records are in the cache file or in this journal now.
    JournalFolder& state = journalFolder();
    std::lock_guard guard(state.mutex);
    std::vector<std::string> kept;
    for (const std::string& path : state.takenJournals) {
        if (TLANFiles::remove(TLANFiles::Point::Journal, path)) {
            forgetJournalFile(path);
        } else {
            kept.push_back(path);
        }
    }
    state.takenJournals = kept;
    if (state.guestFd >= 0 && TLANFiles::remove(TLANFiles::Point::Journal, state.guestJournal)) {
        forgetJournalFile(state.guestJournal);
        ::close(std::exchange(state.guestFd, -1));
        state.guestJournal.clear();
    }
    return true;
}

TLANJournal::Entries TLANJournal::read() {
    Entries entries;
    std::vector<std::optional<Bytes>> journals;
    {
        std::lock_guard guard(lock());
        journals.push_back(AtomicFile::read(journalFile()));
        JournalFolder& state = journalFolder();
        std::lock_guard owning(state.mutex);
        for (const std::string& path : journalsLeftByOthers(state)) {
            journals.push_back(AtomicFile::read(path));
            if (std::find(state.takenJournals.begin(), state.takenJournals.end(), path) ==
                state.takenJournals.end()) {
                state.takenJournals.push_back(path);
            }
        }
    }
    for (const std::optional<Bytes>& bytes : journals) {
        readGuestState(entries, bytes);
        forEachFrame(bytes, [&entries](std::uint8_t kind, const Bytes& frame) {
            switch (kind) {
                case kLaunch:
                    readInto(entries.launches, frame);
                    break;
                case kTerminate:
                    readInto(entries.terminates, frame);
                    break;
                case kEvent:
                    readInto(entries.events, frame);
                    break;
                case kEkv:
                    readInto(entries.ekv, frame);
                    break;
                case kError:
                    readInto(entries.errors, frame);
                    break;
                default:
                    break;
            }
        });
    }
    return entries;
}

void TLANJournal::appendPageView(const PageView& view) {
    const Bytes bytes = pageViewFrame(view);
    if (!ownsFolder()) {
        appendGuestFrame(TLANFiles::Point::PageViews, bytes);
        return;
    }
    std::lock_guard guard(pageViewLock());
    appendJournalFrame(TLANFiles::Point::PageViews, pageViewFile(), bytes);
}

std::vector<TLANJournal::PageView> TLANJournal::readPageViews() {
    if (!ownsFolder()) {
        return {};
    }
    std::optional<Bytes> bytes;
    {
        std::lock_guard guard(pageViewLock());
        bytes = AtomicFile::read(pageViewFile());
    }
    return pageViewsOf(bytes);
}

bool TLANJournal::writePageViews(const std::vector<PageView>& views) {
    if (!ownsFolder()) {
        return appendGuestFrame(TLANFiles::Point::PageViews,
                                frameOf(kPageViewsNow, pageViewFrames(views)));
    }
    std::lock_guard guard(pageViewLock());
    return rewriteJournalFile(TLANFiles::Point::PageViews, pageViewFile(), pageViewFrames(views));
}

bool TLANJournal::replacePageViews(const std::vector<PageView>& views) {
    if (!ownsFolder()) {
        return !views.empty() && appendGuestFrame(TLANFiles::Point::PageViews,
                                                  frameOf(kPageViewsNow, pageViewFrames(views)));
    }
    std::lock_guard guard(pageViewLock());
    return !views.empty() &&
           replaceJournalFile(TLANFiles::Point::PageViews, pageViewFile(), pageViewFrames(views));
}

void TLANJournal::beginSession(const std::string& sessionId, double launchTime) {
    const Bytes marker = sessionMarkerOf(sessionId, launchTime);
    if (!ownsFolder()) {
        appendGuestFrame(TLANFiles::Point::SessionMarker, frameOf(kSessionBegun, marker));
        return;
    }
    setSessionMarker(marker);
}

std::function<void()>& TLANJournal::beforeEndSessionHook() {
    static std::function<void()> hook;
    return hook;
}

void TLANJournal::setBeforeEndSessionHook(std::function<void()> hook) {
    beforeEndSessionHook() = std::move(hook);
}

void TLANJournal::endSession() {
    if (beforeEndSessionHook()) {
        beforeEndSessionHook()();
    }
    if (!ownsFolder()) {
        appendGuestFrame(TLANFiles::Point::SessionMarker, frameOf(kSessionEnded, Bytes{}));
        return;
    }
    setSessionMarker(Bytes{});
}

std::optional<TLANJournal::OpenSession> TLANJournal::openSession() {
    if (!ownsFolder()) {
        return std::nullopt;
    }
    return openSessionOf(PropertyList::readFile(sessionFile()));
}
