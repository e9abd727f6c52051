/*
 * Finds #include lines that break the README's folder order. readOrder takes the folder names from
 * the indented lines of the "## Layout" section, and sourceFiles lists the .h and .cpp files under
 * src/ and app/. rank gives a path the index of the longest listed folder it starts with, and
 * resolve maps an include to a file of the tree. upwardIncludes reads every line of every ranked
 * file and reports includes whose target ranks higher or nowhere, while filesOutsideOrder reports
 * the files that rank places nowhere.
 */
#include "layering/IncludeLayering.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>

namespace fs = std::filesystem;

namespace {
// Exactly four spaces, then src/ with letters and slashes ending in a slash, or app/, then a blank
// or the line's end; group 1 is the folder. A description's wrapped line is indented further and
// never matches.
const std::regex kOrderLine(R"(^    ((src/[A-Za-z/]+/)|app/)(\s|$))");

// The path an #include line names; none for any other line. By hand: a regular expression a
// line takes most of the run under the sanitizers.
std::optional<std::string> includedPath(const std::string& line) {
    // Blanks may stand before and after the '#' and after "include", so "  #  include \"a.h\""
    // gives a.h.
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') {
        return std::nullopt;
    }
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) {
        return std::nullopt;
    }
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) {
        return std::nullopt;
    }
    // A quoted path ends at the next quote and an angled one at '>'; without the closing mark the
    // line names no path.
    const size_t end = line.find(line[at] == '"' ? '"' : '>', at + 1);
    if (end == std::string::npos) {
        return std::nullopt;
    }
    return line.substr(at + 1, end - at - 1);
}

bool isSource(const fs::path& path) {
    return path.extension() == ".h" || path.extension() == ".cpp";
}
}  // namespace

IncludeLayering::IncludeLayering(fs::path root, std::vector<std::string> order)
    : m_root(std::move(root)), m_order(std::move(order)) {}

std::vector<std::string> IncludeLayering::readOrder(const fs::path& readme) {
    // A README that cannot be read gives no lines and so an empty order.
    std::ifstream in(readme);
    std::vector<std::string> order;
    bool inLayout = false;
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
        // Every "## " heading starts or ends the section, so a src/ line under a later heading is
        // ignored.
        if (line.rfind("## ", 0) == 0) {
            inLayout = line == "## Layout";
        } else if (inLayout && std::regex_search(line, match, kOrderLine)) {
            order.push_back(match[1]);
        }
    }
    return order;
}

std::vector<std::string> IncludeLayering::sourceFiles() const {
    std::vector<std::string> files;
    // A missing src or app folder is skipped. Paths are made relative to the root with forward
    // slashes and sorted, so reports keep a stable order.
    for (const char* top : {"src", "app"}) {
        if (!fs::is_directory(m_root / top)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(m_root / top)) {
            if (entry.is_regular_file() && isSource(entry.path())) {
                files.push_back(entry.path().lexically_relative(m_root).generic_string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

int IncludeLayering::rank(const std::string& relative) const {
    int found = -1;
    size_t longest = 0;
    for (size_t i = 0; i < m_order.size(); ++i) {
        // The longest prefix wins, so a subfolder listed on its own outranks a listed parent: with
        // src/mid/ and src/mid/core/ both listed, src/mid/core/A.h takes the latter's index. The
        // trailing slash keeps src/low/ from matching src/lower/.
        if (relative.rfind(m_order[i], 0) == 0 && m_order[i].size() > longest) {
            found = static_cast<int>(i);
            longest = m_order[i].size();
        }
    }
    return found;
}

std::string IncludeLayering::resolve(const std::string& includer,
                                     const std::string& included) const {
    const fs::path beside = fs::path(includer).parent_path();
    // Tried in this order, normalized so ".." steps collapse: "Beside.h" included from
    // src/low/Low.cpp misses src/Beside.h, then finds src/low/Beside.h.
    for (const fs::path& candidate :
         {fs::path("src") / included, beside / included, fs::path(included)}) {
        const fs::path relative = candidate.lexically_normal();
        if (fs::is_regular_file(m_root / relative)) {
            return relative.generic_string();
        }
    }
    return {};
}

std::vector<std::string> IncludeLayering::upwardIncludes() const {
    std::vector<std::string> found;
    for (const std::string& file : sourceFiles()) {
        const int own = rank(file);
        std::ifstream in(m_root / file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            // Counted before any skip, so messages carry the file's 1-based line numbers.
            ++number;
            const auto included = includedPath(line);
            if (!included) {
                continue;
            }
            const std::string target = resolve(file, *included);
            // Files outside the order are left to filesOutsideOrder, and includes that name no
            // file of the tree are not judged.
            if (own < 0 || target.empty()) {
                continue;
            }
            const int theirs = rank(target);
            // Equal ranks pass, so a folder may include from itself.
            if (theirs < 0) {
                found.push_back(file + ":" + std::to_string(number) + ": includes " + target +
                                ", which no folder of the README's order holds");
            } else if (theirs > own) {
                found.push_back(file + ":" + std::to_string(number) + ": " + m_order[own] +
                                " includes " + target + " from " + m_order[theirs] +
                                ", which comes after it in the README's order");
            }
        }
    }
    return found;
}

std::vector<std::string> IncludeLayering::filesOutsideOrder() const {
    std::vector<std::string> outside;
    for (const std::string& file : sourceFiles()) {
        if (rank(file) < 0) {
            outside.push_back(file);
        }
    }
    return outside;
}
