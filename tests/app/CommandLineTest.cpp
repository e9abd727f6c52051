#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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

// The client started headless in the background on the home `name` in the folder, its output
// read as it comes; killed when the object goes. Its socket goes in the folder too.
class Launch {
public:
    Launch(const TempFolder& folder, const std::string& name)
        : m_err(folder.file(name + std::to_string(++s_launches) + ".err")),
          m_out(::popen(("echo $$; TMPDIR='" + folder.path() + "' exec '" + kClient +
                         "' --headless --home '" + folder.file(name) + "' 2>'" + m_err +
                         "' </dev/null")
                            .c_str(),
                        "r")),
          m_pid(std::atoi(nextLine().c_str())) {}
    ~Launch() { end(SIGKILL); }

    // Whether it says it runs; false once it ends without saying so.
    bool runs() {
        for (std::string line = nextLine(); !line.empty(); line = nextLine()) {
            if (line.find("running offscreen") != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    bool alive() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }
    // Sends the signal (none: waits for it to end); its exit code, -1 when a signal ended it.
    int end(int signal = 0) {
        if (!m_out) {
            return -1;
        }
        if (signal != 0 && m_pid > 0) {
            ::kill(m_pid, signal);
        }
        const int status = ::pclose(std::exchange(m_out, nullptr));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string err() const { return readAll(m_err); }

private:
    std::string nextLine() {
        char line[256];
        return m_out && std::fgets(line, sizeof line, m_out) ? line : "";
    }

    static inline int s_launches = 0;
    std::string m_err;
    FILE* m_out;
    pid_t m_pid;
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

// A second client on a home would read and write the first's settings and accounts under it.
TEST(ClientLaunches, oneRunsPerHomeAndAHomeWhoseClientDiedIsTakenAtOnce) {
    TempFolder folder;
    auto first = std::make_unique<Launch>(folder, "one");
    ASSERT_TRUE(first->runs()) << first->err();
    Launch second(folder, "one");
    ASSERT_FALSE(second.runs()) << "a second client runs on the home";
    EXPECT_EQ(second.end(), 1);
    EXPECT_NE(second.err().find("running on " + folder.file("one") + " and has no window"),
              std::string::npos)
        << second.err();
    EXPECT_NE(second.err().find("--home PATH starts another"), std::string::npos);
    EXPECT_TRUE(first->alive());
    Launch other(folder, "two");
    EXPECT_TRUE(other.runs()) << other.err();
    first.reset();
    Launch again(folder, "one");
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
