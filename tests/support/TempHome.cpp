/*
 * Relies on m_folder being declared first, so the folder exists before both variables point into
 * it.
 */
#include "support/TempHome.h"

#include "platform/foundation/UserDefaults.h"

TempHome::TempHome()
    : m_home("VKJY_HOME", m_folder.path().c_str()),
      m_pasteboards("VKJY_PASTEBOARDS", m_folder.file("pasteboards").c_str()) {
    UserDefaults::resetStandardUserDefaults();
}

TempHome::~TempHome() {
    UserDefaults::resetStandardUserDefaults();
}
