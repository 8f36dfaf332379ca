#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/modules/contract/contract_cases.h"
#include "tests/modules/contract/declared_entries_module.h"

// The contract cases that a module's declarations decide pass for a module that declares what it does, and fail for
// the same module without the declarations, each naming the entry it missed.
namespace tmn::test {
namespace {

// The failures a case reports for the row, joined, and their count.
struct CaseOutcome {
    int failures = 0;
    std::string messages;
};

CaseOutcome runCase(void (*check)(const ContractRow&), const ContractRow& row) {
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        check(row);
    }
    CaseOutcome outcome;
    for (int i = 0; i < results.size(); ++i) {
        if (results.GetTestPartResult(i).failed()) {
            ++outcome.failures;
            outcome.messages += results.GetTestPartResult(i).message();
            outcome.messages += '\n';
        }
    }
    return outcome;
}

TEST(DeclaredEntries, CasesPassWithTheDeclarationsAndFailWithoutThem) {
    const struct {
        const char* declaration;
        void (*check)(const ContractRow&);
        std::string named;  // what the failure without the declaration names
    } rows[] = {
        {"a set that acts and answers false", checkDeclaredAnswers, "set of id " + std::to_string(kActingSetId)},
        {"a get that writes and answers false", checkDeclaredAnswers, "get of id " + std::to_string(kWritingGetId)},
        {"a reading without bytes", checkUnknownIdsAreRefused, std::to_string(kReadingId)},
        {"a field keeping -infinity", checkNonFiniteFloatsTakeTheirDefaults,
         "offset " + std::to_string(kThresholdOffset) + " value -inf"},
        {"an unchecked span with given words", checkCodedDefaultsWriteOnlyTheirFields,
         "byte " + std::to_string(kUncheckedSpanOffset)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.declaration);
        const CaseOutcome declared = runCase(row.check, declaredEntriesRow());
        EXPECT_EQ(declared.failures, 0) << declared.messages;
        const CaseOutcome undeclared = runCase(row.check, undeclaredEntriesRow());
        EXPECT_GT(undeclared.failures, 0);
        EXPECT_NE(undeclared.messages.find(row.named), std::string::npos) << undeclared.messages;
    }
}

// A set that the table declares as answering false still stores and acts.
TEST(DeclaredEntries, TheActingSetStoresAndActsWhileAnsweringFalse) {
    Instance instance(declaredEntriesRow());
    EXPECT_FALSE(instance.module->setParameter(kActingSetId, 7.5f));
    float value = 0.0f;
    EXPECT_TRUE(instance.module->getParameter(kActingSetId, &value));
    EXPECT_EQ(value, 7.5f);
    EXPECT_TRUE(instance.module->getParameter(kReadingId, &value));
    EXPECT_EQ(value, 7.5f) << "the reading shows the applied drive";
}

}  // namespace
}  // namespace tmn::test
