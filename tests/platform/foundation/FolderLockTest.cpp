/*
 * Checks that a folder lock has one holder at a time, that releasing it lets a new lock succeed,
 * and that a missing folder or an injected refusal reports Unavailable.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/foundation/FolderLock.h"
#include "platform/foundation/Paths.h"
#include "support/TempHome.h"

TEST(FolderLock, shouldLetOneHolderHaveAFolderUntilItLetsGo) {
    TempHome home;
    FolderLock first(Paths::caches(), false);
    EXPECT_TRUE(first.held());
    // A second lock taken while the first is held reports HeldElsewhere, not Unavailable.
    EXPECT_EQ(FolderLock(Paths::caches(), false).state(), FolderLock::State::HeldElsewhere);
    first.release();
    EXPECT_TRUE(FolderLock(Paths::caches(), false).held());
}

TEST(FolderLock, shouldSayWhenAFolderCannotBeLocked) {
    TempHome home;
    EXPECT_EQ(FolderLock(Paths::join(Paths::caches(), "absent"), false).state(),
              FolderLock::State::Unavailable);
    FolderLock::setRefusalForTests(ENOLCK);
    const FolderLock refused(Paths::caches(), false);
    // Clearing the refusal before the check keeps it from reaching later locks; the result was
    // settled when the lock was constructed.
    FolderLock::setRefusalForTests(std::nullopt);
    EXPECT_EQ(refused.state(), FolderLock::State::Unavailable);
}
