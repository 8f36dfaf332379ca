/*
 * Checks findVst2Entry against fixture libraries. For a library's own main, it returns that
 * function, which answers nullptr to a null callback. It returns nullptr when main is found by
 * name only through a dependency, and nullptr for a library that was never opened.
 */
#include "platform/vst2_entry.h"

#include <gtest/gtest.h>

namespace tmn::test {
namespace {

TEST(Vst2Entry, FindsTheLibrarysOwnMain) {
    SharedLibrary library;
    ASSERT_TRUE(library.open(TMN_FIXTURE_ENTRY)) << library.errorText();
    VstPluginMainProc entry = findVst2Entry(library);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry(nullptr), nullptr);
}

TEST(Vst2Entry, RefusesAMainThatLiesInADependency) {
    SharedLibrary library;
    ASSERT_TRUE(library.open(TMN_FIXTURE_DEPENDENT)) << library.errorText();
    ASSERT_NE(library.symbol("main"), nullptr) << "the lookup by name reaches the dependency";
    EXPECT_EQ(findVst2Entry(library), nullptr);
}

TEST(Vst2Entry, ClosedLibraryHasNoEntry) {
    SharedLibrary library;
    EXPECT_EQ(findVst2Entry(library), nullptr);
}

}  // namespace
}  // namespace tmn::test
