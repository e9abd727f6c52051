#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <utility>

#include "TallyEntryFields.h"
#include "TallyTestRig.h"
#include "analytics/TLANFiles.h"
#include "analytics/TLANJournal.h"
#include "analytics/TLANUtil.h"
#include "analytics/TLANWorkGate.h"
#include "analytics/TallyStat.h"
#include "analytics/TallyStatCrash.h"
#include "analytics/TallyStatEnvelope.h"
#include "analytics/TallyStatInternal.h"
#include "analytics/TallyStatPageView.h"
#include "analytics/TallyStatSession.h"
#include "analytics/TallyUncaughtExceptionHandler.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FolderLock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "support/FileSizeLimit.h"

extern char** environ;

namespace {

constexpr int16_t kErrorContext = 2;
constexpr int16_t kSessionId = 1;
constexpr int16_t kPageName = 1;
constexpr int16_t kPageMs = 2;
constexpr int16_t kMessageId = 1;
constexpr int16_t kEventName = 1;
constexpr int16_t kEntryActivate = 5;

// A guard against a hang only, over a span in which a helper reports no step: its start (a new
// process under a sanitizer) or a launch may take a loaded machine many seconds.
constexpr double kLifeDeadline = 60.0;
constexpr const char* kUpdateReply = R"({"update":"YES","version":"3.1","path":"http://x/3.1"})";

bool exitedNormally(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One run of the helper against the rig's service and home; what it reports on stdout is read
// through a pipe as it comes. The helper never gives up on a wait of its own; it reports each
// step it has played ("done STEP"), and ends with an error on one it cannot play.
class HelperRun {
public:
    HelperRun(TallyTestRig& rig, const std::string& version, std::vector<std::string> mode) {
        std::vector<std::string> arguments = {TALLY_CRASH_HELPER, rig.sim().baseUrl(0),
                                              rig.sim().baseUrl(1), version};
        arguments.insert(arguments.end(), mode.begin(), mode.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        int out[2] = {-1, -1};
        if (pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (posix_spawn(&m_pid, TALLY_CRASH_HELPER, &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = out[0];
    }
    ~HelperRun() {
        kill();
        wait();
        close(m_out);
    }
    HelperRun(const HelperRun&) = delete;
    HelperRun& operator=(const HelperRun&) = delete;

    // Waits a moment for output, reads it; whether the helper still runs.
    bool running() {
        pollfd ready{m_out, POLLIN, 0};
        if (poll(&ready, 1, 5) > 0) {
            readOutput();
        }
        if (m_pid > 0 && waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
            m_pid = -1;
        }
        return m_pid > 0;
    }
    void kill() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
        }
    }
    // Turns the loop until `over` holds; whether it did. A guard against a hung helper, not a
    // speed limit: a loaded machine plays the steps slowly, so the deadline starts again while
    // the helper still reports them.
    bool runUntil(TallyTestRig& rig, const std::function<bool()>& over) {
        const auto readingOver = [&] {
            readReady();
            return over();
        };
        bool ended = false;
        for (size_t seen = SIZE_MAX; !ended && m_lines.size() != seen;) {
            seen = m_lines.size();
            ended = rig.runUntil(readingOver, kLifeDeadline);
        }
        return ended;
    }
    // What it reported last, to tell where a helper stopped.
    std::string lastReport() const { return m_lines.empty() ? "nothing" : m_lines.back(); }
    // The wait status once it has ended (-1 when it never started); all its output is read.
    int wait() {
        if (m_pid > 0 && waitpid(m_pid, &m_status, 0) == m_pid) {
            m_pid = -1;
        }
        while (readOutput()) {
        }
        return m_status;
    }
    bool reported(const std::string& line) const {
        return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
    }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    void readReady() {
        pollfd ready{m_out, POLLIN, 0};
        if (poll(&ready, 1, 0) > 0) {
            readOutput();
        }
    }
    bool readOutput() {
        char buffer[4096];
        const ssize_t got = read(m_out, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        m_pending.append(buffer, static_cast<size_t>(got));
        for (size_t end = m_pending.find('\n'); end != std::string::npos;
             end = m_pending.find('\n')) {
            m_lines.push_back(m_pending.substr(0, end));
            m_pending.erase(0, end + 1);
        }
        return true;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_status = -1;
    std::string m_pending;
    std::vector<std::string> m_lines;
};

// Runs the helper against the rig's service and home; returns its wait status, or -1 (neither
// exited nor signalled) when it hung.
int runCrashingChild(TallyTestRig& rig, const std::string& version,
                     const std::vector<std::string>& mode) {
    HelperRun run(rig, version, mode);
    const bool ended = run.runUntil(rig, [&] { return !run.running(); });
    EXPECT_TRUE(ended) << mode.back() << " hung after " << run.lastReport();
    return ended ? run.wait() : -1;
}

std::vector<std::string> uploadedErrors(const TallyTestRig& rig) {
    std::vector<std::string> contexts;
    for (const SimAnalyticsRequest& upload : rig.uploads()) {
        if (!upload.entry) {
            continue;
        }
        for (const SimThriftValue& message : upload.entry->listAt(kEntryInstantMessages)) {
            for (const SimThriftValue& error : message.listAt(kMessageErrors)) {
                contexts.push_back(error.textAt(kErrorContext));
            }
        }
    }
    return contexts;
}

// Another launch of the app, owning the library's folder while this lives: the library of any
// process started meanwhile is its guest.
class FolderOwner {
public:
    FolderOwner() : m_lock(std::filesystem::path(Paths::caches()).parent_path(), false) {
        EXPECT_TRUE(m_lock.held()) << "the folder is owned already";
    }

private:
    FolderLock m_lock;
};

// The next launch after a crash: defaults read again from the file the child wrote.
void launchAgain(TallyTestRig& rig, const std::string& version) {
    UserDefaults::resetStandardUserDefaults();
    rig.sim().clearRequests();
    rig.start(version);
    ASSERT_TRUE(rig.runUntil([&] { return !rig.uploads().empty(); }));
    ASSERT_TRUE(rig.settle());
}

}  // namespace

TEST(TallyStatCrashTest, shouldUploadTheUncaughtExceptionAtTheNextLaunchOfTheSameVersion) {
    TallyTestRig rig;
    const int status = runCrashingChild(rig, "3.0", {"exception"});
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);

    launchAgain(rig, "3.0");
    const std::vector<std::string> errors = uploadedErrors(rig);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().rfind("boom from the helper\n(null)\n(\n", 0), 0u) << errors.front();
    EXPECT_NE(errors.front().find("\n\ndSYM UUID: "), std::string::npos);
    EXPECT_NE(errors.front().find("Binary Image: tally_crash_helper\n"), std::string::npos);
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("TLAppVersion"), "3.0");
}

namespace {

// How the pending crash file came into the caches folder while `run` ran: "created" or "renamed
// onto", once per time.
std::vector<std::string> crashFileArrivals(const std::function<void()>& run) {
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    EXPECT_GE(inotify_add_watch(watch, Paths::caches().c_str(), IN_CREATE | IN_MOVED_TO), 0);
    run();
    const std::string name =
        std::filesystem::path(TallyUncaughtExceptionHandler::pendingCrashFile()).filename();
    std::vector<std::string> arrivals;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t got = read(watch, buffer, sizeof buffer); got > 0;
         got = read(watch, buffer, sizeof buffer)) {
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && name == event->name) {
                arrivals.push_back((event->mask & IN_MOVED_TO) != 0 ? "renamed onto" : "created");
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    return arrivals;
}

}  // namespace

TEST(TallyStatCrashTest, shouldUploadASegmentationFaultAtTheNextLaunch) {
    TallyTestRig rig;
    int status = 0;
    // Whole or not at all: a launch of another thread may look for it as it is written.
    EXPECT_EQ(crashFileArrivals([&] { status = runCrashingChild(rig, "3.0", {"segv"}); }),
              (std::vector<std::string>{"renamed onto"}));
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    launchAgain(rig, "3.0");
    const std::vector<std::string> errors = uploadedErrors(rig);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().rfind("Application received signal SIGSEGV\n(null)\n(\n", 0), 0u)
        << errors.front();
    EXPECT_NE(errors.front().find("CPU Type: "), std::string::npos);
    std::error_code ignored;
    for (const std::string& path :
         {TallyUncaughtExceptionHandler::pendingCrashFile(), TallyStatCrash::takenCrashFile()}) {
        EXPECT_FALSE(std::filesystem::exists(path, ignored)) << path;
    }
}

// The launch runs on its own thread: this process can crash while it takes the file of the last,
// found where the last process's crash left it or where a launch killed before it was done with
// it had moved it aside.
TEST(TallyStatCrashTest, shouldKeepACrashFileWrittenWhileTheLaunchTakesTheLastOne) {
    TallyTestRig rig;
    const std::string pending = TallyUncaughtExceptionHandler::pendingCrashFile();
    for (const bool leftAside : {false, true}) {
        rig.resetLibrary();
        ASSERT_TRUE(WIFSIGNALED(runCrashingChild(rig, "3.0", {"segv"})));
        std::optional<Bytes> last = AtomicFile::read(pending);
        ASSERT_TRUE(last);
        if (leftAside) {
            std::filesystem::rename(pending, TallyStatCrash::takenCrashFile());
        }
        // The same crash a second later, as the signal writer would write it.
        std::vector<std::string> lines = Text::split(std::string(last->begin(), last->end()), "\n");
        ASSERT_GE(lines.size(), 5u);
        lines[2] = std::to_string(Text::longLongValue(lines[2]) + 1);
        const std::string next = Text::join(lines, "\n");
        bool written = false;
        TLANJournal::setBeforeAppendHook([&](const TLANBaseEvent& record) {
            if (dynamic_cast<const TLANError*>(&record) && !std::exchange(written, true)) {
                AtomicFile::write(pending, Bytes(next.begin(), next.end()));
            }
        });
        launchAgain(rig, "3.0");
        TLANJournal::setBeforeAppendHook({});
        ASSERT_TRUE(written) << "left aside: " << leftAside;
        EXPECT_EQ(uploadedErrors(rig).size(), 2u) << "left aside: " << leftAside;
        std::error_code ignored;
        EXPECT_FALSE(std::filesystem::exists(pending, ignored));
        EXPECT_FALSE(std::filesystem::exists(TallyStatCrash::takenCrashFile(), ignored));
    }
}

TEST(TallyStatCrashTest, shouldKeepTheEventsOfAProcessKilledBySignalAndEndItsSession) {
    TallyTestRig rig;
    const int status = runCrashingChild(rig, "3.0", {"events-segv"});
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    // The crashed process never saved its events to the cache file.
    const std::optional<PropertyList> cache =
        PropertyList::readFile(TallyStatInternal::cacheFilePath());
    EXPECT_FALSE(cache && (*cache)["body"].contains("event"));
    std::error_code ignored;

    // A kill as the launch journals the crash or the crashed session's end loses neither: each
    // is still on disk in its first form (the crash file, the open session's marker). A kill as
    // the marker goes finds the session's page views gone from the page-view log with it (a
    // launch without the marker would send them again with its own session).
    std::vector<bool> crashKept;
    std::vector<bool> sessionKept;
    std::vector<size_t> viewsLeft;
    TLANJournal::setBeforeAppendHook([&](const TLANBaseEvent& record) {
        if (dynamic_cast<const TLANError*>(&record)) {
            crashKept.push_back(std::filesystem::exists(TallyStatCrash::takenCrashFile(), ignored));
        } else if (dynamic_cast<const TLANTerminate*>(&record)) {
            sessionKept.push_back(TLANJournal::openSession().has_value());
        }
    });
    TLANJournal::setBeforeEndSessionHook([&] {
        const std::vector<TLANJournal::PageView> views = TLANJournal::readPageViews();
        viewsLeft.push_back(views.size());
    });
    launchAgain(rig, "3.0");
    TLANJournal::setBeforeAppendHook({});
    TLANJournal::setBeforeEndSessionHook({});
    EXPECT_EQ(crashKept, (std::vector<bool>{true}));
    EXPECT_EQ(sessionKept, (std::vector<bool>{true}));
    EXPECT_EQ(viewsLeft, (std::vector<size_t>{0}));
    std::vector<std::string> events;
    std::vector<std::string> eventSessions;
    std::vector<std::string> errorSessions;
    std::vector<std::string> sessions;
    std::vector<std::pair<std::string, int64_t>> pages;
    for (const SimAnalyticsRequest& upload : rig.uploads()) {
        ASSERT_TRUE(upload.entry);
        for (const SimThriftValue& message : upload.entry->listAt(kEntryInstantMessages)) {
            for (const SimThriftValue& event : message.listAt(kMessageEvents)) {
                events.push_back(event.textAt(kEventName));
                eventSessions.push_back(message.textAt(kMessageId));
            }
            if (!message.listAt(kMessageErrors).empty()) {
                errorSessions.push_back(message.textAt(kMessageId));
            }
        }
        for (const SimThriftValue& session : upload.entry->listAt(kEntrySessions)) {
            sessions.push_back(session.textAt(kSessionId));
            EXPECT_GE(session.integerAt(kSessionDuration), 0);
            for (const SimThriftValue& page : session.listAt(kSessionPages)) {
                pages.emplace_back(page.textAt(kPageName), page.integerAt(kPageMs));
            }
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"before-crash", "before-crash"}));
    ASSERT_EQ(errorSessions.size(), 1u);
    // The crashed session is ended: one session, the one the events and the crash belong to.
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions.front(), errorSessions.front());
    EXPECT_EQ(eventSessions.front(), errorSessions.front());
    // Its page view, finished but never saved, ends with it.
    EXPECT_EQ(pages, (std::vector<std::pair<std::string, int64_t>>{{"崩溃前", 4000}}));
    EXPECT_FALSE(std::filesystem::exists(TLANJournal::pageViewFile(), ignored));
    EXPECT_FALSE(std::filesystem::exists(TLANJournal::sessionFile(), ignored) &&
                 TLANJournal::openSession()->sessionId == sessions.front());
}

