/*
 * Carries parameter edits across the link from both sides. In the editor process, keepEdit is
 * installed as the edit observer and queues each edit, tagged with its module's chain position, in
 * one process-wide mutex-guarded deque capped at 4096, which takeParameterEdits drains oldest
 * first. In the plug-in, applyParameterEdit replays an edit through the same setters after
 * refusing non-finite reals and clamping values to the id's range, and the program functions carry
 * bank and program as plain numbers.
 */
#include "plugin/editor_parameter_edits.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include "engine/generic_native.h"
#include "engine/module/module_core.h"
#include "engine/module/parameter_edit_observer.h"
#include "modules/family/preset_layout.h"

namespace tmn {
namespace {

using editor_link::ParameterEdit;

// At most this many edits wait for the editor process's next look; older ones are dropped (its chunk comparison
// then sends the whole state).
constexpr std::size_t kMaxKeptEdits = 4096;

struct KeptEdits {
    std::mutex lock;                  // guards edits
    std::deque<ParameterEdit> edits;  // oldest first
};

KeptEdits& kept() {
    // Allocated once and never freed, so no destructor runs at process exit while a setter or
    // taker on another thread may still reach it.
    static KeptEdits& edits = *new KeptEdits;
    return edits;
}

void keepEdit(const ParameterEditNote& note) {
    int position = -1;
    if (note.module) {
        const qwxGenericNative* engine = note.module->getEngine();
        // A module without an engine gets -2, and any negative position drops the edit, so -1
        // stays reserved for engine-level edits made with a null module.
        position = engine ? engine->positionOfModule(note.module, note.module->getSerial()) : -2;
        if (position < 0) return;
    }
    const ParameterEdit edit{position, note.id, static_cast<std::int32_t>(note.type), note.realValue, note.intValue};
    KeptEdits& all = kept();
    std::lock_guard guard(all.lock);
    if (all.edits.size() == kMaxKeptEdits) all.edits.pop_front();
    all.edits.push_back(edit);
}

}  // namespace

void watchParameterEdits() { setParameterEditObserver(keepEdit); }

std::int32_t takeParameterEdits(ParameterEdit* out, std::int32_t capacity) {
    KeptEdits& all = kept();
    std::lock_guard guard(all.lock);
    // A negative capacity counts as zero; with 10 kept and capacity 4, the first four are copied
    // and erased, leaving six.
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(all.edits.size(), std::max(capacity, 0)));
    std::copy_n(all.edits.begin(), count, out);
    all.edits.erase(all.edits.begin(), all.edits.begin() + count);
    return count;
}

namespace {

// The range a value of the id is limited to when it comes from the editor process: the id's continuous row, else the
// range a stored block's read gives the module's field (module null: the engine's own levels, by their rows). False
// for an id without either.
bool linkRange(const qwxGenericNative& engine, const qwxModuleCore* module, int id, WordRange& range) {
    const auto* owner = dynamic_cast<const PresetLayoutOwner*>(module);
    return parameterValueRange(
        owner ? owner->presetLayout() : PresetLayout{}, id,
        [&engine](int row) -> const mappableParameter& { return engine.getParameterRow(row); }, range);
}

float limitedValue(const qwxGenericNative& engine, const qwxModuleCore* module, int id, float value) {
    WordRange range{};
    if (!linkRange(engine, module, id, range)) return value;
    // Both bounds are first rounded to float, so the clamped value is one a float holds exactly
    // and the cast back changes nothing.
    return static_cast<float>(std::clamp(static_cast<double>(value),
                                         static_cast<double>(static_cast<float>(range.minimum)),
                                         static_cast<double>(static_cast<float>(range.maximum))));
}

std::int32_t limitedInteger(const qwxGenericNative& engine, const qwxModuleCore* module, int id, std::int32_t value) {
    WordRange range{};
    if (!linkRange(engine, module, id, range)) return value;
    // Integer bounds are rounded inward: a range of 0.5 to 3.7 admits 1 to 3, so 7 becomes 3 and
    // -2 becomes 1.
    return static_cast<std::int32_t>(
        std::clamp(static_cast<double>(value), std::ceil(range.minimum), std::floor(range.maximum)));
}

}  // namespace

bool applyParameterEdit(qwxGenericNative& engine, const ParameterEdit& edit) {
    if (edit.type == ParameterEdit::real && !std::isfinite(edit.realValue)) return false;
    // Position -1 addresses the engine, which takes only real values; an integer or switch edit
    // there is refused.
    if (edit.position == -1)
        return edit.type == ParameterEdit::real &&
               engine.setParameter(edit.id, limitedValue(engine, nullptr, edit.id, edit.realValue));
    if (edit.position < 0 || edit.position >= engine.getModuleCount()) return false;
    qwxModuleCore* module = engine.getModuleAt(edit.position);
    if (!module) return false;
    switch (edit.type) {
    case ParameterEdit::real:
        return module->setParameter(edit.id, limitedValue(engine, module, edit.id, edit.realValue));
    case ParameterEdit::integer:
        return module->setIntParameter(edit.id, limitedInteger(engine, module, edit.id, edit.intValue));
    case ParameterEdit::switched:
        return module->setSwitchParameter(edit.id, edit.intValue != 0);
    default:
        return false;
    }
}

editor_link::ProgramChoice programChoiceOf(const qwxGenericNative& engine) {
    return {engine.getBankId(), engine.getCurrentProgram()};
}

bool takeProgramChoice(qwxGenericNative& engine, const editor_link::ProgramChoice& choice) {
    // The program is checked before any bank is loaded, so a refused choice changes nothing; -1
    // passes as no program.
    if (choice.program < -1 || choice.program >= kProgramSlotCount) return false;
    if (choice.bank >= 0 && choice.bank != engine.getBankId()) engine.loadBank(choice.bank);
    engine.takeProgramNumber(choice.program);
    return true;
}

}  // namespace tmn
