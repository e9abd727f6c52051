/*
 * Checks this source tree against its own README with IncludeLayering, expecting no file outside
 * the order and no upward include. A further test builds a small tree in a temporary folder, and
 * its exact messages fix each case the checker tells apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "layering/IncludeLayering.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {
const fs::path kTree = VKJY_SOURCE_DIR;

// A newline follows each entry, so a failed comparison prints every message and an empty list
// compares equal to "".
std::string lines(const std::vector<std::string>& texts) {
    std::string joined;
    for (const auto& text : texts) {
        joined += text + "\n";
    }
    return joined;
}

// Parent folders are made first, since the tree's nested paths do not exist yet.
void write(const TempFolder& root, const std::string& name, const std::string& text) {
    const fs::path path = root.file(name);
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

IncludeLayering tree() {
    return IncludeLayering(kTree, IncludeLayering::readOrder(kTree / "README.md"));
}
}  // namespace

TEST(IncludeLayeringTest, everySourceFileStandsInAFolderOfTheReadmesOrder) {
    EXPECT_EQ(lines(tree().filesOutsideOrder()), "");
}

TEST(IncludeLayeringTest, noFolderIncludesFromOneAfterItInTheReadmesOrder) {
    EXPECT_EQ(lines(tree().upwardIncludes()), "");
}

TEST(IncludeLayeringTest, shouldNameTheFileAndLineOfEachIncludeThatReachesUpOrOut) {
    TempFolder root;
    // Only the four lines under "## Layout" that start with four spaces and then src/ or app/
    // count. The wrapped description and sim/ do not match, and src/late/ sits under another
    // heading.
    write(root, "README.md",
          "## Layout\n\n"
          "    src/low/        the bottom\n"
          "                    (a description's second line)\n"
          "    src/mid/core/   a subfolder stands in the order by itself\n"
          "    src/mid/screens/\n"
          "    app/            the top\n\n"
          "    sim/            apart\n\n"
          "## Data folder\n\n"
          "    src/late/       not in the layout section\n");
    // The third line includes a later folder and is reported; Low.cpp's "Beside.h" resolves beside
    // it, in its own folder.
    write(root, "src/low/Low.h", "#pragma once\n#include <vector>\n#include \"mid/core/Core.h\"\n");
    write(root, "src/low/Low.cpp", "#include \"low/Low.h\"\n#include \"Beside.h\"\n");
    write(root, "src/low/Beside.h", "#pragma once\n");
    // The blanks around '#' still make this an include.
    write(root, "src/mid/core/Core.h", "#pragma once\n  #  include \"mid/screens/Screen.h\"\n");
    write(root, "src/mid/screens/Screen.h",
          "#include \"low/Low.h\"\n#include \"mid/core/Core.h\"\n");
    // Resolves from the root to sim/Server.h, a file of the tree that no listed folder holds.
    write(root, "src/mid/screens/Screen.cpp", "#include <sim/Server.h>\n");
    write(root, "src/late/Late.h", "#pragma once\n");
    write(root, "sim/Server.h", "#pragma once\n");
    // app/ is last in the order, so its includes of src/ folders pass, and Options.h's include of
    // app/main.cpp stays within app/.
    write(root, "app/main.cpp",
          "#include \"Options.h\"\n#include \"low/Low.h\"\n#include \"mid/screens/Screen.h\"\n");
    write(root, "app/Options.h", "#pragma once\n#include \"app/main.cpp\"\n");

    const auto order = IncludeLayering::readOrder(root.file("README.md"));
    EXPECT_EQ(order,
              (std::vector<std::string>{"src/low/", "src/mid/core/", "src/mid/screens/", "app/"}));
    const IncludeLayering layering(root.path(), order);
    EXPECT_EQ(lines(layering.upwardIncludes()),
              "src/low/Low.h:3: src/low/ includes src/mid/core/Core.h from src/mid/core/, which "
              "comes after it in the README's order\n"
              "src/mid/core/Core.h:2: src/mid/core/ includes src/mid/screens/Screen.h from "
              "src/mid/screens/, which comes after it in the README's order\n"
              "src/mid/screens/Screen.cpp:1: includes sim/Server.h, which no folder of the "
              "README's order holds\n");
    // sim/Server.h is not under src/ or app/, so only src/late/Late.h is outside.
    EXPECT_EQ(layering.filesOutsideOrder(), std::vector<std::string>{"src/late/Late.h"});
}