TEST(TallyStatCrashTest, shouldSendTheCrashAndItsSessionOnceWhenKilledAsTheirFirstFormsGo) {
    TallyTestRig rig;
    ASSERT_TRUE(WIFSIGNALED(runCrashingChild(rig, "3.0", {"events-segv"})));
    // A kill after the launch journaled the crash and the session's end, before it deleted the
    // crash file, the session marker and the page-view log: the disk then holds both forms.
    std::map<std::string, Bytes> disk;
    const auto keep = [&](const std::string& path) {
        if (std::optional<Bytes> bytes = AtomicFile::read(path)) {
            disk[path] = *bytes;
        }
    };
    keep(TallyUncaughtExceptionHandler::pendingCrashFile());
    keep(TLANJournal::sessionFile());
    keep(TLANJournal::pageViewFile());
    bool loaded = false;
    TLANJournal::setBeforeAppendHook([&](const TLANBaseEvent& record) {
        if (dynamic_cast<const TLANLaunch*>(&record) && !std::exchange(loaded, true)) {
            keep(TallyStatInternal::cacheFilePath());
            keep(TLANJournal::journalFile());
        }
    });
    launchAgain(rig, "3.0");
    TLANJournal::setBeforeAppendHook({});
    ASSERT_TRUE(loaded);
    ASSERT_EQ(disk.size(), 4u) << "crash file, marker, page views, cache file";
    // The launch had moved the crash file aside before it journaled the crash.
    auto crashFile = disk.extract(TallyUncaughtExceptionHandler::pendingCrashFile());
    ASSERT_FALSE(crashFile.empty());
    crashFile.key() = TallyStatCrash::takenCrashFile();
    disk.insert(std::move(crashFile));
    rig.resetLibrary();
    std::error_code ignored;
    std::filesystem::remove(TLANJournal::journalFile(), ignored);
    for (const auto& [path, bytes] : disk) {
        ASSERT_TRUE(AtomicFile::write(path, bytes));
    }

    launchAgain(rig, "3.0");
    EXPECT_EQ(rig.acceptedErrors(), 1);
    EXPECT_EQ(rig.acceptedSessionMs().size(), 1u);
    EXPECT_EQ(rig.acceptedPages(), (std::map<std::string, int>{{"崩溃前", 1}}));
}

