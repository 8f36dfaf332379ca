#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/state/bank_file.h"
#include "platform/vst2_interface.h"

namespace tmn::test {

// What a host that plays and makes no other call hears around a MIDI program change: 256-frame blocks of a 220 Hz
// sine (peak 0.5) paced at 48 kHz on a thread of the test's, as a host's audio thread plays them. Before the block
// numbered changeBlock the program changes go, in one event list, through effProcessEvents on that thread.
class ProgramChangeRun {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kFrames = 256;
    static constexpr double kRate = 48000.0;
    static constexpr float kPeak = 0.5f;
    static constexpr double kBlockMs = 1000.0 * kFrames / kRate;
    // How long after the block that carried it a program change may take to play where the host makes no call: 50 ms
    // to serve it, two blocks of the host's pacing, and the silence a chain change keeps before its fade-in (10,000
    // values). The load's own time comes on top.
    static constexpr double kTargetPlaysBoundMs = 50.0 + 2.0 * kBlockMs + 1000.0 * 10000.0 / kRate;

    struct Block {
        Clock::time_point start;  // when the block was handed to the effect
        std::vector<float> left;  // the left output
    };

    ProgramChangeRun(AEffect& played, std::vector<int> programs, int changeBlock, int blockCount)
        : effect(played), changes(std::move(programs)), changeAt(changeBlock), count(blockCount) {
        blocks.resize(static_cast<std::size_t>(count), Block{{}, std::vector<float>(kFrames)});
        player = std::thread([this] { play(); });
    }
    ~ProgramChangeRun() { wait(); }
    ProgramChangeRun(const ProgramChangeRun&) = delete;
    ProgramChangeRun& operator=(const ProgramChangeRun&) = delete;

    // Waits for the last block.
    const std::vector<Block>& wait() {
        if (player.joinable()) player.join();
        return blocks;
    }
    // Blocks played so far. Any thread.
    int played() const { return playedBlocks.load(); }

    // Milliseconds from the block that carried the change to the first block that plays the target: it is nearer the
    // target program's own render (an effect that held it from the first block) than the control's (one that never
    // changed), each of those blocks compared with gains that match its level. None when no block did.
    std::optional<double> msUntilTheTargetPlays(const std::vector<std::vector<float>>& target,
                                                const std::vector<std::vector<float>>& control) {
        const std::vector<Block>& all = wait();
        const std::size_t last = std::min({all.size(), target.size(), control.size()});
        for (std::size_t k = static_cast<std::size_t>(changeAt); k < last; ++k)
            if (shapeDistance(all[k].left, target[k]) < shapeDistance(all[k].left, control[k]))
                return std::chrono::duration<double, std::milli>(all[k].start - all[changeAt].start).count();
        return std::nullopt;
    }
    // The RMS of the left output over the last blocks.
    double rmsOfLast(int lastBlocks) {
        const std::vector<Block>& all = wait();
        double sum = 0.0;
        const int first = std::max(0, static_cast<int>(all.size()) - lastBlocks);
        for (std::size_t k = static_cast<std::size_t>(first); k < all.size(); ++k)
            for (float value : all[k].left) sum += static_cast<double>(value) * value;
        return std::sqrt(sum / (static_cast<double>(all.size() - static_cast<std::size_t>(first)) * kFrames));
    }

    // The input's samples from frame on, into a block.
    static void fillSine(std::vector<float>& block, long frame) {
        for (std::size_t k = 0; k < block.size(); ++k)
            block[k] =
                kPeak * static_cast<float>(std::sin(
                            2.0 * M_PI * 220.0 * static_cast<double>((frame + static_cast<long>(k)) % 48000) / kRate));
    }

