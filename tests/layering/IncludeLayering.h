#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The order the README's layout section gives src/'s folders (and app/ after them), and every
// #include under src/ and app/ that breaks it: a folder may include from itself and the folders
// listed before it, never from one after it or from one outside the order. An include that
// names no file of the tree (a system or library header) is left alone.
class IncludeLayering {
public:
    // root: the tree; order: its folders as the README lists them, lowest first ("src/base/").
    IncludeLayering(std::filesystem::path root, std::vector<std::string> order);

    // The folders of the "## Layout" section's lines that start with src/ or app/, in order.
    static std::vector<std::string> readOrder(const std::filesystem::path& readme);

    // "file:line: ..." for every include that reaches up or out of the order, from the files
    // that stand in it.
    std::vector<std::string> upwardIncludes() const;
    // The source files under src/ and app/ that no folder of the order holds.
    std::vector<std::string> filesOutsideOrder() const;

private:
    std::vector<std::string> sourceFiles() const;
    // Index in the order of the folder that holds a path of the tree, -1 when none does.
    int rank(const std::string& relative) const;
    // The tree's file that an include names, as the compiler finds it: from src/, beside the
    // including file, or from the root; empty when it names none.
    std::string resolve(const std::string& includer, const std::string& included) const;

    std::filesystem::path m_root;
    std::vector<std::string> m_order;
};
