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

    struct Block {
        Clock::time_point start;  // when the block was handed to the effect
        bool passedThrough;       // the output is the input, sample for sample (the empty chain)
        bool silent;              // the output is all zero (a load under way)
        double sumSquares;        // of the left output
    };

    ProgramChangeRun(AEffect& played, std::vector<int> programs, int changeBlock, int blockCount)
        : effect(played), changes(std::move(programs)), changeAt(changeBlock), count(blockCount) {
        blocks.reserve(static_cast<std::size_t>(count));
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

    // Milliseconds from the block that carried the change to the first block whose output is not the input; none when
    // every block after it passed the input through.
    std::optional<double> msUntilTheOutputChanged() {
        const std::vector<Block>& all = wait();
        for (std::size_t k = static_cast<std::size_t>(changeAt); k < all.size(); ++k)
            if (!all[k].passedThrough)
                return std::chrono::duration<double, std::milli>(all[k].start - all[changeAt].start).count();
        return std::nullopt;
    }
    // The RMS of the left output over the last blocks.
    double rmsOfLast(int lastBlocks) {
        const std::vector<Block>& all = wait();
        double sum = 0.0;
        const int first = std::max(0, static_cast<int>(all.size()) - lastBlocks);
        for (std::size_t k = static_cast<std::size_t>(first); k < all.size(); ++k) sum += all[k].sumSquares;
        return std::sqrt(sum / (static_cast<double>(all.size() - static_cast<std::size_t>(first)) * kFrames));
    }

    // The input's samples from frame on, into a block.
    static void fillSine(std::vector<float>& block, long frame) {
        for (std::size_t k = 0; k < block.size(); ++k)
            block[k] =
                kPeak * static_cast<float>(std::sin(
                            2.0 * M_PI * 220.0 * static_cast<double>((frame + static_cast<long>(k)) % 48000) / kRate));
    }

private:
    void play() {
        std::vector<float> in(kFrames);
        std::vector<float> left(kFrames);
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
            float* outputs[2] = {left.data(), right.data()};
            const Clock::time_point start = Clock::now();
            if (block == changeAt) effect.dispatcher(&effect, effProcessEvents, 0, 0, list, 0.0f);
            effect.processReplacing(&effect, inputs, outputs, kFrames);
            double sum = 0.0;
            for (float value : left) sum += static_cast<double>(value) * value;
            blocks.push_back({start, std::equal(left.begin(), left.end(), in.begin()),
                              std::all_of(left.begin(), left.end(), [](float v) { return v == 0.0f; }), sum});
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

// The RMS of an effect's steady output for the same sine, played unpaced: the chain's own render.
inline double steadyRms(AEffect& effect, int blocks = 400, int lastBlocks = 40) {
    std::vector<float> in(ProgramChangeRun::kFrames);
    std::vector<float> left(ProgramChangeRun::kFrames);
    std::vector<float> right(ProgramChangeRun::kFrames);
    double sum = 0.0;
    for (int block = 0; block < blocks; ++block) {
        ProgramChangeRun::fillSine(in, static_cast<long>(block) * ProgramChangeRun::kFrames);
        std::vector<float> copies[2] = {in, in};
        float* inputs[2] = {copies[0].data(), copies[1].data()};
        float* outputs[2] = {left.data(), right.data()};
        effect.processReplacing(&effect, inputs, outputs, ProgramChangeRun::kFrames);
        if (block >= blocks - lastBlocks)
            for (float value : left) sum += static_cast<double>(value) * value;
    }
    return std::sqrt(sum / (static_cast<double>(lastBlocks) * ProgramChangeRun::kFrames));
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
