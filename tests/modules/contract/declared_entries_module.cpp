#include "tests/modules/contract/declared_entries_module.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "modules/family/layout_module.h"

namespace tmn::test {
namespace {

struct DeclaredEntriesBlock {
    float drive;                // acts, the set answers false
    float mix;                  // the get answers false
    float threshold;            // dB; a loaded -infinity stays
    std::uint8_t hostData[16];  // kept as stored, never checked
};
static_assert(sizeof(DeclaredEntriesBlock) == 28);
static_assert(offsetof(DeclaredEntriesBlock, threshold) == kThresholdOffset);
static_assert(offsetof(DeclaredEntriesBlock, hostData) == kUncheckedSpanOffset);

constexpr std::array<std::int32_t, 2> kHostWords{7, -1};

constexpr std::array<LayoutField, 5> kDeclaredLayout{
    floatField(TMN_FIELD(DeclaredEntriesBlock, drive), kActingSetId, 2.0f).answering(false, true),
    floatField(TMN_FIELD(DeclaredEntriesBlock, mix), kWritingGetId, 5.0f).answering(true, false),
    floatField(TMN_FIELD(DeclaredEntriesBlock, threshold), kThresholdId, -40.0f).acceptingNegativeInfinity(),
    uncheckedSpan(TMN_FIELD(DeclaredEntriesBlock, hostData), {kHostWords.data(), 2}),
    unstoredParameter(kReadingId, FieldType::Float).answering(false, true),
};
static_assert(fitsBlock(kDeclaredLayout, sizeof(DeclaredEntriesBlock)));

// The same fields with none of the declarations.
constexpr std::array<LayoutField, 3> kUndeclaredLayout{
    floatField(TMN_FIELD(DeclaredEntriesBlock, drive), kActingSetId, 2.0f),
    floatField(TMN_FIELD(DeclaredEntriesBlock, mix), kWritingGetId, 5.0f),
    floatField(TMN_FIELD(DeclaredEntriesBlock, threshold), kThresholdId, -40.0f),
};

// Preparation applies the stored drive again.
constexpr std::array<int, 1> kResends{kActingSetId};

// Passes audio through unchanged; the drive is its one acting parameter.
class DeclaredEntriesModule : public LayoutModule {
public:
    DeclaredEntriesModule(tmn::ModuleHost* engine, PresetLayout reported)
        : LayoutModule(engine, "test_declared_entries", kDeclaredLayout, kResends, blockBytes(block), {}),
          reported(reported) {
        finishConstruction();
    }

    PresetLayout presetLayout() const override { return reported; }
    void OnProcess(float**, int, int) noexcept override {}

protected:
    void applyFloat(int id, float value) override {
        if (id == kActingSetId) {
            drive = value;
        }
    }
    float readFloat(int id) override { return id == kReadingId ? drive : 0.0f; }
    void prepareBlocks(float) override {}

private:
    DeclaredEntriesBlock block{};
    PresetLayout reported;  // the table the module reports to its callers
    float drive = 0.0f;     // the drive last applied
};

}  // namespace

ContractRow declaredEntriesRow() {
    return {"test_declared_entries", 6, 1, 0, [](tmn::ModuleHost* engine) -> qwxModuleCore* {
                return new DeclaredEntriesModule(engine, kDeclaredLayout);
            }};
}

ContractRow undeclaredEntriesRow() {
    return {"test_declared_entries", 6, 1, 0, [](tmn::ModuleHost* engine) -> qwxModuleCore* {
                return new DeclaredEntriesModule(engine, kUndeclaredLayout);
            }};
}

}  // namespace tmn::test
