/*
 * Tests named locks. It covers how a lock name is formed, that a second holder is refused both in
 * the same process and in a forked child, and that an empty name throws. It also covers how a name
 * maps to a file under the locks folder and how the session instance id picks the first unused
 * number. The fixture tests run with a temporary settings folder, so their lock files stay apart
 * from other runs.
 */
#include "project/named_lock.h"
#include "temporary_settings.h"
#include "util/error.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tessix {

class NamedLockTest : public TemporarySettingsTest {};

TEST(LockNames, GlobalPrefixLowerCaseFirstLetterG) {
    // The "Global\\" prefix is kept as written, while the rest of the name is lower-cased,
    // slashes, blanks and braces included.
    EXPECT_EQ(lockNameOf("Tessix1"), "Global\\tessix1");
    EXPECT_EQ(lockNameOf("/Home/U/Tessix Projects/{AB}/settings"),
              "Global\\/home/u/tessix projects/{ab}/settings");
}

TEST_F(NamedLockTest, SecondHolderInTheSameProcessIsRefused) {
    // tryAcquire returns an empty handle on refusal, so the handle tests true only while the lock
    // is held.
    auto first = NamedLock::tryAcquire(lockNameOf("Shop"));
    ASSERT_TRUE(first);
    EXPECT_FALSE(NamedLock::tryAcquire(lockNameOf("SHOP"))) << "names are compared lower-cased";
    EXPECT_TRUE(NamedLock::tryAcquire(lockNameOf("Other")));
    // Dropping the handle releases the name, so the same name can be taken again afterwards.
    first.reset();
    EXPECT_TRUE(NamedLock::tryAcquire(lockNameOf("Shop")));
}

TEST_F(NamedLockTest, AnotherProcessIsRefusedUntilTheHolderDies) {
    const std::string name = lockNameOf("/a path/with \\ odd: chars");
    // The pipe makes the parent wait until the child reports whether it got the lock, so the
    // refusal check below cannot run before the child holds it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child takes the lock, reports 'y' or 'n' through the pipe, and then blocks in pause
    // until it is killed.
    if (child == 0) {
        auto held = NamedLock::tryAcquire(name);
        const char answer = held ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        ::pause(); // holds the lock until killed
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    EXPECT_FALSE(NamedLock::tryAcquire(name));

    ::kill(child, SIGKILL); // no chance to clean up: the kernel releases the lock
    int status = 0;
    ::waitpid(child, &status, 0);
    // After waitpid the child is gone, so the same name can be acquired again.
    EXPECT_TRUE(NamedLock::tryAcquire(name));
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(NamedLockTest, EmptyNameIsAnError) {
    try {
        NamedLock::tryAcquire("");
        FAIL();
    } catch (const Error& error) {
        // The exact message text is part of what is checked, not just the exception type.
        EXPECT_STREQ(error.what(), "Mutex name cannot be empty.");
    }
}

TEST_F(NamedLockTest, LockFilesStayInsideTheLocksFolder) {
    // Characters that could leave the folder are percent-encoded, a backslash as %5C and a slash
    // as %2F, so "../" stays part of one file name inside "locks".
    const std::string path = lockFilePath("Global\\../../x");
    EXPECT_EQ(path, settingsFile("locks/Global%5C..%2F..%2Fx.lock"));
}

TEST_F(NamedLockTest, SessionInstanceIdTakesTheFirstFreeNumber) {
    // With Tessix1 taken, the next free number is 2. The test expects sessionInstanceId to keep
    // holding that lock for the rest of the process.
    auto taken = NamedLock::tryAcquire(lockNameOf("Tessix1"));
    ASSERT_TRUE(taken);
    EXPECT_EQ(sessionInstanceId(), "Tessix2");
    EXPECT_FALSE(NamedLock::tryAcquire(lockNameOf("Tessix2"))) << "held for the life of the process";
}

} // namespace tessix