// A crash the disk has no room for leaves the crash file of the last one as it was.
TEST(TallyStatCrashTest, shouldKeepTheLastCrashWhenTheNextCannotBeWritten) {
    TallyTestRig rig;
    ASSERT_TRUE(WIFSIGNALED(runCrashingChild(rig, "3.0", {"segv"})));
    ASSERT_TRUE(WIFSIGNALED(runCrashingChild(rig, "3.0", {"life", "F S"})));
    launchAgain(rig, "3.0");
    EXPECT_EQ(uploadedErrors(rig).size(), 1u);
}

TEST(TallyStatCrashTest, shouldDropTheCrashOfAnotherVersion) {
    TallyTestRig rig;
    const int exceptionStatus = runCrashingChild(rig, "3.0", {"exception"});
    ASSERT_TRUE(WIFSIGNALED(exceptionStatus));
    const int signalStatus = runCrashingChild(rig, "3.0", {"segv"});
    ASSERT_TRUE(WIFSIGNALED(signalStatus));

    launchAgain(rig, "3.1");
    EXPECT_TRUE(uploadedErrors(rig).empty());
}

namespace {

// The next launch, and one more upload after it: a launch that finds a kept envelope only sends
// it again.
void launchAndUploadTwice(TallyTestRig& rig) {
    Application application;
    UserDefaults::resetStandardUserDefaults();
    const size_t sent = rig.uploads().size();
    rig.start("3.0");
    ASSERT_TRUE(rig.runUntil([&] { return rig.uploads().size() > sent; }));
    ASSERT_TRUE(rig.settle());
    application.resignActive();
    application.becomeActive();
    ASSERT_TRUE(rig.runUntil([&] { return rig.uploads().size() > sent + 1; }));
    ASSERT_TRUE(rig.settle());
}

// Over every upload the service took, "once" came once.
void expectOnceAcrossTheNextLaunch(TallyTestRig& rig) {
    launchAndUploadTwice(rig);
    EXPECT_EQ(rig.acceptedEvents()["once"], 1);
}

// A life that records "once" and dies as an upload hangs; the service takes that upload, the app
// never hears.
void expectOnceAfterDyingDuringAnUpload(const std::string& script) {
    TallyTestRig rig;
    rig.sim().holdUploads();
    {
        HelperRun life(rig, "3.0", {"life", script});
        ASSERT_TRUE(life.runUntil(rig, [&] {
            return rig.sim().heldUploads() > 0 || !life.running();
        })) << life.lastReport();
        life.kill();
        // The wait reads what the life wrote: the held upload can end the loop above before
        // its report was read.
        life.wait();
        ASSERT_TRUE(life.reported("E once"));
    }
    rig.sim().release();
    ASSERT_TRUE(rig.runUntil([&] { return rig.acceptedEvents()["once"] == 1; }));
    expectOnceAcrossTheNextLaunch(rig);
}

}  // namespace

TEST(TallyStatCrashTest, shouldSendAnEventOnceWhenTheAppDiesDuringItsUpload) {
    expectOnceAfterDyingDuringAnUpload("e:once a l H");
}

// Neither the sending marks nor the kept envelope can be written: the upload waits for space.
TEST(TallyStatCrashTest, shouldSendAnEventOnceWhenTheDiskIsFullAsItsUploadIsBuilt) {
    expectOnceAfterDyingDuringAnUpload("e:once F a l b G a l H");
}

// The service took the upload, but the cache file cannot let its records go: the envelope
// stays, so a kill now repeats it rather than sending its records anew.
TEST(TallyStatCrashTest, shouldKeepTheEnvelopeUntilTheCacheFileLetsItsRecordsGo) {
    TallyTestRig rig;
    rig.sim().holdUploads();
    TallyStat::event("once");
    rig.start("3.0");
    ASSERT_TRUE(rig.runUntil([&] { return rig.sim().heldUploads() > 0; }));
    {
        FileSizeLimit full(0);
        rig.sim().release();
        ASSERT_TRUE(rig.settle());
    }
    ASSERT_EQ(rig.acceptedEvents()["once"], 1);
    const std::optional<Bytes> envelope = rig.envelopeFileBytes();
    ASSERT_TRUE(envelope);
    // Killed now.
    rig.resetLibrary();
    ASSERT_TRUE(AtomicFile::write(TallyStatEnvelope::envelopeFile(), *envelope));
    expectOnceAcrossTheNextLaunch(rig);
}

