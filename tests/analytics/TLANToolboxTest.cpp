/*
 * Checks TLANUtils helpers and tallyLog by what they print or return, so their formats and edge
 * cases are pinned down. Logging and the installed TLANSettings are shared by the whole process:
 * tests switch them on as needed, and TearDown switches them back off. Output is captured with
 * gtest's internal stdout and stderr capture and matched exactly or by regular expression. The URL
 * tests compare a bare Application, where installed handlers decide everything, with a
 * CUIApplication, which passes web addresses to a desktop hook.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "analytics/TLANSettings.h"
#include "analytics/TLANUtils.h"
#include "analytics/TallyLog.h"
#include "platform/ui/Application.h"
#include "platform/ui/DesktopLinks.h"
#include "platform/ui/Label.h"
#include "shell/CUIApplication.h"
#include "support/TempFolder.h"

namespace {

// Turns on the switch that tallyLog reads. Only the test that expects Tally output installs it.
class LoggingSettings : public TLANSettings {
public:
    bool logEnabled() const override { return true; }
};

class ToolboxTest : public testing::Test {
protected:
    // Resets the shared switches so that a test which opens the log or installs settings leaks no
    // output into later tests.
    void TearDown() override {
        TLANUtils::setOpenLog(false);
        TLANUtils::setPrefix(std::nullopt);
        TLANSettings::install(nullptr);
    }
};

// Nothing is printed until setOpenLog(true). A null format prints nil after a bracketed clock time
// with milliseconds and a padded number. A prefix goes before the text with a blank after it, a
// trailing blank ends the line, and %% prints one percent sign, as in printf.
TEST_F(ToolboxTest, shouldWriteTheConsoleLogOnlyWhenOpen) {
    testing::internal::CaptureStdout();
    TLANUtils::outLog("hidden %d", 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    TLANUtils::setOpenLog(true);
    testing::internal::CaptureStdout();
    TLANUtils::outLog(nullptr);
    std::string nilLine = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(
        std::regex_match(nilLine, std::regex(R"(\[\d\d:\d\d:\d\d\.\d{3}\( *\d+\)\] - nil\n)")))
        << nilLine;

    TLANUtils::setPrefix("Tag");
    testing::internal::CaptureStdout();
    TLANUtils::outLog("rate %d%%", 5);
    std::string line = testing::internal::GetCapturedStdout();
    EXPECT_NE(line.find("] - Tag rate 5% \n"), std::string::npos) << line;
}

// Prints nothing until the installed settings report logEnabled. Then each line starts with
// "Tally: ", %@ takes the string argument, and a newline ends the line.
TEST_F(ToolboxTest, shouldWriteTallyLogOnlyWhileTheSwitchIsOn) {
    testing::internal::CaptureStderr();
    tallyLog("upload %@ took %d ms", "ok", 12);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    TLANSettings::install(std::make_shared<LoggingSettings>());
    testing::internal::CaptureStderr();
    tallyLog("upload %@ took %d ms", "ok", 12);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tally: upload ok took 12 ms\n");
}

// getStringFromDictionary gives empty text for null, a missing key, an empty key or a value that
// is not a dictionary, and JSON text for a list. getIntergerFromDictionary accepts leading blanks
// but gives 2147483647 for text that is not a pure integer. getDictionaryFromDictionary returns a
// dictionary even when the stored value is not one.
TEST_F(ToolboxTest, shouldReadDictionaryValuesSafely) {
    TLANJsonValue dictionary = TLANJsonValue::dictionary();
    dictionary.set("text", "abc");
    dictionary.set("number", 7);
    dictionary.set("null", TLANJsonValue());
    dictionary.set("pure", " 12");
    dictionary.set("impure", "12a");
    dictionary.set("inner", TLANJsonValue::dictionary());
    dictionary.set("list", TLANJsonValue::Array{1, "a"});

    EXPECT_EQ(TLANUtils::getStringFromDictionary(dictionary, "text"), "abc");
    EXPECT_EQ(TLANUtils::getStringFromDictionary(dictionary, "number"), "7");
    EXPECT_EQ(TLANUtils::getStringFromDictionary(dictionary, "null"), "");
    EXPECT_EQ(TLANUtils::getStringFromDictionary(dictionary, "missing"), "");
    EXPECT_EQ(TLANUtils::getStringFromDictionary(dictionary, ""), "");
    EXPECT_EQ(TLANUtils::getStringFromDictionary(TLANJsonValue("x"), "text"), "");
    EXPECT_EQ(TLANUtils::getStringFromDictionary(dictionary, "list"), "[1,\"a\"]");

    EXPECT_EQ(TLANUtils::getIntergerFromDictionary(dictionary, "pure"), 12);
    EXPECT_EQ(TLANUtils::getIntergerFromDictionary(dictionary, "impure"), 2147483647);
    EXPECT_EQ(TLANUtils::getIntergerFromDictionary(dictionary, "number"), 7);
    EXPECT_EQ(TLANUtils::getIntergerFromDictionary(dictionary, "text"), 2147483647);

    EXPECT_EQ(TLANUtils::getDictionaryFromDictionary(dictionary, "inner"),
              TLANJsonValue::dictionary());
    EXPECT_EQ(TLANUtils::getDictionaryFromDictionary(dictionary, "text").type(),
              TLANJsonValue::Type::Dictionary);
}

// Surrounding blanks and a sign are allowed. isPureFloat accepts plain integers and exponents, but
// not a lone dot or an exponent with no digits.
TEST_F(ToolboxTest, shouldTellPureIntegersAndReals) {
    EXPECT_TRUE(TLANUtils::isPureInt("12"));
    EXPECT_TRUE(TLANUtils::isPureInt("  -12 "));
    EXPECT_FALSE(TLANUtils::isPureInt("12a"));
    EXPECT_FALSE(TLANUtils::isPureInt("1.5"));
    EXPECT_FALSE(TLANUtils::isPureInt(""));
    EXPECT_TRUE(TLANUtils::isPureFloat("1.5"));
    EXPECT_TRUE(TLANUtils::isPureFloat(" .5e-3"));
    EXPECT_TRUE(TLANUtils::isPureFloat("7"));
    EXPECT_FALSE(TLANUtils::isPureFloat("."));
    EXPECT_FALSE(TLANUtils::isPureFloat("1e"));
}

// In UTF-8, a and b take one byte each and each of the two characters three. Limit 4 keeps ab,
// since the next character would need bytes 3 to 5; limit 5 keeps one character more; limit 8
// keeps everything. Limit 0 means no cut, and empty input gives no value. In UTF-16 every
// character takes two bytes, so limit 6 keeps three. A limit smaller than the first character
// still returns that character whole.
TEST_F(ToolboxTest, shouldCutTextsToWholeCharactersWithinAByteLimit) {
    const std::string text = "ab\xE4\xB8\xAD\xE6\x96\x87";  // "ab中文"
    EXPECT_FALSE(TLANUtils::subString("", TLANUtils::TextEncoding::Utf8, 3).has_value());
    EXPECT_EQ(TLANUtils::subString(text, TLANUtils::TextEncoding::Utf8, 0), text);
    EXPECT_EQ(TLANUtils::subString(text, TLANUtils::TextEncoding::Utf8, 4), "ab");
    EXPECT_EQ(TLANUtils::subString(text, TLANUtils::TextEncoding::Utf8, 5), "ab\xE4\xB8\xAD");
    EXPECT_EQ(TLANUtils::subString(text, TLANUtils::TextEncoding::Utf8, 8), text);
    EXPECT_EQ(TLANUtils::subString(text, TLANUtils::TextEncoding::Utf16, 6), "ab\xE4\xB8\xAD");
    EXPECT_EQ(TLANUtils::subString("\xE4\xB8\xAD", TLANUtils::TextEncoding::Utf8, 2),
              "\xE4\xB8\xAD");
}

// Both bounds are inclusive, and equal bounds return that value. The full 32-bit range is only
// called, to show that it is accepted.
TEST_F(ToolboxTest, shouldDrawRandomNumbersWithinTheBounds) {
    for (int i = 0; i < 200; ++i) {
        uint32_t value = TLANUtils::getRand(5, 7);
        EXPECT_GE(value, 5u);
        EXPECT_LE(value, 7u);
    }
    EXPECT_EQ(TLANUtils::getRand(9, 9), 9u);
    TLANUtils::getRand(0, 0xFFFFFFFFu);
    EXPECT_EQ(TLANUtils::utilsVersion(), "1.2.4");
}

// getBundleRes looks in NAME.bundle inside the folder that VKJY_RESOURCES names. It returns
// nothing for a missing file, another bundle or no file name.
TEST_F(ToolboxTest, shouldFindResourcesOnlyInsideAnExistingBundle) {
    TempFolder resources;
    std::filesystem::create_directories(resources.file("Tally.bundle"));
    std::ofstream(resources.file("Tally.bundle/logo.png")) << "png";
    const char* previous = std::getenv("VKJY_RESOURCES");
    // Copied because setenv may overwrite the text that getenv's pointer refers to. The variable
    // is restored, or unset, at the end.
    std::string saved = previous ? previous : "";
    setenv("VKJY_RESOURCES", resources.path().c_str(), 1);
    EXPECT_EQ(TLANUtils::getBundleRes("logo.png", "Tally"),
              resources.file("Tally.bundle/logo.png"));
    EXPECT_FALSE(TLANUtils::getBundleRes("missing.png", "Tally").has_value());
    EXPECT_FALSE(TLANUtils::getBundleRes("logo.png", "Other").has_value());
    EXPECT_FALSE(TLANUtils::getBundleRes(std::nullopt, "Tally").has_value());
    if (previous) {
        setenv("VKJY_RESOURCES", saved.c_str(), 1);
    } else {
        unsetenv("VKJY_RESOURCES");
    }
}

// description shows a frame as (x y; w h) and adds hidden and tag only when they are set. With
// depth 5, top-level subviews are printed after two "|-" pairs and one "|", each level deeper adds
// one pair, and each top-level subtree ends with a blank line. printViews with depth 1 prints no
// pairs.
TEST_F(ToolboxTest, shouldPrintEachSubviewUnderItsParentTwoCharactersDeeper) {
    View root;
    View* outer = root.addSubview(std::make_unique<View>(Rect{0, 0, 10, 20}));
    Label* inner = outer->addSubview(std::make_unique<Label>());
    View* last = root.addSubview(std::make_unique<View>(Rect{1, 2, 3, 4}));
    last->setTag(5);
    last->setHidden(true);
    EXPECT_TRUE(std::regex_match(outer->description(),
                                 std::regex(R"(<View: 0x[0-9a-f]+; frame = \(0 0; 10 20\)>)")))
        << outer->description();
    EXPECT_EQ(last->description().substr(last->description().find(';')),
              "; frame = (1 2; 3 4); hidden = YES; tag = 5>");
    EXPECT_EQ(inner->description().rfind("<Label: ", 0), 0u);

    testing::internal::CaptureStderr();
    TLANUtils::printViewHierarchy(root, 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "|-|-|" + outer->description() + "\n|-|-|-|" +
                                                          inner->description() + "\n\n|-|-|" +
                                                          last->description() + "\n\n");
    testing::internal::CaptureStderr();
    TLANUtils::printViews({inner}, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "|" + inner->description() + "\n\n");
}

TEST_F(ToolboxTest, shouldDescribeAnArrayByItsOwnersSizeAddressAndElements) {
    // Formats an address with %p, the form the expected descriptions use.
    const auto pointer = [](const void* address) {
        char text[32];
        std::snprintf(text, sizeof text, "%p", address);
        return std::string(text);
    };
    auto array = std::make_shared<std::vector<std::shared_ptr<int>>>();
    const auto second = array;
    // The prefix holds the use count (2, because second shares ownership), the element count and
    // the vector's address. An empty array still ends with a comma.
    EXPECT_EQ(TLANUtils::arrayDescription(array), "<2,0," + pointer(array.get()) + ">,");

    array->push_back(std::make_shared<int>(7));
    array->push_back(std::make_shared<int>(8));
    std::string elements;
    for (const auto& element : *array) {
        // Each element shows its address and then the low 32 bits of that address read as a signed
        // number, followed by a blank.
        const auto address = reinterpret_cast<uintptr_t>(element.get());
        elements += "[" + pointer(element.get()) + "--" +
                    std::to_string(static_cast<int32_t>(address & 0xffffffffu)) + "] ";
    }
    EXPECT_EQ(TLANUtils::arrayDescription(array),
              "<2,2," + pointer(array.get()) + ">," + elements);
    // A null pointer gives empty text.
    EXPECT_EQ(TLANUtils::arrayDescription(std::shared_ptr<std::vector<std::shared_ptr<int>>>()),
              "");
}

// The result takes the second image's 4x2 size. The 2x1 first image covers only its top-left
// pixels, so the pixels beside it and below it stay red.
TEST_F(ToolboxTest, shouldDrawTheFirstImageOverTheSecondAtItsTopLeftCorner) {
    QImage bottom(4, 2, QImage::Format_ARGB32);
    bottom.fill(Qt::red);
    QImage top(2, 1, QImage::Format_ARGB32);
    top.fill(Qt::blue);
    const Image both = TLANUtils::addImage(Image::fromQImage(top), Image::fromQImage(bottom));
    ASSERT_FALSE(both.isEmpty());
    EXPECT_EQ(both.size().width, 4);
    EXPECT_EQ(both.size().height, 2);
    EXPECT_EQ(both.qimage()->pixelColor(1, 0), QColor(Qt::blue));
    EXPECT_EQ(both.qimage()->pixelColor(2, 0), QColor(Qt::red));
    EXPECT_EQ(both.qimage()->pixelColor(0, 1), QColor(Qt::red));
}

// The desktop places no call and has no store: only a handler the shell installs can open URLs.
TEST_F(ToolboxTest, shouldOpenUrlsAndCallsThroughTheApplicationOnly) {
    // Without handlers, nothing can be opened or called. With handlers, canOpenUrl follows the
    // can-open handler, while makingACall and openUrl go straight to the open handler, so the tel
    // address reaches it even though canOpenUrl refuses it. The store sheet never calls its
    // completion here.
    Application application;
    EXPECT_FALSE(TLANUtils::canOpenUrl("tel://4008008888"));
    EXPECT_FALSE(TLANUtils::makingACall("4008008888"));
    std::vector<std::string> opened;
    application.setOpenURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    application.setCanOpenURLHandler(
        [](const std::string& url) { return url.rfind("https://", 0) == 0; });
    EXPECT_TRUE(TLANUtils::canOpenUrl("https://example.com/app"));
    EXPECT_FALSE(TLANUtils::canOpenUrl("tel://4008008888"));
    EXPECT_TRUE(TLANUtils::makingACall("4008008888"));
    EXPECT_TRUE(TLANUtils::openUrl("https://example.com/app"));
    EXPECT_EQ(opened, (std::vector<std::string>{"tel://4008008888", "https://example.com/app"}));
    bool completed = false;
    TLANUtils::presentStoreProductForApp("1000", nullptr,
                                         [&](bool, const std::string&) { completed = true; });
    EXPECT_FALSE(completed);
}

// The client's own application: web addresses go to the desktop, which may have no browser.
TEST_F(ToolboxTest, shouldOpenWebAddressesOnTheDesktopAndPlaceNoCall) {
    // Only http and https reach the desktop hook, and openUrl returns whatever the hook answers.
    // tel and custom schemes are refused before reaching it. canOpenUrl does not call the hook
    // either, as the two entries in handed show.
    CUIApplication application;
    std::vector<std::string> handed;
    bool browser = true;
    DesktopLinks::setDesktopForTests([&](const std::string& url) {
        handed.push_back(url);
        return browser;
    });
    EXPECT_TRUE(TLANUtils::canOpenUrl("https://example.com/app"));
    EXPECT_TRUE(TLANUtils::openUrl("http://example.com/app?v=2.1"));
    EXPECT_FALSE(TLANUtils::canOpenUrl("tel://4008008888"));
    EXPECT_FALSE(TLANUtils::makingACall("4008008888"));
    EXPECT_FALSE(TLANUtils::openUrl("vkjy://open?page=home"));
    browser = false;
    EXPECT_FALSE(TLANUtils::openUrl("https://example.com/app"));
    // Removes the hook, whose lambda refers to this test's locals, before those locals go out of
    // scope.
    DesktopLinks::setDesktopForTests(nullptr);
    EXPECT_EQ(handed,
              (std::vector<std::string>{"http://example.com/app?v=2.1", "https://example.com/app"}));
}

}  // namespace
