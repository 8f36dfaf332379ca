/*
 * Turns a panel table's tweak rows into registrar calls. Each row's record is found in the layout
 * module by its offset, and its live objects are found through the module's LiveObjectSource.
 */
#include "gui/panels/tables/tweak_rows.h"

#include "gui/models/tweak_registrar.h"
#include "modules/family/layout_module.h"

namespace tmn::panels {
namespace {

// Picture rows need no module and are handled first. Every other kind returns at once when there
// is no owner, so a module that is not a layout module yields only images.
void addRow(const TweakRow& row, LayoutModule* owner, TweakRegistrar& registrar) {
    if (row.kind == TweakKind::Picture) {
        registrar.addImage(row.label, row.pictureFile);
        return;
    }
    if (!owner) return;
    LiveObjectSource& source = *owner;
    // Live objects are fetched only when the row asks for them (live > 0). A count is handed to
    // the registrar only alongside a non-null pointer; otherwise the count is 0.
    const LiveObjects live = row.live > 0 ? source.liveObjects(row.recordOffset) : LiveObjects{};
    switch (row.kind) {
    case TweakKind::Tube:
        if (auto* record = owner->record<TubeParameters>(row.recordOffset))
            registrar.addTube(record, row.label, live.tubes, live.tubes ? live.tubeCount : 0);
        break;
    case TweakKind::Tonestack:
        if (auto* record = owner->record<TonestackSettings>(row.recordOffset))
            registrar.addTonestack(row.label, record);
        break;
    case TweakKind::Filter:
        if (auto* record = owner->record<GenfilterSettings>(row.recordOffset))
            registrar.addGenfilter(row.label, record, live.filters, live.filters ? live.filterCount : 0, row.options);
        break;
    case TweakKind::Level:
        if (auto* record = owner->record<float>(row.recordOffset)) {
            // Level rows query the live objects themselves, whatever row.live says, to get the
            // gain and inverse that addLevel takes.
            const LiveObjects level = source.liveObjects(row.recordOffset);
            registrar.addLevel(row.label, record, level.levelGain, level.levelInverse);
        }
        break;
    case TweakKind::PowerSupply:
        if (auto* record = owner->record<PowerSupplySettings>(row.recordOffset)) registrar.addPowerSupply(record);
        break;
    case TweakKind::OutputTransformer:
        if (auto* record = owner->record<TransformerSettings>(row.recordOffset))
            registrar.addOutputTransformer(&record->size);
        break;
    case TweakKind::FeedbackLoop:
        if (auto* record = owner->record<float>(row.recordOffset)) registrar.addFeedbackLoop(record);
        break;
    // Already handled before the switch returns; it is listed so the switch names this kind too.
    case TweakKind::Picture:
        break;
    }
}

}  // namespace

void registerTweakRows(const PanelSpec& spec, qwxModuleCore* module, TweakRegistrar& registrar, int* columnCounter) {
    // A module of any other class gives a null owner, which addRow accepts.
    auto* owner = dynamic_cast<LayoutModule*>(module);
    for (const TweakRow& row : spec.tweaks) {
        if (row.column == kTopRow) continue;
        *columnCounter = row.column;
        addRow(row, owner, registrar);
    }
    *columnCounter = spec.endColumn;
    // Second pass: the top-row entries are registered after the final advance, in table order.
    for (const TweakRow& row : spec.tweaks)
        if (row.column == kTopRow) addRow(row, owner, registrar);
}

}  // namespace tmn::panels