TEST(TallyStatCrashTest, shouldDeliverWhatIsJournaledAfterAnAppendAFullDiskCutShort) {
    TallyTestRig rig;
    rig.start("3.0");
    ASSERT_TRUE(rig.runUntil([] { return TallyStatSession::sharedInstance().launchHasBegan(); }));
    ASSERT_TRUE(rig.settle());
    std::error_code absent;
    const uintmax_t size = std::filesystem::file_size(TLANJournal::journalFile(), absent);
    {
        FileSizeLimit full((absent ? 0 : size) + 3);
        TallyStat::event("cut-short");
    }
    TallyStat::event("after-1");
    TallyStat::event("after-2");
    // Killed before any save: the journal alone holds them.
    rig.resetLibrary();
    launchAgain(rig, "3.0");
    EXPECT_EQ(rig.acceptedEvents(),
              (std::map<std::string, int>{{"after-1", 1}, {"after-2", 1}, {"cut-short", 1}}));
}

// A double click: the second launch on the same home finds the first one's upload under way.
TEST(TallyStatCrashTest, shouldLeaveALiveLaunchItsFilesAndKeepItsOwnRecordsForTheNext) {
    TallyTestRig rig;
    rig.sim().holdUploads();
    HelperRun first(rig, "3.0", {"life", "e:first a l H"});
    ASSERT_TRUE(first.runUntil(rig, [&] {
        return rig.sim().heldUploads() > 0 || !first.running();
    })) << first.lastReport();
    const std::optional<Bytes> marker = AtomicFile::read(TLANJournal::sessionFile());
    ASSERT_TRUE(marker);
    {
        HelperRun second(rig, "3.0", {"life", "e:second a l b H"});
        ASSERT_TRUE(second.runUntil(rig, [&] { return second.reported("H") || !second.running(); }))
            << second.lastReport();
        ASSERT_TRUE(second.reported("E second"));
    }
    // The first's session is still its own, under way.
    EXPECT_TRUE(AtomicFile::read(TLANJournal::sessionFile()) == marker);
    rig.sim().release();
    ASSERT_TRUE(rig.runUntil([&] { return rig.acceptedEvents()["first"] == 1; }));
    first.kill();
    first.wait();

    launchAndUploadTwice(rig);
    EXPECT_EQ(rig.acceptedEvents(), (std::map<std::string, int>{{"first", 1}, {"second", 1}}));
    // The first's, ended by this launch, the second's, and the one this trip ended: each once.
    EXPECT_EQ(rig.acceptedSessionMs().size(), 3u);
}

// A guest (another process owned the folder) could not journal a record on a full disk, then took
// the folder: its files took the record over and the guest journal went. Nothing may make that
// journal again, or the next launch takes it as left behind and sends the record twice.
TEST(TallyStatCrashTest, shouldNotJournalAgainForAGuestWhatTheFolderTookOver) {
    TallyTestRig rig;
    auto owner = std::make_optional<FolderOwner>();
    {
        FileSizeLimit full(0);
        TallyStat::event("guest");
        owner.reset();
        rig.start("3.0");
        ASSERT_TRUE(
            rig.runUntil([] { return TallyStatSession::sharedInstance().launchHasBegan(); }));
    }
    ASSERT_TRUE(rig.runUntil([&] { return rig.acceptedEvents()["guest"] == 1; }));
    ASSERT_TRUE(rig.settle());
    TallyStat::event("later");
    // Killed now; the next launch sends only what the first did not.
    rig.resetLibrary();
    launchAgain(rig, "3.0");
    EXPECT_EQ(rig.acceptedEvents(), (std::map<std::string, int>{{"later", 1}}));
}

namespace {

// Runs a life that waits at its end, until it does (or dies).
void playUntilItWaits(TallyTestRig& rig, HelperRun& life) {
    ASSERT_TRUE(life.runUntil(rig, [&] { return life.reported("H") || !life.running(); }))
        << life.lastReport();
    ASSERT_TRUE(life.reported("H")) << life.lastReport();
}

}  // namespace

// Second launches killed, or crashed by signal, mid-session while the first lives: their sessions
// end, with their page views, at a launch once the first has ended, as the first's would.
TEST(TallyStatCrashTest, shouldEndTheSessionsOfSecondLaunchesThatDieMidSession) {
    TallyTestRig rig;
    HelperRun first(rig, "3.0", {"life", "a l i H"});
    playUntilItWaits(rig, first);
    for (const char* life : {"a l p:killed e:killed K", "a l p:crashed e:crashed S"}) {
        runCrashingChild(rig, "3.0", {"life", life});
    }
    first.kill();
    first.wait();

    launchAndUploadTwice(rig);
    EXPECT_EQ(rig.acceptedEvents(), (std::map<std::string, int>{{"crashed", 1}, {"killed", 1}}));
    EXPECT_EQ(rig.acceptedPages(), (std::map<std::string, int>{{"crashed", 1}, {"killed", 1}}));
    EXPECT_EQ(rig.acceptedErrors(), 1);
    // The first's, the two second launches', and the one this trip ended.
    EXPECT_EQ(rig.acceptedSessionMs().size(), 4u);
}

namespace {

// While the first launch runs, `clear` takes its files away: a second launch still finds the
// folder owned, and keeps its records to itself.
void expectOneOwnerAfter(const std::function<void()>& clear) {
    TallyTestRig rig;
    HelperRun first(rig, "3.0", {"life", "e:first a l i H"});
    playUntilItWaits(rig, first);
    clear();
    {
        HelperRun second(rig, "3.0", {"life", "e:second a l b H"});
        playUntilItWaits(rig, second);
    }
    std::error_code ignored;
    EXPECT_FALSE(std::filesystem::exists(TLANJournal::sessionFile(), ignored));
    EXPECT_FALSE(std::filesystem::exists(TLANJournal::journalFile(), ignored));
    first.kill();
    first.wait();

    launchAndUploadTwice(rig);
    EXPECT_EQ(rig.acceptedEvents(), (std::map<std::string, int>{{"first", 1}, {"second", 1}}));
}

}  // namespace

TEST(TallyStatCrashTest, shouldKeepTheFolderOneOwnerWhenItsFilesAreRemoved) {
    expectOneOwnerAfter([] {
        for (const auto& entry : std::filesystem::directory_iterator(Paths::caches())) {
            std::filesystem::remove_all(entry.path());
        }
    });
}

// The folder renamed away, and made again by the next call that needs it.
TEST(TallyStatCrashTest, shouldKeepTheFolderOneOwnerWhenTheWholeFolderIsReplaced) {
    expectOneOwnerAfter([] { std::filesystem::rename(Paths::caches(), Paths::caches() + ".old"); });
}

