/*
 * Implements the MIDI test fixture's recording poll timers and its lazily built LiveMidi. Each
 * timer reports its creation, destruction, starts and stops into the factory that made it. The
 * factory keeps the newest timer's tick function, so tick() can fire it by hand. The fixture
 * builds the scripted layer on first use and builds LiveMidi over it, or over a layer given to
 * midiOn. It tears LiveMidi down before any layer it refers to.
 */
#include "tests/live/core/live_midi_fixture.h"

#include <algorithm>

namespace tmn::test {

namespace {

class RecordingPollTimer : public MidiPollTimer {
public:
    explicit RecordingPollTimer(RecordingPollTimerFactory& factory) : factory(factory) {
        ++factory.created;
        ++factory.alive;
        factory.newest = this;
    }
    // Clears newest only while it still points here, so destroying an older timer leaves a newer
    // one tickable.
    ~RecordingPollTimer() override {
        --factory.alive;
        if (factory.newest == this) factory.newest = nullptr;
    }
    bool start(int milliseconds, bool oneShot) override {
        // The start is recorded before refuseStart is checked, so a refused start is still listed
        // while interval and kind keep their previous values.
        factory.starts.push_back({milliseconds, oneShot});
        if (factory.refuseStart) return false;
        interval_ = milliseconds;
        oneShot_ = oneShot;
        return true;
    }
    void stop() override { ++factory.stops; }
    int interval() const override { return interval_; }
    bool isOneShot() const override { return oneShot_; }

private:
    RecordingPollTimerFactory& factory;
    int interval_ = 0;
    bool oneShot_ = false;
};

}  // namespace

std::unique_ptr<MidiPollTimer> RecordingPollTimerFactory::create(std::function<void()> onTick) {
    newestTick = std::move(onTick);
    return std::make_unique<RecordingPollTimer>(*this);
}

void RecordingPollTimerFactory::tick() {
    // A copy: the tick may stop the input and start it again, which replaces newestTick.
    const std::function<void()> expiry = newest ? newestTick : nullptr;
    // Once the newest timer has been destroyed nothing runs, so a tick after the input was stopped
    // delivers no poll.
    if (expiry) expiry();
}

LiveMidiFixture::~LiveMidiFixture() {
    // LiveMidi goes first because it was built on a reference to one of the two layers.
    midi_.reset();
    otherLayer_.reset();
    layer_.reset();
}

ScriptedMidiSystem& LiveMidiFixture::layer() {
    if (!layer_) layer_ = std::make_unique<ScriptedMidiSystem>(script);
    return *layer_;
}

LiveMidi& LiveMidiFixture::midi() {
    if (!midi_) midi_ = std::make_unique<LiveMidi>(layer(), &engine, preferences, timers, dialog, splash);
    return *midi_;
}

LiveMidi& LiveMidiFixture::midiOn(std::unique_ptr<MidiSystem> system) {
    // The old LiveMidi is destroyed before otherLayer_ is replaced, since it may refer to the
    // layer being released.
    midi_.reset();
    otherLayer_ = std::move(system);
    midi_ = std::make_unique<LiveMidi>(*otherLayer_, &engine, preferences, timers, dialog, splash);
    return *midi_;
}

std::vector<std::string> LiveMidiFixture::layerCalls(const std::string& word) {
    std::vector<std::string> calls;
    // Goes through layer(), so it creates the scripted layer if none exists yet; rfind at 0 makes
    // this a prefix test.
    for (const std::string& line : layer().log())
        if (line.rfind(word, 0) == 0) calls.push_back(line);
    return calls;
}

std::vector<std::string> LiveMidiFixture::messageTexts() const {
    std::vector<std::string> texts;
    for (const auto& shown : messages.shown) texts.push_back(shown.text);
    return texts;
}

std::vector<std::string> LiveMidiFixture::logTexts(uint32_t level) const {
    std::vector<std::string> texts;
    for (const auto& row : log.rows())
        if (row.level == level) texts.push_back(row.text);
    return texts;
}

std::vector<LogCapture::Row> LiveMidiFixture::rowsSince(std::size_t mark) const {
    std::vector<LogCapture::Row> rows = log.rows();
    // A mark past the end is clamped to the size, giving an empty result instead of an invalid
    // erase.
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(mark, rows.size())));
    return rows;
}

// Pm_Message packs status into the low byte with data 1 and data 2 above it.
PmMessage midiMessageOf(int status, int data1, int data2) { return Pm_Message(status, data1, data2); }

}  // namespace tmn::test
