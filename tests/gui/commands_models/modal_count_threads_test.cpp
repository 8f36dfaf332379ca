#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "gui/models/modal_count.h"

namespace tmn {
namespace {

// A MIDI thread asks isActive while the GUI thread opens and closes nested scopes and dialogs: it never sees the
// count open while the GUI thread holds nothing open, and sees it open while an outer scope is held.
TEST(ModalCountThreads, ReaderOnAnotherThread) {
    // Phase of round r: 4r changing to held, 4r + 1 outer scope held, 4r + 2 changing to nothing held, 4r + 3 nothing
    // held; -1 done. Every value is new, so a reader that sees the same phase before and after its question asked it
    // within that phase.
    constexpr long kRounds = 2000;
    ModalCount count;
    std::atomic<long> phase{0};
    std::atomic<long> wrongAnswers{0};
    std::thread reader([&] {
        for (;;) {
            const long before = phase.load();
            if (before < 0) break;
            const bool active = count.isActive();
            const long after = phase.load();
            if (before == after && ((before % 4 == 1 && !active) || (before % 4 == 3 && active))) ++wrongAnswers;
        }
    });
    for (long round = 0; round < kRounds; ++round) {
        phase = 4 * round;
        count.enterScope();
        phase = 4 * round + 1;
        const ModalCount::DialogKey key = count.enterDialog();
        count.enterScope();
        count.exitScope();
        count.exitDialog(key);
        phase = 4 * round + 2;
        EXPECT_TRUE(count.exitScope());
        phase = 4 * round + 3;
    }
    phase = -1;
    reader.join();
    EXPECT_EQ(wrongAnswers.load(), 0);
}

}  // namespace
}  // namespace tmn