// Earlier builds owned the folder by locking a file in it, then the folder itself. While one
// runs, a launch is its guest; what it leaves stops no later launch.
TEST(TallyStatCrashTest, shouldHeedTheLocksOfALiveEarlierBuildAndNotWhatItLeft) {
    for (const bool folderItself : {false, true}) {
        TallyTestRig rig;
        const std::string locked =
            folderItself ? Paths::caches()
                         : Paths::join(Paths::caches(),
                                       "." + TLANUtil::appPackageNameString() + "_tally.lock");
        {
            ASSERT_TRUE(folderItself || AtomicFile::write(locked, std::string_view()));
            // Locked as those builds did.
            const int earlier = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(earlier, LOCK_EX | LOCK_NB), 0);
            TallyStat::event("beside");
            rig.start("3.0");
            ASSERT_TRUE(
                rig.runUntil([] { return TallyStatSession::sharedInstance().launchHasBegan(); }));
            ASSERT_TRUE(rig.settle());
            EXPECT_FALSE(TLANJournal::ownsFolder()) << locked;
            EXPECT_TRUE(rig.uploads().empty()) << locked;
            // Killed now, as the earlier build ends.
            rig.resetLibrary();
            ::close(earlier);
        }
        launchAgain(rig, "3.0");
        EXPECT_TRUE(TLANJournal::ownsFolder()) << locked;
        EXPECT_EQ(rig.acceptedEvents(), (std::map<std::string, int>{{"beside", 1}})) << locked;
    }
}

namespace {

// No lock can be taken, here nor in the helpers started meanwhile.
class NoLocks {
public:
    NoLocks() {
        FolderLock::setRefusalForTests(ENOLCK);
        ::setenv("TALLY_HELPER_NO_LOCKS", "1", 1);
    }
    ~NoLocks() {
        ::unsetenv("TALLY_HELPER_NO_LOCKS");
        FolderLock::setRefusalForTests(std::nullopt);
    }
    NoLocks(const NoLocks&) = delete;
    NoLocks& operator=(const NoLocks&) = delete;
};

size_t guestJournalsIn(const std::string& folder) {
    const std::string prefix = "." + TLANUtil::appPackageNameString() + "_tally_journal.";
    return static_cast<size_t>(
        std::ranges::count_if(std::filesystem::directory_iterator(folder), [&](const auto& entry) {
            const std::string name = entry.path().filename().string();
            return name.starts_with(prefix) && name != prefix + "log";
        }));
}

}  // namespace

// Where the folder keeps no locks (a network home), a launch owns it as a single launch would:
// it uploads, rather than waiting as a guest for an owner that never ends.
TEST(TallyStatCrashTest, shouldOwnAndUploadFromAFolderThatKeepsNoLocks) {
    TallyTestRig rig;
    NoLocks none;
    TallyStat::event("unlocked");
    rig.start("3.0");
    EXPECT_TRUE(rig.runUntil([&] { return rig.acceptedEvents()["unlocked"] == 1; }));
    EXPECT_TRUE(TLANJournal::ownsFolder());
}

// Nor does a second launch there own it while the first lives: neither sends what the other
// keeps. The first's end lets the next launch own it and take the second's journal.
TEST(TallyStatCrashTest, shouldKeepOneOwnerOfAFolderThatKeepsNoLocks) {
    TallyTestRig rig;
    NoLocks none;
    HelperRun first(rig, "3.0", {"life", "a l i e:first t:JYUserName b a l i H"});
    ASSERT_TRUE(first.runUntil(rig, [&] { return first.reported("done e:first"); }));
    HelperRun second(rig, "3.0", {"life", "e:second a l i s:x H"});
    playUntilItWaits(rig, second);
    playUntilItWaits(rig, first);
    EXPECT_EQ(rig.acceptedEvents(), (std::map<std::string, int>{{"first", 1}}));
    for (HelperRun* life : {&first, &second}) {
        life->kill();
        life->wait();
    }

    launchAndUploadTwice(rig);
    EXPECT_EQ(rig.acceptedEvents(), (std::map<std::string, int>{{"first", 1}, {"second", 1}}));
    // The first's two, the second's, and the one this trip ended.
    EXPECT_EQ(rig.acceptedSessionMs().size(), 4u);
    EXPECT_EQ(guestJournalsIn(Paths::caches()), 0u);
}

// Each crash no launch has taken yet stays until one does, however many come before.
TEST(TallyStatCrashTest, shouldKeepEveryCrashThatNoLaunchTookYet) {
    TallyTestRig rig;
    for (int crash = 0; crash < 2; ++crash) {
        ASSERT_TRUE(WIFSIGNALED(runCrashingChild(rig, "3.0", {"life", "b S"})));
    }
    launchAgain(rig, "3.0");
    EXPECT_EQ(uploadedErrors(rig).size(), 2u);
    EXPECT_TRUE(TallyStatCrash::pendingCrashFiles().size() == 1);
}

// A second launch saves a setting while the first uploads: the keys the first stored after its
// upload stay, and the next start does not report the activation again.
TEST(TallyStatCrashTest, shouldKeepTheFirstLaunchsKeysWhenASecondSavesASettingMeanwhile) {
    TallyTestRig rig;
    rig.sim().holdUploads();
    HelperRun first(rig, "3.0", {"life", "a l H"});
    ASSERT_TRUE(first.runUntil(rig, [&] { return rig.sim().heldUploads() > 0; }));
    HelperRun second(rig, "3.0", {"life", "t:tlActivateMsg s:8000123 H"});
    ASSERT_TRUE(second.runUntil(rig, [&] { return second.reported("done start"); }));
    rig.sim().release();
    playUntilItWaits(rig, second);
    first.kill();
    first.wait();
    UserDefaults::resetStandardUserDefaults();
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    for (const char* key : {"tlActivateMsg", "tlSerialNum", "tlSignature", "tlIDTracking"}) {
        EXPECT_TRUE(defaults.contains(key)) << key;
    }
    EXPECT_EQ(defaults.stringForKey("JYUserName"), "8000123");

    launchAgain(rig, "3.0");
    ASSERT_FALSE(rig.uploads().empty());
    ASSERT_TRUE(rig.uploads().back().entry);
    EXPECT_EQ(rig.uploads().back().entry->field(kEntryActivate), nullptr);
}

TEST(TallyStatQuitTest, shouldEndWhenQuitAsTheUpdateAnswerIsHandedToTheMainThread) {
    TallyTestRig rig;
    rig.sim().setUpdateReply(kUpdateReply);
    HelperRun run(rig, "3.0", {"life", "a u w Q"});
    ASSERT_TRUE(run.runUntil(rig, [&] { return !run.running(); })) << run.lastReport();
    EXPECT_TRUE(exitedNormally(run.wait()));
}

// Work that a return to the foreground starts after the quit never begins, so leaving again
// does not wait for it.
TEST(TallyStatQuitTest, shouldEndWhenTheAppComesBackAndLeavesAfterItsQuit) {
    TallyTestRig rig;
    HelperRun run(rig, "3.0", {"life", "a l Q a b"});
    ASSERT_TRUE(run.runUntil(rig, [&] { return !run.running(); })) << run.lastReport();
    EXPECT_TRUE(exitedNormally(run.wait()));
}

// A blocking send of the application's own thread (the ad address on a pool thread) never went
// inside: the closed gate must not hold it, or the pool's drain at the end would wait for good.
TEST(TallyStatQuitTest, shouldNotHoldASendOfAThreadThatNeverWentInside) {
    TLANWorkGate::close();
    std::atomic<bool> through{false};
    std::thread application([&] {
        { TLANWorkGate::Outside sending; }
        through = true;
    });
    const bool passed = RunLoop::runUntil([&] { return through.load(); }, kLifeDeadline);
    TLANWorkGate::reopen();
    application.join();
    EXPECT_TRUE(passed);
}

