/*
 * Tests a key-value settings store that keeps typed values in a property-list file under the
 * preferences folder of the current home. Each case first makes a TempHome, because where the file
 * lives, and what standardUserDefaults opens, follow that home. The cases cover reading absent
 * keys, round trips through a fresh instance, conversions between texts and numbers, writes that
 * reach the file at once, several instances sharing one file, a failed write that is retried, and
 * files that are damaged or cut short.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "support/PropertyListPrinter.h"
#include "support/TempHome.h"

// On a missing key, each typed getter gives its kind's empty value: an empty text, 0, false, no
// bytes, or a null property list.
TEST(UserDefaults, shouldReadAbsentKeysAsEmpty) {
    TempHome home;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    EXPECT_FALSE(defaults.contains("TKNB"));
    EXPECT_EQ(defaults.stringForKey("TKNB"), "");
    EXPECT_EQ(defaults.integerForKey("RefreshTrade"), 0);
    EXPECT_EQ(defaults.doubleForKey("ratio"), 0);
    EXPECT_FALSE(defaults.boolForKey("hasShowGuidePage"));
    EXPECT_TRUE(defaults.dataForKey("tlSignature").empty());
    EXPECT_TRUE(defaults.arrayForKey("list").isNull());
    EXPECT_TRUE(defaults.dictionaryForKey("online_params").isNull());
    EXPECT_TRUE(defaults.objectForKey("anything").isNull());
}

TEST(UserDefaults, shouldKeepEveryKindForANewInstanceOnTheSameHome) {
    TempHome home;
    // The list and the dictionary are built outside the inner scope so that they can be compared
    // with what the reopened store reads.
    PropertyList list = PropertyList::array();
    list.append("12_1");
    PropertyList params;
    params.set("b", "2");
    // "b" is set before "a", and the check after reopening expects the keys back in that same
    // order, not sorted.
    params.set("a", 1);
    {
        UserDefaults defaults;
        defaults.setString("abc123", "TKNB");
        defaults.setInteger(42, "tlSerialNum");
        defaults.setDouble(2.5, "interval");
        defaults.setBool(true, "hasShowGuidePage");
        defaults.setData(Bytes(32, 7), "tlSignature");
        defaults.setObject(list, "watch");
        defaults.setObject(params, "online_params");
        defaults.setObject(PropertyList::date(1700000000), "lastPostDate");
        // The inner store is destroyed when its scope closes, so everything read below comes from
        // the file on disk.
        EXPECT_TRUE(defaults.synchronize());
    }
    UserDefaults reopened;
    EXPECT_EQ(reopened.path(), Paths::preferences() + "/vkjy.plist");
    EXPECT_EQ(reopened.stringForKey("TKNB"), "abc123");
    EXPECT_EQ(reopened.integerForKey("tlSerialNum"), 42);
    EXPECT_EQ(reopened.doubleForKey("interval"), 2.5);
    EXPECT_TRUE(reopened.boolForKey("hasShowGuidePage"));
    EXPECT_EQ(reopened.dataForKey("tlSignature"), Bytes(32, 7));
    EXPECT_EQ(reopened.arrayForKey("watch"), list);
    EXPECT_EQ(reopened.dictionaryForKey("online_params").keys(),
              (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(reopened.objectForKey("lastPostDate").asDate(), 1700000000.0);
    // A key that holds a dictionary reads as null through arrayForKey, so a typed getter does not
    // turn one container kind into another.
    EXPECT_TRUE(reopened.arrayForKey("online_params").isNull());
}

TEST(UserDefaults, shouldConvertStoredTextsAndNumbersAsThePlatformDoes) {
    TempHome home;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setString("10", "timeoutTime");
    // The test expects "3abc" to read as the integer 3 and "YES" to read as true. The integer 1
    // reads back as the text "1", and the text "10" reads as 10.0.
    defaults.setString("3abc", "PromptType");
    defaults.setString("YES", "DebugPreference");
    defaults.setInteger(1, "prompt");
    EXPECT_EQ(defaults.integerForKey("timeoutTime"), 10);
    EXPECT_EQ(defaults.integerForKey("PromptType"), 3);
    EXPECT_TRUE(defaults.boolForKey("DebugPreference"));
    EXPECT_EQ(defaults.stringForKey("prompt"), "1");
    EXPECT_EQ(defaults.doubleForKey("timeoutTime"), 10.0);
}

TEST(UserDefaults, shouldRemoveKeysAndWriteEachChangeAtOnce) {
    TempHome home;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setString("8000123", "JYUserName");
    defaults.setString("gone soon", "password");
    defaults.removeObjectForKey("password");
    // No synchronize is called before `other` opens, so each setter and each remove must write the
    // file on its own. Setting a null property list leaves the key absent.
    defaults.setObject(PropertyList(), "JYUserName2");
    UserDefaults other;
    EXPECT_EQ(other.stringForKey("JYUserName"), "8000123");
    EXPECT_FALSE(other.contains("password"));
    EXPECT_FALSE(other.contains("JYUserName2"));
}

// Two launches of the app share the file: a save changes on disk only the keys it set or
// removed, and each launch reads what the other saved.
TEST(UserDefaults, shouldKeepTheKeysAnotherLaunchSavedWhenSavingItsOwn) {
    TempHome home;
    // Both instances load the file before either one writes, so each starts from an empty view of
    // the store.
    UserDefaults first;
    UserDefaults second;
    second.setString("soon gone", "password");
    first.setString("activated", "tlActivateMsg");
    first.setInteger(3, "tlSerialNum");
    second.setString("8000123", "JYUserName");
    // If second wrote its whole view to the file, first's two keys would be lost. The checks below
    // expect them to survive, along with second's removal of password.
    second.removeObjectForKey("password");
    UserDefaults restarted;
    EXPECT_EQ(restarted.stringForKey("tlActivateMsg"), "activated");
    EXPECT_EQ(restarted.integerForKey("tlSerialNum"), 3);
    EXPECT_EQ(restarted.stringForKey("JYUserName"), "8000123");
    EXPECT_FALSE(restarted.contains("password"));
    // Both existing instances see the keys the other saved without being reopened.
    EXPECT_EQ(second.stringForKey("tlActivateMsg"), "activated");
    EXPECT_EQ(first.stringForKey("JYUserName"), "8000123");
}

TEST(UserDefaults, shouldLoseNoKeyWhenTwoLaunchesSaveAtOnce) {
    TempHome home;
    // Each thread has its own instance and writes 30 keys one at a time. All 60 keys must be found
    // afterwards, even though the writes of the two threads interleave.
    const auto save = [](const std::string& prefix) {
        UserDefaults defaults;
        for (int i = 0; i < 30; ++i) {
            defaults.setInteger(i, prefix + std::to_string(i));
        }
    };
    std::thread first(save, "first");
    std::thread second(save, "second");
    first.join();
    second.join();
    UserDefaults restarted;
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(restarted.contains("first" + std::to_string(i))) << i;
        EXPECT_TRUE(restarted.contains("second" + std::to_string(i))) << i;
    }
}

// The first home is gone before the second is made. After that, standardUserDefaults must point at
// a new path and carry none of the first home's keys.
TEST(UserDefaults, shouldOpenTheDefaultsOfTheCurrentHome) {
    std::string firstPath;
    {
        TempHome first;
        UserDefaults::standardUserDefaults().setBool(true, "firstLaunch");
        firstPath = UserDefaults::standardUserDefaults().path();
    }
    TempHome second;
    EXPECT_NE(UserDefaults::standardUserDefaults().path(), firstPath);
    EXPECT_FALSE(UserDefaults::standardUserDefaults().boolForKey("firstLaunch"));
}

TEST(UserDefaults, shouldReportAFailedWriteAndRetryItOnSynchronize) {
    TempHome home;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    std::string folder = Paths::preferences();
    // With the folder removed, the write cannot succeed. The value stays in memory, and
    // synchronize reports false until the folder exists again.
    std::filesystem::remove_all(folder);
    defaults.setString("kept in memory", "TKNB");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(defaults.stringForKey("TKNB"), "kept in memory");
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults().stringForKey("TKNB"), "kept in memory");
}

TEST(UserDefaults, shouldStartEmptyWhenTheFileIsDamaged) {
    TempHome home;
    std::string path = Paths::join(Paths::preferences(), UserDefaults::kFileName);
    FILE* file = std::fopen(path.c_str(), "wb");
    // The file stops partway through a key. Loading it gives an empty store, and the next write
    // replaces the file with a readable one.
    std::fputs("<plist><dict><key>half", file);
    std::fclose(file);
    UserDefaults defaults;
    EXPECT_FALSE(defaults.contains("half"));
    defaults.setInteger(1, "fresh");
    EXPECT_EQ(UserDefaults().integerForKey("fresh"), 1);
}

// A file written by an older build, spoilt in one value and cut short at the end: the settings
// still readable come back and stay after a restart; the damaged file is kept beside it.
TEST(UserDefaults, shouldReadBackWhatADamagedFileStillHolds) {
    TempHome home;
    const std::string path = Paths::join(Paths::preferences(), UserDefaults::kFileName);
    // The value under "spoilt" opens as an integer but closes with a different tag. The last
    // entry, RefreshTrade, is cut off before its closing tag.
    const std::string damaged = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>TKNB</key>
	<string>abc123</string>
	<!-- kept by an older build -->
	<key>online_params</key>
	<dict>
		<key>inner</key>
		<dict/>
		<key>interval</key>
		<integer>30</integer>
	</dict>
	<key>spoilt</key>
	<integer>1</strin>
	<key>hasShowGuidePage</key>
	<true/>
	<key>watch</key>
	<array>
		<string>12_1</string>
		<array><string>nested</string></array>
	</array>
	<key>RefreshTrade</key>
	<integer>5</inte)";
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs(damaged.c_str(), file);
    std::fclose(file);

    UserDefaults::resetStandardUserDefaults();
    UserDefaults defaults;
    EXPECT_EQ(defaults.stringForKey("TKNB"), "abc123");
    // The entries on either side of the spoilt one come back, nested dictionaries and arrays
    // included. The spoilt entry and the cut-short last entry are dropped.
    EXPECT_EQ(defaults.dictionaryForKey("online_params")["interval"].toInteger(), 30);
    EXPECT_TRUE(defaults.boolForKey("hasShowGuidePage"));
    EXPECT_EQ(defaults.arrayForKey("watch").size(), 2u);
    EXPECT_FALSE(defaults.contains("spoilt"));
    EXPECT_FALSE(defaults.contains("RefreshTrade"));

    // The next launch reads the settings back without a change having been saved.
    UserDefaults restarted;
    EXPECT_EQ(restarted.stringForKey("TKNB"), "abc123");
    // Nothing was set in between, so the recovered settings must already have been written back
    // when the damaged file was read.
    EXPECT_EQ(restarted.arrayForKey("watch").at(1).at(0).toString(), "nested");
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(Paths::preferences())) {
        if (entry.path().filename().string().starts_with("vkjy.plist.damaged-")) {
            std::ifstream in(entry.path());
            kept.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    // Exactly one file with that prefix is expected, and it must hold the damaged text byte for
    // byte.
    EXPECT_EQ(kept, std::vector<std::string>{damaged});
}
