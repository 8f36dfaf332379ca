#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "gui/models/modal_count.h"

namespace tmn {
namespace {

// A MIDI thread asks isActive while the GUI thread opens and closes nested scopes and dialogs: it never sees the
// count open while the GUI thread holds nothing open, and sees it open while an outer scope is held.
TEST(ModalCountThreads, ReaderOnAnotherThread) {
    ModalCount count;
    std::atomic<int> phase{0};  // 1: outer scope held; 2: nothing held; 3: done
    std::atomic<long> wrongAnswers{0};
    std::thread reader([&] {
        for (;;) {
            const int before = phase.load();
            if (before == 3) break;
            const bool active = count.isActive();
            const int after = phase.load();
            if (before == after && ((before == 1 && !active) || (before == 2 && active))) ++wrongAnswers;
        }
    });
    for (int round = 0; round < 2000; ++round) {
        count.enterScope();
        phase = 1;
        const ModalCount::DialogKey key = count.enterDialog();
        count.enterScope();
        count.exitScope();
        count.exitDialog(key);
        phase = 0;
        EXPECT_TRUE(count.exitScope());
        phase = 2;
    }
    phase = 3;
    reader.join();
    EXPECT_EQ(wrongAnswers.load(), 0);
}

}  // namespace
}  // namespace tmn