namespace {

enum class Hosts { Accepting, Slow, Failing, Refusing, Unreachable, Count };
const char* const kHostsNames[] = {"accepting", "slow", "failing", "refusing", "unreachable"};

void setHosts(SimAnalyticsService& sim, Hosts hosts) {
    static const std::map<Hosts, SimLogAnswer> answers = {
        {Hosts::Failing, SimLogAnswer::Status500}, {Hosts::Refusing, SimLogAnswer::RespCodeZero}};
    sim.release();
    for (int host = 0; host < SimAnalyticsService::kHosts; ++host) {
        sim.setLogAnswer(host, answers.contains(hosts) ? answers.at(hosts) : SimLogAnswer::Accept);
        if (hosts == Hosts::Unreachable) {
            sim.refuse(host);
        } else {
            sim.resume(host);
        }
    }
    if (hosts == Hosts::Slow) {
        sim.holdUploads();
    }
}

// A life's script for the helper: records (named after the life), trips to the background,
// waits, at most one fault on a write of the library's files (which may end the life there), and
// an end at a random moment. `crashPending`: an earlier life's crash no launch is known to have
// taken yet.
std::string lifeScript(std::mt19937& random, const std::string& life, bool slow,
                       std::span<const char* const> faults, bool& crashPending) {
    const auto roll = [&](int sides) { return static_cast<int>(random() % sides); };
    // Quits and closes land as the update answer, an upload or a save is under way.
    static const char* const ends[] = {" S", " K", " X",     " H",     " b a H", " b a K",
                                       "",   " Q", " u w Q", " u w X", " u Q",   " b Q"};
    std::string end = ends[roll(static_cast<int>(std::size(ends)))];
    // A life that ends by its crash meets no fault that could end it before.
    bool faulty = end.ends_with("S");
    const bool pendingBefore = crashPending;
    bool active = roll(5) != 0;  // else minimised before its launch
    std::string script = active ? "a" : "b";
    bool launched = false;
    for (int step = 0, steps = 2 + roll(8); step < steps; ++step) {
        const std::string id = life + "-" + std::to_string(step);
        switch (roll(9)) {
            case 0:
            case 1:
                script += " e:" + id;
                break;
            case 2:
                script += " p:" + id;
                break;
            case 3:
                script += active ? " b a" : " a";
                active = true;
                break;
            case 4:
                script += active && !launched ? " l" : "";
                launched = launched || active;
                crashPending = crashPending && !active;
                break;
            case 5:
                script += active && !slow ? " l i" : "";
                crashPending = crashPending && !(active && !slow);
                break;
            case 6:
                script += roll(2) == 0 ? " u" : " u w";
                break;
            case 7:
                script += active ? " b" : " a";
                active = !active;
                break;
            default:
                if (!faulty) {
                    const TLANFiles::Point point =
                        TLANFiles::kPoints[roll(static_cast<int>(TLANFiles::kPoints.size()))];
                    script += std::string(" f:") + TLANFiles::name(point) + ":" +
                              faults[roll(static_cast<int>(faults.size()))];
                    faulty = true;
                }
        }
    }
    // A fault may have ended the life before any of its launches took the crash.
    if (faulty && !end.ends_with("S")) {
        crashPending = pendingBefore;
    }
    if (end == " S" && crashPending) {
        // There is one crash file: a second crash before a launch took the first replaces it.
        end = active ? " l S" : " a l S";
    }
    crashPending = crashPending || end.ends_with("S");
    return script + (active || end.find(" b a") != 0 ? end : end.substr(2));
}

}  // namespace

// Lives of the app played by the helper on one home, then one start in this process that
// uploads what is left; what each life reported recording is then checked against the service.
class TallyStatLifeRig {
protected:
    // Plays one life; its reports of what it recorded go to `recorded`. Its length in seconds.
    double play(const std::string& script, std::vector<std::string>& recorded) {
        const auto born = std::chrono::steady_clock::now();
        HelperRun run(rig, "3.0", {"life", script});
        // A life that waits to be killed dies at its end, or as soon as its upload hangs.
        const bool killed = script.ends_with("H");
        const auto over = [&] {
            if (killed && (run.reported("H") || rig.sim().heldUploads() > 0)) {
                run.kill();
            }
            return !run.running();
        };
        const bool ended = run.runUntil(rig, over);
        EXPECT_TRUE(ended) << script << " hung after " << run.lastReport();
        if (!ended) {
            run.kill();
        }
        const int status = run.wait();
        // A quit at any moment ends the process, unless a fault on a write ended it first.
        const bool faultLanded = std::ranges::any_of(
            run.lines(), [](const std::string& line) { return line.starts_with("L "); });
        if ((script.ends_with("X") || script.ends_with("Q")) && !faultLanded) {
            EXPECT_TRUE(exitedNormally(status)) << script << " ended with " << status;
        }
        // A life that ends by itself has played every step: one it could not play ends it
        // with an error.
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << script << " failed after " << run.lastReport();
        }
        for (const std::string& line : run.lines()) {
            if (line.size() > 2 && line[1] == ' ') {
                recorded.push_back(line);
            }
        }
        m_stops.push_back(run.lastReport());
        m_acceptedBy.push_back(rig.sim().acceptedEntries().size());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - born).count();
    }

    // Starts in this process with accepting hosts and comes back to the foreground until
    // nothing is left to upload; its length in seconds.
    double uploadTheRest() {
        const auto started = std::chrono::steady_clock::now();
        setHosts(rig.sim(), Hosts::Accepting);
        UserDefaults::resetStandardUserDefaults();
        rig.start("3.0");
        application.becomeActive();
        TallyStatInternal& cache = TallyStatInternal::sharedInstance();
        for (int trip = 0; trip < 4; ++trip) {
            EXPECT_TRUE(rig.settle());
            if (cache.events.empty() && cache.terminates.empty() && cache.errors.empty() &&
                TallyStatPageView::sharedInstance().pageViews().empty() &&
                !rig.envelopeFileExists()) {
                break;
            }
            application.resignActive();
            application.becomeActive();
        }
        application.resignActive();
        EXPECT_TRUE(rig.settle());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    // Each event and page view reported recorded came once; none came twice.
    void expectEachOnce(const std::vector<std::string>& recorded, const std::string& lives) {
        std::map<std::string, int> events = rig.acceptedEvents();
        std::map<std::string, int> pages = rig.acceptedPages();
        for (const std::string& line : recorded) {
            const std::string id = line.substr(2);
            if (line[0] == 'E' || line[0] == 'P') {
                EXPECT_EQ(line[0] == 'E' ? events[id] : pages[id], 1)
                    << line << " in " << carriers(id) << " of\n"
                    << lives;
            }
        }
        for (const auto& counts : {events, pages}) {
            for (const auto& [id, count] : counts) {
                EXPECT_LE(count, 1) << id << " in " << carriers(id) << " of\n" << lives;
            }
        }
        // A session ends once: ended again, its page views would go out twice.
        std::map<std::string, int> sessions;
        for (const SimThriftValue& entry : rig.sim().acceptedEntries()) {
            for (const SimThriftValue& session : entry.listAt(kEntrySessions)) {
                EXPECT_EQ(++sessions[session.textAt(1)], 1)
                    << "session " << session.textAt(1) << " ended twice in\n"
                    << lives;
            }
        }
    }

    // The accepted uploads (in order) and their sessions that carried a record: which of them
    // repeated it, their envelopes and the lives by whose end the service had them tell where
    // it was kept twice.
    std::string carriers(const std::string& id) {
        std::string found;
        const std::vector<SimThriftValue> entries = rig.sim().acceptedEntries();
        const std::vector<std::string> guids = rig.sim().acceptedGuids();
        for (size_t upload = 0; upload < entries.size(); ++upload) {
            const auto life = std::ranges::upper_bound(m_acceptedBy, upload) - m_acceptedBy.begin();
            const std::string where =
                " upload " + std::to_string(upload) + " (envelope " +
                (upload < guids.size() ? guids[upload].substr(0, 8) : std::string("?")) +
                (static_cast<size_t>(life) < m_acceptedBy.size()
                     ? ", by the end of life " + std::to_string(life)
                     : std::string(", in the last start")) +
                ")";
            for (const SimThriftValue& message : entries[upload].listAt(kEntryInstantMessages)) {
                for (const SimThriftValue& event : message.listAt(kMessageEvents)) {
                    found += event.textAt(1) == id ? where + " session " + message.textAt(1) : "";
                }
            }
            for (const SimThriftValue& session : entries[upload].listAt(kEntrySessions)) {
                for (const SimThriftValue& page : session.listAt(kSessionPages)) {
                    found += page.textAt(1) == id ? where + " session " + session.textAt(1) : "";
                }
            }
        }
        return found + " (of " + std::to_string(entries.size()) + " uploads)";
    }

    Application application;
    TallyTestRig rig;
    // Of each life played: its last report, and how many uploads the service had accepted by
    // its end.
    std::vector<std::string> m_stops;
    std::vector<size_t> m_acceptedBy;
};