    // How far a block is from another in shape whatever their levels: 1 minus the cosine of their angle, 0 for the
    // same shape; 1 when either is silent.
    static double shapeDistance(const std::vector<float>& a, const std::vector<float>& b) {
        double product = 0.0;
        double normA = 0.0;
        double normB = 0.0;
        for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
            product += static_cast<double>(a[k]) * b[k];
            normA += static_cast<double>(a[k]) * a[k];
            normB += static_cast<double>(b[k]) * b[k];
        }
        return normA > 0.0 && normB > 0.0 ? 1.0 - product / std::sqrt(normA * normB) : 1.0;
    }

private:
    void play() {
        std::vector<float> in(kFrames);
        std::vector<float> right(kFrames);
        std::vector<VstMidiEvent> events;
        for (int program : changes)
            events.push_back({kVstMidiType,
                              32,
                              0,
                              0,
                              0,
                              0,
                              {static_cast<char>(0xC0), static_cast<char>(program), 0, 0},
                              0,
                              0,
                              0,
                              0});
        std::vector<std::uint8_t> listBytes(offsetof(VstEvents, events) + sizeof(VstEvent*) * (events.size() + 1));
        auto* list = reinterpret_cast<VstEvents*>(listBytes.data());
        list->numEvents = static_cast<int32_t>(events.size());
        for (std::size_t k = 0; k < events.size(); ++k) list->events[k] = reinterpret_cast<VstEvent*>(&events[k]);

        const auto period = std::chrono::nanoseconds(static_cast<long>(1e9 * kFrames / kRate));
        Clock::time_point due = Clock::now();
        for (int block = 0; block < count; ++block) {
            std::this_thread::sleep_until(due);
            due += period;
            fillSine(in, static_cast<long>(block) * kFrames);
            std::vector<float> copies[2] = {in, in};
            float* inputs[2] = {copies[0].data(), copies[1].data()};
            Block& heard = blocks[static_cast<std::size_t>(block)];
            float* outputs[2] = {heard.left.data(), right.data()};
            heard.start = Clock::now();
            if (block == changeAt) effect.dispatcher(&effect, effProcessEvents, 0, 0, list, 0.0f);
            effect.processReplacing(&effect, inputs, outputs, kFrames);
            playedBlocks.fetch_add(1);
        }
    }

    AEffect& effect;                 // the effect played
    const std::vector<int> changes;  // the programs the change's event list names, in order
    const int changeAt;              // the block that carries them
    const int count;                 // blocks to play
    std::vector<Block> blocks;       // what each block gave; the player's until it ends
    std::atomic<int> playedBlocks{0};
    std::thread player;  // the host's audio thread
};

// An effect's left output for the same sine, block by block, played unpaced: its chain's own render.
inline std::vector<std::vector<float>> renderBlocks(AEffect& effect, int blocks) {
    std::vector<float> in(ProgramChangeRun::kFrames);
    std::vector<float> right(ProgramChangeRun::kFrames);
    std::vector<std::vector<float>> left(static_cast<std::size_t>(blocks),
                                         std::vector<float>(ProgramChangeRun::kFrames));
    for (int block = 0; block < blocks; ++block) {
        ProgramChangeRun::fillSine(in, static_cast<long>(block) * ProgramChangeRun::kFrames);
        std::vector<float> copies[2] = {in, in};
        float* inputs[2] = {copies[0].data(), copies[1].data()};
        float* outputs[2] = {left[static_cast<std::size_t>(block)].data(), right.data()};
        effect.processReplacing(&effect, inputs, outputs, ProgramChangeRun::kFrames);
    }
    return left;
}

// The RMS over the last blocks of a render.
inline double rmsOfLastBlocks(const std::vector<std::vector<float>>& blocks, int lastBlocks) {
    const std::size_t first = blocks.size() - std::min(blocks.size(), static_cast<std::size_t>(lastBlocks));
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t block = first; block < blocks.size(); ++block)
        for (float value : blocks[block]) {
            sum += static_cast<double>(value) * value;
            ++count;
        }
    return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

// The RMS of an effect's steady output for the same sine, played unpaced: the chain's own render.
inline double steadyRms(AEffect& effect, int blocks = 400, int lastBlocks = 40) {
    return rmsOfLastBlocks(renderBlocks(effect, blocks), lastBlocks);
}

// Writes banks/0.bank of the installation folder holding each chunk as the program of its index.
inline void writeProgramBank(const std::filesystem::path& installation,
                             const std::vector<std::vector<uint8_t>>& chains) {
    ProgramBank bank;
    bank.setFormatVersion(kBankFormatVersion);
    for (std::size_t k = 0; k < chains.size(); ++k) {
        bank.slot(static_cast<int>(k)).id = static_cast<int32_t>(k);
        bank.slot(static_cast<int>(k)).data = chains[k];
    }
    const std::vector<uint8_t> bytes = writeBankFile(bank);
    std::filesystem::create_directories(installation / "banks");
    std::ofstream(installation / "banks/0.bank", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Whether this build runs under a sanitizer, whose run times say nothing of the product's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

}  // namespace tmn::test
