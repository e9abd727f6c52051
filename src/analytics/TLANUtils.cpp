/*
 * Implements the general helpers as standalone operations. The only shared state is the log switch
 * and prefix, which are read and written under one mutex. URL decoding, query parsing and the
 * number tests are built from small scanners over string views. subString and utf8Prefix cut text
 * only at UTF-8 character boundaries. JSON, Base64, MD5 and the view, image and URL helpers
 * forward to the library's coder and the platform layer, and JSON coder failures are reported
 * through systemLog.
 */
#include "analytics/TLANUtils.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "analytics/TLANAscii.h"
#include "analytics/TLANBaseNEncoding.h"
#include "analytics/TLANProtocolData.h"
#include "analytics/TLANTxJsonParser.h"
#include "analytics/TLANTxJsonWriter.h"
#include "platform/crypto/Md5.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace {

struct UtilsState {
    std::mutex lock;
    bool openLog = false;
    std::optional<std::string> prefix;
};

UtilsState& state() {
    // The state is never destroyed, so logging still works from other objects' destructors at
    // exit.
    static UtilsState* shared = new UtilsState();  // lives for the whole process
    return *shared;
}

bool isUnreserved(char c) {
    return TLANAscii::isAlphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx
        // is 4. Continuation bytes, and 0xF8 or above as a lead, give 0 and fail.
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        // The mask keeps the lead's payload bits: 0x7F >> 2 is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        static const uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, code points past U+10FFFF and UTF-16 surrogates. For example, C0
        // 80 decodes to 0, which is under the two-byte minimum 0x80.
        if (codePoint < kMinimum[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Byte length of the UTF-8 character starting at the lead byte (1 for a stray byte).
size_t utf8CharLength(unsigned char lead) {
    // Continuation bytes 0x80 to 0xBF count as one byte, so a scan over broken text still
    // advances.
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

size_t encodedLength(std::string_view character, TLANUtils::TextEncoding encoding) {
    if (encoding == TLANUtils::TextEncoding::Utf8) {
        return character.size();
    }
    // UTF-16 counts two bytes per character, or four for a four-byte UTF-8 character, which
    // becomes a surrogate pair.
    return character.size() == 4 ? 4 : 2;
}

size_t skipBlanks(std::string_view text, size_t i) {
    while (i < text.size() && TLANAscii::isSpace(text[i])) {
        ++i;
    }
    return i;
}

size_t skipDigits(std::string_view text, size_t i) {
    while (i < text.size() && TLANAscii::isDigit(text[i])) {
        ++i;
    }
    return i;
}

size_t skipSign(std::string_view text, size_t i) {
    return i < text.size() && (text[i] == '-' || text[i] == '+') ? i + 1 : i;
}

}  // namespace

void TLANUtils::setOpenLog(bool openLog) {
    std::lock_guard<std::mutex> guard(state().lock);
    state().openLog = openLog;
}

bool TLANUtils::openLog() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().openLog;
}

void TLANUtils::setPrefix(const std::optional<std::string>& prefix) {
    std::lock_guard<std::mutex> guard(state().lock);
    state().prefix = prefix;
}

void TLANUtils::writeOutLog(const std::optional<std::string>& message) {
    std::string line =
        Text::format("[%s(%5d)] - ", TLANProtocolData::timeMSString(), static_cast<int>(gettid()));
    if (!message) {
        line += "nil\n";
    } else {
        std::optional<std::string> prefix;
        {
            std::lock_guard<std::mutex> guard(state().lock);
            prefix = state().prefix;
        }
        // An empty prefix adds nothing, not even the separating space.
        std::string text = prefix && !prefix->empty() ? *prefix + " " + *message : *message;
        line += Text::replacingAll(text, "%%", "%%%%") + " \n";
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void TLANUtils::systemLog(std::string_view line) {
    std::string text = std::string(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string TLANUtils::md5Value(std::string_view text) {
    // find gives npos when there is no NUL, and substr then keeps the whole text.
    return Md5::upperHex(text.substr(0, text.find('\0')));
}

std::string TLANUtils::urlEncode(std::string_view text) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(c)) {
            encoded += c;
            continue;
        }
        // Every other byte, including each byte of a multi-byte character, becomes %XX with
        // upper-case digits: a space gives "%20" and "é" gives "%C3%A9".
        encoded += '%';
        encoded += kDigits[byte >> 4];
        encoded += kDigits[byte & 0x0F];
    }
    return encoded;
}

std::optional<std::string> TLANUtils::urlDecode(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only percent escapes are decoded; '+' stays a plus sign.
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Both hex digits must follow the percent sign: in "%4", i + 2 equals the size and
        // decoding fails.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Escapes can produce any byte, so the result is checked as a whole: "%C3" alone decodes but
    // is rejected.
    if (!isValidUtf8(decoded)) {
        return std::nullopt;
    }
    return decoded;
}

std::string TLANUtils::queryStringWithDictionary(const TextDictionary& dictionary) {
    std::vector<std::string> pieces;
    for (const auto& [key, value] : dictionary) {
        pieces.push_back(key + "=" + urlEncode(value));
    }
    return Text::join(pieces, "&");
}

TLANUtils::TextDictionary TLANUtils::dictionaryWithQueryString(std::string_view query) {
    TextDictionary dictionary;
    for (const std::string& piece : Text::split(query, "&")) {
        std::vector<std::string> parts = Text::split(piece, "=");
        // A piece such as "a=1=2" splits into three parts and is dropped.
        if (parts.size() != 2) {
            continue;
        }
        std::optional<std::string> key = urlDecode(parts[0]);
        std::optional<std::string> value = urlDecode(parts[1]);
        if (!key || !value) {
            continue;
        }
        // The linear search keeps a repeated key at its first position but takes the later value:
        // "a=1&b=2&a=3" gives a=3 then b=2.
        auto existing = std::find_if(dictionary.begin(), dictionary.end(),
                                     [&](const auto& entry) { return entry.first == *key; });
        if (existing != dictionary.end()) {
            existing->second = *value;
        } else {
            dictionary.emplace_back(*key, *value);
        }
    }
    return dictionary;
}

std::string TLANUtils::base64Encode(std::string_view text) {
    return base64EncodeData(Bytes(text.begin(), text.end()));
}

std::string TLANUtils::base64EncodeData(const Bytes& data) {
    return TLANBaseNEncoding::rfc4648Base64StringEncoding()->encode(data);
}

std::optional<std::string> TLANUtils::JSONFragment(const TLANJsonValue& value) {
    TLANTxJsonWriter writer;
    std::optional<std::string> json = writer.stringWithFragment(value);
    if (!json) {
        systemLog("-JSONFragment failed. Error trace is: " + writer.errorTraceText());
    }
    return json;
}

std::optional<TLANJsonValue> TLANUtils::JSONValue(const std::optional<std::string>& text) {
    TLANTxJsonParser parser;
    std::optional<TLANJsonValue> value = parser.objectWithString(text);
    if (!value) {
        systemLog("-JSONValue failed. Error trace is: " + parser.errorTraceText());
    }
    return value;
}

std::string TLANUtils::getStringFromDictionary(const TLANJsonValue& dictionary,
                                               const std::string& key) {
    if (dictionary.type() != TLANJsonValue::Type::Dictionary || key.empty()) {
        return "";
    }
    const TLANJsonValue* value = dictionary.find(key);
    if (value == nullptr || value->isNull()) {
        return "";
    }
    // Strings come back as they are, numbers as their own text and booleans as "1" or "0". Lists
    // and dictionaries fall through to the JSON writer.
    switch (value->type()) {
        case TLANJsonValue::Type::String:
            return value->string();
        case TLANJsonValue::Type::Number:
            return value->number().text();
        case TLANJsonValue::Type::Boolean:
            return value->boolean() ? "1" : "0";
        default:
            break;
    }
    TLANTxJsonWriter writer;
    // A value the writer cannot encode gives "".
    return writer.stringWithFragment(*value).value_or("");
}

int64_t TLANUtils::getIntergerFromDictionary(const TLANJsonValue& dictionary,
                                             const std::string& key) {
    // The same value comes back for an unusable argument and for any value that is not a number,
    // boolean or pure integer text.
    constexpr int64_t kNotAnInteger = 2147483647;
    if (dictionary.type() != TLANJsonValue::Type::Dictionary || key.empty()) {
        return kNotAnInteger;
    }
    const TLANJsonValue& value = dictionary[key];
    if (value.type() == TLANJsonValue::Type::Number) {
        double number = value.number().toDouble();
        // When the number has no exact int64 form, its double is truncated toward zero, but only
        // inside ±9.2e18, where the cast is defined. Beyond that the marker comes back.
        bool inRange = number > -9.2e18 && number < 9.2e18;
        return value.number().toInt64().value_or(inRange ? static_cast<int64_t>(number)
                                                         : kNotAnInteger);
    }
    if (value.type() == TLANJsonValue::Type::Boolean) {
        return value.boolean() ? 1 : 0;
    }
    // Text such as " -12 " passes isPureInt and is converted; "12.5" and "1e3" do not pass.
    if (value.type() == TLANJsonValue::Type::String && isPureInt(value.string())) {
        return Text::longLongValue(value.string());
    }
    return kNotAnInteger;
}

TLANJsonValue TLANUtils::getDictionaryFromDictionary(const TLANJsonValue& dictionary,
                                                     const std::string& key) {
    if (dictionary.type() != TLANJsonValue::Type::Dictionary || key.empty()) {
        return TLANJsonValue::dictionary();
    }
    const TLANJsonValue& value = dictionary[key];
    // Any value that is not a dictionary gives a new empty dictionary.
    return value.type() == TLANJsonValue::Type::Dictionary ? value : TLANJsonValue::dictionary();
}

bool TLANUtils::isPureInt(std::string_view text) {
    size_t start = skipSign(text, skipBlanks(text, 0));
    size_t end = skipDigits(text, start);
    // end > start demands at least one digit: "", "+" and "  " fail, " -12 " passes, and blanks
    // inside, as in "1 2", fail.
    return end > start && skipBlanks(text, end) == text.size();
}

bool TLANUtils::isPureFloat(std::string_view text) {
    size_t i = skipSign(text, skipBlanks(text, 0));
    size_t integerEnd = skipDigits(text, i);
    size_t digits = integerEnd - i;
    i = integerEnd;
    if (i < text.size() && text[i] == '.') {
        size_t fractionEnd = skipDigits(text, i + 1);
        digits += fractionEnd - i - 1;
        i = fractionEnd;
    }
    // Digits before or after the point both count, so ".5" and "5." pass while "." alone fails.
    if (digits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t exponentStart = skipSign(text, i + 1);
        size_t exponentEnd = skipDigits(text, exponentStart);
        // An exponent needs at least one digit after its optional sign: "1e+3" passes, while "1e"
        // and "1e+" fail.
        if (exponentEnd == exponentStart) {
            return false;
        }
        i = exponentEnd;
    }
    return skipBlanks(text, i) == text.size();
}

std::optional<std::string> TLANUtils::subString(std::string_view text, TextEncoding encoding,
                                                size_t bytesLength) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::string result;
    size_t used = 0;
    size_t total = 0;
    bool cut = false;
    // The loop runs over the whole text to learn its total size even after the cut. A character
    // length that runs past the end is clamped, so a truncated last character is taken as it
    // stands.
    for (size_t i = 0; i < text.size();) {
        size_t length =
            std::min(utf8CharLength(static_cast<unsigned char>(text[i])), text.size() - i);
        std::string_view character = text.substr(i, length);
        size_t size = encodedLength(character, encoding);
        total += size;
        // Once one character does not fit, cut stops every later one, even smaller ones, so the
        // result stays a leading run.
        if (!cut && used + size <= bytesLength) {
            result.append(character);
            used += size;
        } else {
            cut = true;
        }
        i += length;
    }
    // Example: "aé" in UTF-8 with limit 2 uses 1 for 'a', then 'é' needs 2 more, and 3 > 2 cuts
    // it. The total of 3 exceeds 2, so "a" comes back. With limit 0, or "é" with limit 1, the text
    // comes back unchanged.
    if (bytesLength == 0 || total <= bytesLength || result.empty()) {
        return std::string(text);
    }
    return result;
}

std::string TLANUtils::utf8Prefix(std::string_view text, size_t bytesLength) {
    size_t end = 0;
    while (end < text.size()) {
        size_t length = utf8CharLength(static_cast<unsigned char>(text[end]));
        // Stops before any character that would pass the limit or run past the end of the text, so
        // a truncated final character is dropped: "aé" with limit 2 gives "a".
        if (end + length > bytesLength || end + length > text.size()) {
            break;
        }
        end += length;
    }
    return std::string(text.substr(0, end));
}

std::optional<std::string> TLANUtils::getBundleRes(const std::optional<std::string>& name,
                                                   const std::string& bundleName) {
    if (!name || name->empty()) {
        return std::nullopt;
    }
    std::string bundle = Bundle::resourcePath() + "/" + bundleName + ".bundle";
    std::string path = bundle + "/" + *name;
    std::error_code error;
    // Both must exist: the bundle as a directory and the resource inside it as any file system
    // entry. A file system error counts as missing.
    if (!std::filesystem::is_directory(bundle, error) || !std::filesystem::exists(path, error)) {
        return std::nullopt;
    }
    return path;
}

uint32_t TLANUtils::getRand(uint32_t min, uint32_t max) {
    // 64-bit span: the full 32-bit range would otherwise wrap to a zero modulus.
    uint64_t span = static_cast<uint64_t>(max) - min + 1;
    // Example: min 5 and max 7 give span 3 and results 5, 6 or 7.
    return static_cast<uint32_t>(min + randomUInt32() % span);
}

uint32_t TLANUtils::randomUInt32() {
    uint32_t value = 0;
    // The call is repeated until it returns exactly four bytes.
    while (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
    }
    return value;
}

void TLANUtils::printViews(const std::vector<View*>& views, int depth) {
    std::string prefix;
    // The "|-" pattern is built past the depth and then cut to it: depth 3 gives "|-|", and a
    // negative depth gives no prefix.
    while (prefix.size() < static_cast<size_t>(std::max(depth, 0))) {
        prefix += "|-";
    }
    prefix.resize(static_cast<size_t>(std::max(depth, 0)));
    for (const View* view : views) {
        systemLog(prefix + view->description());
        if (!view->subviews().empty()) {
            // Children print two characters deeper and end with their own empty line before the
            // next sibling.
            printViews(view->subviews(), depth + 2);
        }
    }
    systemLog("");
}

void TLANUtils::printViewHierarchy(const View& view, int depth) {
    printViews(view.subviews(), depth);
}

std::string TLANUtils::arrayDescription(long owners, const void* array,
                                        const std::vector<const void*>& elements) {
    std::string list;
    for (const void* element : elements) {
        const auto hash = static_cast<int32_t>(reinterpret_cast<uintptr_t>(element));
        list += Text::format("[%p--%d] ", element, hash);
    }
    return Text::format("<%d,%d,%p>,%@", owners, elements.size(), array, list);
}

Image TLANUtils::addImage(const Image& top, const Image& bottom) {
    // Without a main screen the scale is 1.
    return Image::drawnOver(top, bottom, Screen::main() ? Screen::main()->scale() : 1);
}

bool TLANUtils::canOpenUrl(const std::string& url) {
    return Application::shared() && Application::shared()->canOpenURL(url);
}

bool TLANUtils::openUrl(const std::string& url) {
    return Application::shared() && Application::shared()->openURL(url);
}

bool TLANUtils::makingACall(const std::string& number) {
    return openUrl(Text::format("tel://%@", number));
}

void TLANUtils::presentStoreProductForApp(const std::string&, ViewController*,
                                          const std::function<void(bool, const std::string&)>&) {}