// The lives of the app on one device (a seed each), each life ending at a random moment against
// hosts that accept, hang, fail or are gone; then one start that uploads what is left. The
// service must hold every recorded event, page view and crash exactly once and no session longer
// than a life.
class TallyStatLives : public ::testing::TestWithParam<unsigned>, protected TallyStatLifeRig {
protected:
    static constexpr int kLives = 20;
    static constexpr const char* kKills[] = {"kill-before", "kill-after"};
    static constexpr const char* kDiskFaults[] = {"full", "short", "kill-before", "kill-after"};

    // The lives of one device, each meeting at most one of `faults` on a random write.
    void live(std::span<const char* const> faults) {
        std::mt19937 random(20261208u + GetParam());
        std::vector<std::string> recorded;
        std::string lives;
        double longest = 0;
        bool crashPending = false;
        int crashes = 0;
        rig.sim().setUpdateReply(kUpdateReply);
        for (int life = 0; life < kLives; ++life) {
            const auto hosts = static_cast<Hosts>(random() % static_cast<int>(Hosts::Count));
            setHosts(rig.sim(), hosts);
            const std::string name = "d" + std::to_string(GetParam()) + "l" + std::to_string(life);
            const std::string script =
                lifeScript(random, name, hosts == Hosts::Slow, faults, crashPending);
            crashes += script.ends_with("S") ? 1 : 0;
            longest = std::max(longest, play(script, recorded));
            lives += std::string(kHostsNames[static_cast<int>(hosts)]) + ": " + script +
                     "  (stopped after " + m_stops.back() + ")\n";
        }
        longest = std::max(longest, uploadTheRest());

        expectEachOnce(recorded, lives);
        EXPECT_EQ(rig.acceptedErrors(), crashes) << lives;
        for (int64_t ms : rig.acceptedSessionMs()) {
            EXPECT_LE(ms, std::ceil(longest) * 1000) << lives;
        }
    }
};

TEST_P(TallyStatLives, shouldCountEveryRecordOnceWhateverMomentTheAppDies) {
    live(kKills);
}

// The same lives where a write may also find the disk full, or be cut short half-way.
class TallyStatDiskLives : public TallyStatLives {};

TEST_P(TallyStatDiskLives, shouldCountEveryRecordOnceWhateverTheDiskDoes) {
    live(kDiskFaults);
}

// Ten devices of twenty lives over fixed seeds, and the devices that found a fault: 25 and 50
// sent a page view twice when a kill cut short the end of the session after the one it was made
// in.
INSTANTIATE_TEST_SUITE_P(Devices, TallyStatLives,
                         ::testing::Values(0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 25u, 50u));

// Device 72 lost an event the journal could not take when the app quit before any launch.
INSTANTIATE_TEST_SUITE_P(DiskDevices, TallyStatDiskLives,
                         ::testing::Values(0u, 1u, 2u, 3u, 4u, 5u, 72u));

// One fault on the first write of one of the library's files, in a life that goes on to each of
// them (records, a page view, a launch and its upload, leaving, another launch). Then what comes
// next: the next launch; a life that uploads and is killed; or, with hosts that hang, the faulty
// life killed as soon as an upload hangs, which the service takes later. Every record the lives
// report recorded reaches the service once.
using TallyStatFaultCell = std::tuple<TLANFiles::Point, std::string, std::string>;

class TallyStatFaults : public ::testing::TestWithParam<TallyStatFaultCell>,
                        protected TallyStatLifeRig {};

TEST_P(TallyStatFaults, shouldDeliverEveryRecordOnceWhateverTheWriteMeets) {
    const auto& [point, fault, next] = GetParam();
    const bool hang = next == "crash-again";
    const std::string name = TLANFiles::name(point);
    std::string lives =
        "f:" + name + ":" + fault + " e:r1 p:v1 a l i b a l i e:r2 p:v2 " + (hang ? "H" : "K");
    std::vector<std::string> recorded;
    setHosts(rig.sim(), hang ? Hosts::Slow : Hosts::Accepting);
    play(lives, recorded);
    if (next == "upload") {
        lives += "\na l i K";
        play("a l i K", recorded);
    }
    uploadTheRest();
    EXPECT_TRUE(std::ranges::count(recorded, "L " + name) == 1) << lives;
    expectEachOnce(recorded, lives);
}

INSTANTIATE_TEST_SUITE_P(WritePoints, TallyStatFaults,
                         ::testing::Combine(::testing::ValuesIn(TLANFiles::kPoints),
                                            ::testing::Values("full", "short", "kill-before",
                                                              "kill-after"),
                                            ::testing::Values("launch", "upload", "crash-again")));

// A second launch while the first lives, killed before or after each write it makes (all into a
// journal of its own): what it reported recorded reaches the service once, after the first ends.
using TallyStatGuestFaultCell = std::tuple<TLANFiles::Point, std::string>;

