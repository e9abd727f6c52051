#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readAll(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs a shell command line in `folder` with nothing on its input; one still running after 5
// minutes is stopped (exit code 124). A guard against a hang only: a loaded machine can take
// tens of seconds to start a client built with sanitizers.
Outcome run(const TempFolder& folder, const std::string& command) {
    const std::string out = folder.file("out.txt");
    const std::string err = folder.file("err.txt");
    const std::string line = "cd '" + folder.path() + "' && timeout 300 " + command +
                             " </dev/null >'" + out + "' 2>'" + err + "'";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(out), readAll(err)};
}

const std::string kClient = VKJY_CLIENT_EXECUTABLE;

// The client started headless on a home in the background, its output read as it comes;
// killed when the object goes.
class Launch {
public:
    Launch(const std::string& home, const std::string& err) : m_err(err) {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        const std::string line = "exec '" + kClient + "' --headless --home '" + home + "' 2>'" +
                                 err + "' </dev/null";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const char* argv[] = {"sh", "-c", line.c_str(), nullptr};
        if (posix_spawn(&m_pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv),
                        environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
    }
    ~Launch() {
        kill(SIGKILL);
        ::close(m_out);
    }

    // Whether it says it runs; false once it ends without saying so. A loaded machine can take
    // tens of seconds to start a client built with sanitizers: the deadline only guards a hang.
    bool runs() {
        char buffer[256];
        pollfd wait{m_out, POLLIN, 0};
        while (m_said.find("running offscreen") == std::string::npos) {
            if (::poll(&wait, 1, 300000) != 1) {
                return false;
            }
            const ssize_t got = ::read(m_out, buffer, sizeof buffer);
            if (got <= 0) {
                return false;
            }
            m_said.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }
    // Waits for it to end: its exit code, or -1 when a signal ended it.
    int exitCode() {
        int status = 0;
        if (m_pid < 0 || ::waitpid(std::exchange(m_pid, -1), &status, 0) < 0) {
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool alive() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }
    void kill(int signal) {
        if (m_pid > 0) {
            ::kill(m_pid, signal);
            exitCode();
        }
    }
    std::string err() const { return readAll(m_err); }

private:
    std::string m_err;
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_said;
};

TEST(ClientCommandLine, helpPrintsTheUsageAndAWrongOptionIsRefused) {
    TempFolder folder;
    const Outcome help = run(folder, kClient + " --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: vkjy [", 0), 0u) << help.out;
    for (const char* says : {"watch list, the saved accounts", "~/.local/share/vkjy",
                             "3.5 (320x480)", "pixels per point", "neither DISPLAY"}) {
        EXPECT_NE(help.out.find(says), std::string::npos) << says << " in\n" << help.out;
    }
    EXPECT_EQ(help.err, "");
    const Outcome wrong = run(folder, kClient + " --bogus");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_EQ(wrong.err.rfind("vkjy: unknown option --bogus\nusage: vkjy [", 0), 0u) << wrong.err;
    const Outcome bare = run(folder, kClient + " --headless --home");
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_EQ(bare.err.rfind("vkjy: --home takes a folder\n", 0), 0u) << bare.err;
}

TEST(ClientCommandLine, stopsAtStartWithOneLineWhenTheResourcesFolderIsMissing) {
    TempFolder folder;
    const std::string missing = folder.file("no-such-copy");
    const Outcome outcome = run(folder, "env VKJY_RESOURCES='" + missing + "' " + kClient +
                                            " --headless --home '" + folder.file("home") + "'");
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err, "vkjy: resources " + missing + ": no such folder\n");
}

// The second client would read and write the first's settings and accounts under it.
TEST(ClientLaunches, aSecondOnOneHomeEndsAndLeavesTheFirstRunning) {
    TempFolder folder;
    const std::string home = folder.file("home");
    Launch first(home, folder.file("first.txt"));
    ASSERT_TRUE(first.runs()) << first.err();
    Launch second(home, folder.file("second.txt"));
    EXPECT_FALSE(second.runs());
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_NE(second.err().find("running on " + home + " and has no window"), std::string::npos)
        << second.err();
    EXPECT_NE(second.err().find("--home PATH starts another"), std::string::npos);
    EXPECT_TRUE(first.alive());
}

TEST(ClientLaunches, runSideBySideOnTwoHomesAndTakeAtOnceAHomeWhoseClientDied) {
    TempFolder folder;
    Launch first(folder.file("one"), folder.file("first.txt"));
    ASSERT_TRUE(first.runs()) << first.err();
    Launch other(folder.file("two"), folder.file("other.txt"));
    EXPECT_TRUE(other.runs()) << other.err();
    first.kill(SIGKILL);
    Launch again(folder.file("one"), folder.file("again.txt"));
    EXPECT_TRUE(again.runs()) << again.err();
    EXPECT_TRUE(other.alive());
}

// A copy of the script alone: building or starting anything would fail for want of the tree.
TEST(RunScript, checksItsOptionsBeforeItBuildsOrStartsAnything) {
    TempFolder folder;
    fs::copy_file(VKJY_RUN_SCRIPT, folder.file("run"));
    const Outcome help = run(folder, "bash run --help");
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_EQ(help.out.rfind("usage: ./run [", 0), 0u) << help.out;
    for (const char* says : {"starts the simulated exchange", "stops when the client exits",
                             "~/.local/share/vkjy", "neither DISPLAY"}) {
        EXPECT_NE(help.out.find(says), std::string::npos) << says << " in\n" << help.out;
    }
    const Outcome wrong = run(folder, "bash run --screen 5");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_EQ(wrong.err.rfind("run: --screen takes 4 or 3.5\nusage: ./run [", 0), 0u) << wrong.err;
    EXPECT_FALSE(fs::exists(folder.file("build")));
}

}  // namespace
