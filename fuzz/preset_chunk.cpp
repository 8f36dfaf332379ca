// Preset chunk bytes read by the product engine: whatever they hold, the engine ends with a chain it can write back.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/bridge/message.h"
#include "modules/product/tmn_native.h"

namespace {

// Answers every box at once, without output.
class SilentPresenter : public tmn::MessagePresenter {
public:
    int present(int, const std::string&, const std::string&) override { return tmn::msg::kOk; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) return 0;
    static SilentPresenter presenter;
    static tmn::ScopedMessagePresenter scope(presenter);
    static TMNNative* engine = [] {
        auto* made = new TMNNative;
        made->LoadModuleCoreCategories();
        made->LoadModuleCoreList();
        made->OnInitialize();
        return made;
    }();
    engine->setChunk(data, static_cast<int>(size), false);
    std::vector<uint8_t> written;
    engine->getChunk(written);
    if (written.size() < 76) __builtin_trap();
    return 0;
}