class TallyStatGuestFaults : public ::testing::TestWithParam<TallyStatGuestFaultCell>,
                             protected TallyStatLifeRig {};

TEST_P(TallyStatGuestFaults, shouldDeliverASecondLaunchsRecordsOnceWhereverItIsKilled) {
    const auto& [point, fault] = GetParam();
    const std::string name = TLANFiles::name(point);
    const std::string life =
        "p:v0 a l f:" + name + ":" + fault + " e:r1 p:v1 b p:v2 a l e:r2 p:v3 b a l K";
    std::vector<std::string> recorded;
    setHosts(rig.sim(), Hosts::Accepting);
    HelperRun first(rig, "3.0", {"life", "e:o1 a l i H"});
    ASSERT_TRUE(first.runUntil(rig, [&] { return first.reported("H") || !first.running(); }));
    play(life, recorded);
    first.kill();
    first.wait();
    uploadTheRest();
    EXPECT_TRUE(std::ranges::count(recorded, "L " + name) == 1) << life;
    expectEachOnce(recorded, life);
}

INSTANTIATE_TEST_SUITE_P(GuestWritePoints, TallyStatGuestFaults,
                         ::testing::Combine(::testing::Values(TLANFiles::Point::Journal,
                                                              TLANFiles::Point::PageViews,
                                                              TLANFiles::Point::SessionMarker),
                                            ::testing::Values("kill-before", "kill-after")));

// The first launch killed before or after each write it makes while a second lives: the second
// stays a guest until the first is gone, then takes the folder at its next launch. What either
// reported recorded reaches the service once.
class TallyStatOwnerFaults : public ::testing::TestWithParam<TallyStatGuestFaultCell>,
                             protected TallyStatLifeRig {};

TEST_P(TallyStatOwnerFaults, shouldDeliverBothLaunchesRecordsOnceWhereverTheFirstIsKilled) {
    const auto& [point, fault] = GetParam();
    const std::string name = TLANFiles::name(point);
    const std::string firstLife =
        "e:o1 a l i t:JYUserName f:" + name + ":" + fault + " e:o2 p:o2 b a l i e:o3 p:o3 b a l K";
    const std::string secondLife = "e:s1 a l p:s1 s:go t:firstGone e:s3 p:s3 b a l i e:s2 p:s2 H";
    const std::string lives = "first: " + firstLife + "\nsecond: " + secondLife;
    setHosts(rig.sim(), Hosts::Accepting);
    HelperRun first(rig, "3.0", {"life", firstLife});
    ASSERT_TRUE(first.runUntil(rig, [&] { return first.reported("done i") || !first.running(); }));
    HelperRun second(rig, "3.0", {"life", secondLife});
    ASSERT_TRUE(first.runUntil(rig, [&] { return !first.running(); })) << first.lastReport();
    first.wait();
    ASSERT_TRUE(second.runUntil(rig, [&] { return second.reported("done s:go"); }));
    // A guest until now: nothing of its own went out.
    EXPECT_EQ(rig.acceptedEvents()["s1"], 0) << lives;
    UserDefaults::standardUserDefaults().setBool(true, "firstGone");
    playUntilItWaits(rig, second);
    second.kill();
    second.wait();
    uploadTheRest();
    std::vector<std::string> recorded;
    for (const HelperRun* life : {&first, &second}) {
        std::ranges::copy_if(
            life->lines(), std::back_inserter(recorded),
            [](const std::string& line) { return line.size() > 2 && line[1] == ' '; });
    }
    EXPECT_TRUE(std::ranges::count(recorded, "L " + name) == 1) << lives;
    expectEachOnce(recorded, lives);
}

INSTANTIATE_TEST_SUITE_P(OwnerWritePoints, TallyStatOwnerFaults,
                         ::testing::Combine(::testing::ValuesIn(TLANFiles::kPoints),
                                            ::testing::Values("kill-before", "kill-after")));

// What an end carries reaches the service once whatever cuts that end short. A page view made
// in the background after its session ended waits for the end of the next session: a kill as
// the page-view log is written, or a full disk and a kill. An event the journal could not take
// before a quit with no session under way.
using TallyStatCarriedCell = std::pair<Hosts, std::string>;

class TallyStatCarried : public ::testing::TestWithParam<TallyStatCarriedCell>,
                         protected TallyStatLifeRig {};

TEST_P(TallyStatCarried, shouldSendWhatAnEndCarriesOnceWhenTheEndIsCutShort) {
    const auto& [hosts, life] = GetParam();
    std::vector<std::string> recorded;
    setHosts(rig.sim(), hosts);
    play(life, recorded);
    uploadTheRest();
    EXPECT_EQ(std::ranges::count_if(
                  recorded, [](const std::string& line) { return line.ends_with(" carried"); }),
              1)
        << life;
    expectEachOnce(recorded, life);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TallyStatCarried,
    ::testing::Values(
        TallyStatCarriedCell{Hosts::Accepting, "a l i b p:carried a l i f:pages:kill-before b"},
        TallyStatCarriedCell{Hosts::Unreachable, "a l i b p:carried a l i p:own F b K"},
        TallyStatCarriedCell{Hosts::Slow, "b f:journal:full e:carried Q"}));

TEST(TallyStatCrashFacts, shouldNameSignalsAndFormatBuildIdsAsUuids) {
    EXPECT_EQ(TallyUncaughtExceptionHandler::signalReason(SIGSEGV),
              "Application received signal SIGSEGV");
    Bytes id;
    for (uint8_t i = 0; i < 20; ++i) {
        id.push_back(i);
    }
    EXPECT_EQ(TallyUncaughtExceptionHandler::uuidString(id),
              "00010203-0405-0607-0809-0A0B0C0D0E0F");
    EXPECT_FALSE(TallyUncaughtExceptionHandler::isOwnImage("/usr/lib/x86_64-linux-gnu/libc.so.6"));
    EXPECT_FALSE(TallyUncaughtExceptionHandler::isOwnImage("linux-vdso.so.1"));
    EXPECT_TRUE(TallyUncaughtExceptionHandler::isOwnImage("/work/build/app/vkjy"));
}

TEST(TallyStatCrashFacts, shouldDescribeTheTestProgramAsTheOwnImage) {
    std::optional<PropertyList> image = TallyUncaughtExceptionHandler::ownImageInfo();
    ASSERT_TRUE(image);
    EXPECT_EQ((*image)["image_name"].toString(), "test_analytics");
    EXPECT_EQ((*image)["cpu_arch"].toString(), "x86_64");
    EXPECT_EQ((*image)["binary_uuid"].toString().size(), 36u);
    EXPECT_EQ((*image)["slide_address"].toString().rfind("0x", 0), 0u);
}

TEST(TallyStatCrashFacts, shouldWriteReasonAddressesAndStackAsTheCrashText) {
    EXPECT_EQ(TallyStatCrash::crashText("bad", {"0 a", "1 b"}),
              "bad\n(null)\n(\n    0 a,\n    1 b\n)");
}
