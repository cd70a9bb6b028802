#pragma once

// Cases that need an ordinary user. Permission bits stop nothing for root, and
// CI runs as root: a test of a read-only folder or an unreadable file runs its
// case as an unprivileged user instead of skipping it.
//
//     void readOnlyFolder()
//     {
//         CORVANE_RUN_UNPRIVILEGED();
//         ... the case, as a user whom permission bits stop ...
//     }
//
// As root the macro runs the same test function (and data row) again in a
// child of this test binary under uid and gid 65534 ("nobody") and ends the
// function with the child's verdict: it fails unless the child ran the case
// and passed it (a skip there is a failure here). The child gets a temporary
// folder of its own as TMPDIR, where the test main makes its HOME. As any
// other user the macro does nothing and the case runs in this process. Only
// the root of a user namespace that maps no other user skips the case.
//
// A test that needs a process of another user for something else (a peer on
// a socket) forks and calls DropToUnprivileged in the child.

#include <QString>
#include <QTest>

#include <sys/types.h>

namespace CorvaneTest {

constexpr uid_t kUnprivilegedId = 65534;

// Whether this process runs as root (effective user id 0).
bool RunningAsRoot();

// Whether kUnprivilegedId exists as a user and a group in this process's user
// namespace (always outside one; inside one made by "unshare -r" it does not,
// and that root cannot become anyone else).
bool UnprivilegedIdExists();

// Drops the supplementary groups, then the group and user ids (real,
// effective and saved) to kUnprivilegedId; false when any step failed. Makes
// system calls only, so it may run between fork and exec.
bool DropToUnprivileged();

struct ChildVerdict
{
    bool passed = false;
    QString output;  // what the child wrote, or why it could not run
};

// Runs `function` of test class `testClass` (only row `dataTag` when that is
// not empty) in a child of this test binary as kUnprivilegedId.
ChildVerdict RunTestUnprivileged(const char* testClass, const char* function, const char* dataTag);

}  // namespace CorvaneTest

#define CORVANE_RUN_UNPRIVILEGED()                                                                 \
    do {                                                                                           \
        if (CorvaneTest::RunningAsRoot()) {                                                        \
            if (!CorvaneTest::UnprivilegedIdExists()) {                                            \
                QSKIP("root of a user namespace without an unprivileged user");                    \
            }                                                                                      \
            const CorvaneTest::ChildVerdict childVerdict = CorvaneTest::RunTestUnprivileged(       \
                metaObject()->className(), QTest::currentTestFunction(), QTest::currentDataTag()); \
            QVERIFY2(childVerdict.passed, qPrintable(childVerdict.output));                        \
            return;                                                                                \
        }                                                                                          \
    } while (false)
