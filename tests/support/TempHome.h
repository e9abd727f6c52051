#pragma once

#include <string>

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

// Points the app home (VKJY_HOME) at a fresh temporary folder for the life of the object, and
// the device's shared pasteboards (VKJY_PASTEBOARDS) at a folder inside it, and restores both
// afterwards; the shared user defaults are forgotten on both edges so each test starts from
// empty defaults. Processes a test starts inherit both. For tests; main thread.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return m_folder.path(); }

private:
    TempFolder m_folder;
    ScopedEnvironment m_home;
    // Otherwise every test process on the machine would share the user's own pasteboards and
    // the one lock they are written under.
    ScopedEnvironment m_pasteboards;
};
