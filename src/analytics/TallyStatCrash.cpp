/*
 * Turns crashes into error records. When a crash is caught, saveCrashInfo stores the running
 * version, builds the crash text, hands it to TallyStatInternal::error and waits for the save
 * queue to drain. At launch the calls go in order: takePendingCrash moves a left-behind crash file
 * to the taken path, takenCrash parses it, and removeTakenCrash deletes it once the caller has
 * journaled the record. takenCrash yields a record only when the header and version match and the
 * context carries the binary-info marker.
 */
#include "analytics/TallyStatCrash.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "analytics/TLANRecords.h"
#include "analytics/TLANUtil.h"
#include "analytics/TallyLog.h"
#include "analytics/TallyStatInternal.h"
#include "analytics/TallyUncaughtExceptionHandler.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// The context must hold this marker, the same text TallyStatInternal::error writes before the
// binary-image details; without it the file gives no record.
constexpr const char* kSupportMarker = "\n\ndSYM UUID: ";

}  // namespace

TallyStatCrash& TallyStatCrash::sharedInstance() {
    static TallyStatCrash* instance = new TallyStatCrash();
    return *instance;
}

void TallyStatCrash::installUncaughtExceptionHandler() {
    // The observer is added once however often this is called, while the handler itself is
    // installed on every call.
    static std::once_flag observing;
    std::call_once(observing, [] {
        NotificationCenter::defaultCenter().addObserver(
            &sharedInstance(), kCrashCatchNotification, nullptr,
            [](const std::string&, const void*, const PropertyList& info) {
                sharedInstance().saveCrashInfo(info);
            });
    });
    TallyUncaughtExceptionHandler::install();
}

// Builds the user info that saveCrashInfo(const PropertyList&) reads back: the reason string under
// kReasonKey and the frames, as strings, under kStackKey.
PropertyList TallyStatCrash::crashInfo(const std::string& reason,
                                       const std::vector<std::string>& stack) {
    PropertyList frames = PropertyList::array();
    for (const std::string& frame : stack) {
        frames.append(frame);
    }
    PropertyList info = PropertyList::dictionary();
    info.set(kReasonKey, reason);
    info.set(kStackKey, frames);
    return info;
}

void TallyStatCrash::saveCrashInfo(const PropertyList& info) {
    std::vector<std::string> stack;
    for (const PropertyList& frame : info[kStackKey].items()) {
        stack.push_back(frame.toString());
    }
    saveCrashInfo(info[kReasonKey].toString(), stack);
}

void TallyStatCrash::saveAppVersionToUserDefaults() {
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setString(TLANUtil::appVersionString(), "TLAppVersion");
    defaults.synchronize();
}

// Reason, then kNoAddresses, then the frames indented and comma-joined in parentheses: "boom" with
// frames a and b gives "boom\n(null)\n(\n    a,\n    b\n)"; no frames gives
// "boom\n(null)\n(\n\n)".
std::string TallyStatCrash::crashText(const std::string& reason,
                                      const std::vector<std::string>& stack) {
    std::vector<std::string> frames;
    for (size_t i = 0; i < stack.size(); ++i) {
        frames.push_back(Text::format("    %@", stack[i]));
    }
    const std::string symbols = "(\n" + Text::join(frames, ",\n") + "\n)";
    return Text::format("%@\n%@\n%@", reason, kNoAddresses, symbols);
}

void TallyStatCrash::saveCrashInfo(const std::string& reason,
                                   const std::vector<std::string>& stack) {
    // The version goes first, so the next launch can compare its own against the one that crashed.
    saveAppVersionToUserDefaults();
    // error() records nothing and only logs when no binary-image info has been set.
    TallyStatInternal::error(crashText(reason, stack));
    // The process ends right after this: the save must be on disk first.
    TallyStatInternal::sharedInstance().saveQueue().waitUntilAllOperationsAreFinished();
}

std::string TallyStatCrash::takenCrashFile() {
    return TallyUncaughtExceptionHandler::pendingCrashFile() + ".taken";
}

bool TallyStatCrash::takePendingCrash() {
    std::error_code ignored;
    // A taken file still there, left by a launch killed before removing it, is read before any new
    // one is moved.
    if (std::filesystem::exists(takenCrashFile(), ignored)) {
        return true;
    }
    // Each candidate in turn; a rename fails for one that is not there, so the first that exists
    // is taken.
    for (const std::string& pending : pendingCrashFiles()) {
        std::error_code failed;
        std::filesystem::rename(pending, takenCrashFile(), failed);
        if (!failed) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> TallyStatCrash::pendingCrashFiles() {
    const std::filesystem::path pending(TallyUncaughtExceptionHandler::pendingCrashFile());
    // Siblings share the main file's name plus a dot: for a main file named crash, crash.1 and
    // crash.2 match, while the taken file and drafts still being written do not.
    const std::string beside = pending.filename().string() + ".";
    const std::string taken = std::filesystem::path(takenCrashFile()).filename().string();
    std::vector<std::string> found;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(pending.parent_path(), failed)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(beside) && name != taken &&
            !name.ends_with(TallyUncaughtExceptionHandler::kCrashDraftSuffix)) {
            found.push_back(entry.path().string());
        }
    }
    std::sort(found.begin(), found.end());
    // The main path leads even when absent; its failed rename just moves the loop on.
    found.insert(found.begin(), pending.string());
    return found;
}

bool TallyStatCrash::removeTakenCrash() {
    std::error_code failed;
    std::filesystem::remove(takenCrashFile(), failed);
    // A file that is not there counts as gone, since remove then returns false without setting an
    // error.
    return !failed;
}

std::shared_ptr<TLANError> TallyStatCrash::takenCrash() {
    std::optional<Bytes> bytes = AtomicFile::read(takenCrashFile());
    if (!bytes) {
        return nullptr;
    }
    const std::string text(bytes->begin(), bytes->end());
    std::vector<std::string> lines = Text::split(text, "\n");
    if (lines.size() < 5 || lines[0] != TallyUncaughtExceptionHandler::kCrashFileMagic) {
        return nullptr;
    }
    if (!Text::equalsCaseInsensitive(lines[1], TLANUtil::appVersionString())) {
        return nullptr;
    }
    // The four header lines plus their four newlines: "MAGIC", "2.1", "17" and "s1" put the
    // context at offset 5+3+2+2+4 = 16, clamped below for a short text.
    const size_t contextStart =
        lines[0].size() + lines[1].size() + lines[2].size() + lines[3].size() + 4;
    std::string context = text.substr(std::min(contextStart, text.size()));
    if (context.find(kSupportMarker) == std::string::npos) {
        tallyLog("Read binary image info failed!");
        return nullptr;
    }
    auto record = std::make_shared<TLANError>();
    record->ts = static_cast<double>(Text::longLongValue(lines[2]));
    record->session_id = lines[3];
    record->context = context;
    saveAppVersionToUserDefaults();
    return record;
}
