#include <gtest/gtest.h>

#include "gui/models/modal_count.h"

namespace tmn {
namespace {

TEST(ModalCount, NestedScopesAndDialogsReturnToZeroOnce) {
    ModalCount count;
    EXPECT_FALSE(count.isActive());
    count.enterScope();
    const ModalCount::DialogKey outer = count.enterDialog();
    count.enterScope();
    const ModalCount::DialogKey inner = count.enterDialog();
    EXPECT_EQ(count.depth(), 4);
    EXPECT_FALSE(count.exitDialog(inner));
    EXPECT_FALSE(count.exitScope());
    EXPECT_FALSE(count.exitDialog(outer));
    EXPECT_TRUE(count.isActive());
    EXPECT_TRUE(count.exitScope());
    EXPECT_FALSE(count.isActive());
}

TEST(ModalCount, UnmatchedExitsAreIgnored) {
    ModalCount count;
    EXPECT_FALSE(count.exitScope());
    EXPECT_FALSE(count.exitDialog(42));
    EXPECT_EQ(count.depth(), 0);
    const ModalCount::DialogKey key = count.enterDialog();
    EXPECT_TRUE(count.exitDialog(key));
    EXPECT_FALSE(count.exitDialog(key));
    EXPECT_EQ(count.depth(), 0);
}

// Another hook answered the dialog without showing it: no exit comes, and the dialog's watcher forgets it once the
// dialog is gone. The scope around it keeps the count up until it ends.
TEST(ModalCount, DialogWithoutExitIsForgottenByItsKey) {
    ModalCount count;
    count.enterScope();
    const ModalCount::DialogKey answered = count.enterDialog();
    const ModalCount::DialogKey shown = count.enterDialog();
    EXPECT_FALSE(count.exitDialog(shown));
    EXPECT_TRUE(count.isDialogOpen(answered));
    EXPECT_FALSE(count.isDialogOpen(shown));
    EXPECT_FALSE(count.exitDialog(answered));
    EXPECT_EQ(count.depth(), 1);
    EXPECT_TRUE(count.exitScope());
}

}  // namespace
}  // namespace tmn
