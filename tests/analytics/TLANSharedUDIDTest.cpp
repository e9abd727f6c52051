/*
 * Checks how TLANSharedUDID picks, stores and shares one 40-hex-digit identifier between the local
 * settings record and numbered pasteboard slots. Each fixture test gets a fresh TempHome, and the
 * process cache is cleared around it, so every first call works from what that home holds. Small
 * helpers read the local record, read a slot's record, and plant a slot record the way another
 * application would. Sharing between processes is tested by running this same binary again,
 * filtered to the child test, which writes the identifier it sees into a file that the parent then
 * reads.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "analytics/TLANPasteboard.h"
#include "analytics/TLANSharedUDID.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TempFolder.h"
#include "support/TempHome.h"

extern char** environ;

namespace {

// Tells the child test where to write its answer; when the variable is absent, the child test
// skips, as it does in a normal run of the suite.
constexpr const char* kChildOutput = "TLAN_SHARED_UDID_OUT";

PropertyList localRecord() {
    return UserDefaults::standardUserDefaults().objectForKey("SharedUDID");
}

// A slot with no pasteboard reads as an empty PropertyList, so a missing slot can be compared with
// a record without a branch.
PropertyList slotRecord(int index) {
    auto slot = TLANPasteboard::find(TLANSharedUDID::slotName(index));
    return slot ? TLANSharedUDID::_getDictFromPasteboard(*slot) : PropertyList();
}

// The ASSERT_ macros return only from this helper, not from the calling test, when creating or
// writing the slot fails.
void writeSlot(int index, const std::string& identifier, const std::string& appUID) {
    PropertyList record = PropertyList::dictionary();
    record.set("SharedUDID", identifier);
    record.set("SharedUDID_appUID", appUID);
    auto slot = TLANPasteboard::create(TLANSharedUDID::slotName(index));
    ASSERT_TRUE(slot.has_value());
    ASSERT_TRUE(TLANSharedUDID::_setDict(record, *slot));
}

// Runs this test program again as another application (its own home, the same pasteboards,
// which it inherits) and returns the identifier it reported.
std::string identifierOfAnotherProcess() {
    TempFolder otherHome;
    std::string output = otherHome.file("identifier.txt");
    std::vector<std::string> environment;
    // Copies the parent's environment except VKJY_HOME, so the child ends up with exactly one home
    // variable, pointing at otherHome.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string variable = *entry;
        if (variable.rfind("VKJY_HOME=", 0) != 0) {
            environment.push_back(variable);
        }
    }
    environment.push_back("VKJY_HOME=" + otherHome.path());
    environment.push_back(std::string(kChildOutput) + "=" + output);
    // envp points into the strings held by environment, so environment must stay alive until
    // posix_spawn has returned.
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    // Runs this same test binary; the filter selects only the child test.
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=TLANSharedUDIDChild.*";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    // The failure text can never match a 40-character identifier, so the caller's comparison fails
    // instead of the test crashing.
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        return "spawn failed";
    }
    int status = 0;
    // The exit status is not checked: a child that wrote nothing leaves an empty identifier, and
    // the comparison fails on that.
    waitpid(child, &status, 0);
    std::ifstream file(output);
    std::string identifier;
    std::getline(file, identifier);
    return identifier;
}

// The home brings pasteboards of its own.
class TLANSharedUDIDTest : public testing::Test {
protected:
    // Clearing the cache on both sides stops an identifier cached by one test from answering the
    // next test, which has a different home.
    void SetUp() override { TLANSharedUDID::resetProcessCache(); }
    void TearDown() override { TLANSharedUDID::resetProcessCache(); }

    TempHome m_home;
};

// On an empty home the test expects one record, written both locally and to slot 0 with the same
// contents, and no slot 1. The second call is answered from the cache.
TEST_F(TLANSharedUDIDTest, shouldCreateTheRecordAndSlotZeroOnAFreshDevice) {
    TLANSharedUDIDStatus status;
    std::string identifier = TLANSharedUDID::valueWithError(&status);
    EXPECT_TRUE(std::regex_match(identifier, std::regex("[0-9a-f]{40}"))) << identifier;
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(status.domain, TLANSharedUDID::kSchemeName);
    EXPECT_EQ(status.description, "SharedUDID succesfully retrieved");

    PropertyList record = localRecord();
    EXPECT_EQ(record["SharedUDID"].asString(), identifier);
    EXPECT_EQ(record["SharedUDID_slot"].asString(), "com.vkjy.SharedUDID.slot.0");
    EXPECT_TRUE(record["SharedUDID_createdTS"].asDate().has_value());
    EXPECT_FALSE(record["SharedUDID_appUID"].toString().empty());
    EXPECT_EQ(slotRecord(0), record);
    EXPECT_FALSE(TLANPasteboard::find(TLANSharedUDID::slotName(1)).has_value());

    EXPECT_EQ(TLANSharedUDID::valueWithError(&status), identifier);
    EXPECT_EQ(status.description, "SharedUDID in cache from first call");
}

// Two of the three slots hold b, so b outvotes a. The process then writes its own record into slot
// 3, the first free one after slots 0 to 2.
TEST_F(TLANSharedUDIDTest, shouldAdoptTheIdentifierMostSlotsHold) {
    std::string a(40, 'a');
    std::string b(40, 'b');
    writeSlot(0, a, "APP-A");
    writeSlot(1, b, "APP-B");
    writeSlot(2, b, "APP-C");
    EXPECT_EQ(TLANSharedUDID::value(), b);
    EXPECT_EQ(localRecord()["SharedUDID_slot"].asString(), "com.vkjy.SharedUDID.slot.3");
    EXPECT_EQ(slotRecord(3)["SharedUDID"].asString(), b);
}

// A local identifier wins over a slot that disagrees with it, and status code 2 reports the
// mismatch.
TEST_F(TLANSharedUDIDTest, shouldKeepTheLocalIdentifierAndReportADiscrepancy) {
    PropertyList record = PropertyList::dictionary();
    record.set("SharedUDID", std::string(40, 'c'));
    UserDefaults::standardUserDefaults().setObject(record, "SharedUDID");
    writeSlot(0, std::string(40, 'b'), "APP-B");
    TLANSharedUDIDStatus status;
    EXPECT_EQ(TLANSharedUDID::valueWithError(&status), std::string(40, 'c'));
    EXPECT_EQ(status.code, 2);
}

// A record that lacks the SharedUDID key still gets slot 0 recorded, and a 40-character value is
// still returned, but the key is not added.
TEST_F(TLANSharedUDIDTest, shouldNotStoreAnIdentifierIntoARecordWithoutOne) {
    UserDefaults::standardUserDefaults().setObject(PropertyList::dictionary(), "SharedUDID");
    std::string identifier = TLANSharedUDID::value();
    EXPECT_EQ(identifier.size(), 40u);
    EXPECT_FALSE(localRecord().contains("SharedUDID"));
    EXPECT_EQ(localRecord()["SharedUDID_slot"].asString(), "com.vkjy.SharedUDID.slot.0");
}

// While opted out, the value is forty zeros and the status names the app and the opt-out time in
// UTC. Opting back in returns the earlier identifier and removes the timestamp.
TEST_F(TLANSharedUDIDTest, shouldReportZerosWhileOptedOutAndTheIdentifierAfterwards) {
    std::string identifier = TLANSharedUDID::value();
    TLANSharedUDID::setOptOut(true);
    TLANSharedUDIDStatus status;
    EXPECT_EQ(TLANSharedUDID::valueWithError(&status), std::string(40, '0'));
    EXPECT_EQ(status.code, 1);
    EXPECT_TRUE(std::regex_match(
        status.description,
        std::regex("Application with unique id [0-9A-F-]{36} is opted-out from SharedUDID as "
                   "of \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\+0000")))
        << status.description;
    EXPECT_TRUE(localRecord()["SharedUDID_optOutTS"].asDate().has_value());

    TLANSharedUDID::setOptOut(false);
    EXPECT_EQ(TLANSharedUDID::valueWithError(&status), identifier);
    EXPECT_EQ(status.code, 0);
    EXPECT_FALSE(localRecord().contains("SharedUDID_optOutTS"));
}

// Bytes that do not parse as a record read as an empty dictionary. The slot is then overwritten
// with the newly made identifier.
TEST_F(TLANSharedUDIDTest, shouldReadUnreadableSlotsAsEmpty) {
    auto slot = TLANPasteboard::create(TLANSharedUDID::slotName(0));
    ASSERT_TRUE(slot.has_value());
    ASSERT_TRUE(slot->setData({1, 2, 3}, TLANSharedUDID::kSchemeName));
    EXPECT_EQ(TLANSharedUDID::_getDictFromPasteboard(*slot), PropertyList::dictionary());
    std::string identifier = TLANSharedUDID::value();
    EXPECT_EQ(identifier.size(), 40u);
    EXPECT_EQ(slotRecord(0)["SharedUDID"].asString(), identifier);
}

// Each child, with a fresh home, adopts the parent's identifier and writes its own record to the
// next free slot, so two runs fill slots 1 and 2.
TEST_F(TLANSharedUDIDTest, shouldShareOneIdentifierBetweenProcesses) {
    std::string mine = TLANSharedUDID::value();
    EXPECT_EQ(identifierOfAnotherProcess(), mine);
    EXPECT_EQ(identifierOfAnotherProcess(), mine);
    EXPECT_EQ(slotRecord(1)["SharedUDID"].asString(), mine);
    EXPECT_EQ(slotRecord(2)["SharedUDID"].asString(), mine);
}

TEST(TLANSharedUDIDChild, shouldReportTheIdentifierToItsParent) {
    const char* output = std::getenv(kChildOutput);
    if (output == nullptr) {
        GTEST_SKIP() << "runs only as the child of shouldShareOneIdentifierBetweenProcesses";
    }
    std::ofstream(output) << TLANSharedUDID::value() << "\n";
}

// Empty names and names containing a slash are refused by both create and find, so a slot name
// cannot reach outside the pasteboard folder.
TEST(TLANPasteboard, shouldRefuseNamesThatLeaveTheFolder) {
    EXPECT_FALSE(TLANPasteboard::create("../escape").has_value());
    EXPECT_FALSE(TLANPasteboard::find("a/b").has_value());
    EXPECT_FALSE(TLANPasteboard::create("").has_value());
}

// A test's pasteboards go with its home: no test finds what another left, and no two test
// processes wait on one lock to write them.
TEST(TLANPasteboard, shouldKeepEachTestHomesPasteboardsApart) {
    {
        TempHome first;
        ASSERT_TRUE(TLANPasteboard::create("com.vkjy.left.behind").has_value());
    }
    TempHome second;
    EXPECT_FALSE(TLANPasteboard::find("com.vkjy.left.behind").has_value());
}

}  // namespace
