/*
 * Hosts effects made through the plug-in's entry in this process. TestHost's static callback
 * answers the version, 48 kHz and 256 frames, and counts each opcode it is asked. HostedEffect
 * holds the AEffect handle and sends each call through its dispatcher: start sends what a host
 * sends before it plays, and chunk and setChunk move a chain's bytes. chainOf makes a fresh
 * effect, appends registry modules and takes its chunk.
 */
#include "tests/plugin/shell/plugin_host.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/generic_native.h"

namespace tmn::test {

std::atomic<intptr_t> TestHost::versionAnswer{2400};
std::atomic<int> TestHost::calls[64];

intptr_t TestHost::callback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    // Opcodes outside 0 to 63 are still answered but not counted, as calls has 64 slots.
    if (opcode >= 0 && opcode < 64) calls[opcode].fetch_add(1);
    switch (opcode) {
    case audioMasterVersion:
        return versionAnswer.load();
    case audioMasterGetSampleRate:
        return 48000;
    case audioMasterGetBlockSize:
        return 256;
    default:
        return 0;
    }
}

HostedEffect::HostedEffect() : effect(createPluginEffect(TestHost::callback)) {}

HostedEffect::~HostedEffect() { close(); }

qwxVSTWrapper& HostedEffect::wrapper() const { return *static_cast<qwxVSTWrapper*>(AudioEffect::fromAeffect(effect)); }

qwxGenericNative& HostedEffect::engine() const { return *wrapper().getEngine(); }

intptr_t HostedEffect::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::vector<uint8_t> HostedEffect::chunk() {
    void* data = nullptr;
    const intptr_t size = dispatch(effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A size of zero or less, or a null pointer, answers an empty vector without reading the
    // buffer.
    return size > 0 && bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

void HostedEffect::setChunk(std::vector<uint8_t> bytes) {
    dispatch(effSetChunk, 0, static_cast<intptr_t>(bytes.size()), bytes.data());
}

bool HostedEffect::appendModules(const std::vector<std::string>& names) {
    const auto& registry = engine().getModuleRegistry();
    for (const std::string& name : names) {
        // A module's registry index is its row's position; a missing name returns false with the
        // earlier names already appended.
        const auto row = std::find_if(registry.begin(), registry.end(), [&](const auto& e) { return e.name == name; });
        if (row == registry.end()) return false;
        engine().insertModuleLast(static_cast<int>(row - registry.begin()));
    }
    return true;
}

std::vector<std::vector<float>> HostedEffect::process(const std::vector<float>& input, int frames) {
    std::vector<float> in[2] = {input, input};
    std::vector<std::vector<float>> out(2, std::vector<float>(frames, 0.0f));
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    effect->processReplacing(effect, inputs, outputs, frames);
    return out;
}

void HostedEffect::start() {
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effSetBlockSize, 0, 256);
    dispatch(effMainsChanged, 0, 1);
}

std::vector<uint8_t> chainOf(const std::vector<std::string>& modules) {
    HostedEffect maker;
    // A failed append fails the test, but the chunk is still taken, without the missing module.
    EXPECT_TRUE(maker.appendModules(modules));
    return maker.chunk();
}

void HostedEffect::close() {
    // Nulling the handle means a second close, or the destructor after a close, sends nothing.
    if (effect) dispatch(effClose);
    effect = nullptr;
}

}  // namespace tmn::test
