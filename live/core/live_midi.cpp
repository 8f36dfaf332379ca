/*
 * Runs the live host's MIDI input. Preparation initialises the MIDI system, lists the input
 * devices on the splash and log, and takes the input device from the preferences or the system
 * default, disabling MIDI when no input exists. Starting opens that input against the PortTime
 * clock, sets its filter and starts a poll timer whose rounds read every waiting event and hand it
 * to the engine. Stop closes the input; unprepare stops and terminates the system, and the
 * destructor unprepares. The dialog path prepares if needed, saves the chosen device and reopens
 * the input.
 */
#include "live/core/live_midi.h"

#include <cstdio>

#include "engine/bridge/message.h"
#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "live/core/port_time_clock.h"
#include "live/core/preferences.h"

namespace tmn {

namespace {

constexpr int kMidiDeviceListPauseMs = 15;
constexpr int kMidiDevicesFoundPauseMs = 100;
constexpr int kPortTimeResolutionMs = 1;
// Status bytes have the top bit set, so 0x80 is the lowest; any smaller value is a data byte.
constexpr int kFirstStatusByte = 0x80;

// Formats into a 1024-byte buffer; snprintf cuts longer text short instead of writing past the
// end.
std::string midiFormatted(const char* format, auto... values) {
    char text[1024];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

const char* yesOrNo(int flag) { return flag ? "YES" : "no"; }

}  // namespace

LiveMidi::LiveMidi(MidiSystem& system, qwxGenericNative* engine, qwxPref& preferences, MidiPollTimerFactory& timers,
                   MidiDevicesDialogRunner& dialog, SplashLineSink& splash)
    : system_(system), engine_(engine), preferences_(preferences), timers_(timers), dialog_(dialog), splash_(splash) {}

LiveMidi::~LiveMidi() { unprepareMidiSubSystem(); }

bool LiveMidi::prepareMidiSubSystem() {
    TRACE_SCOPE("mainFrame::prepareMidiSubSystem");
    if (midiPrepared_) return true;
    // The flag is set before the work, so a later call, such as from OnMidiDevices after start-up,
    // returns at once without initialising again.
    midiPrepared_ = true;
    if (splash_.isOpen()) splash_.addLine("Finding midi devices...");
    system_.initialize();

    pbLog(LogLevel::Status, "Finding MIDI devices");
    const int deviceCount = system_.countDevices();
    pbLog(LogLevel::TextDump, "Midi device counts: %d", deviceCount);
    int inputCount = 0;
    for (PmDeviceID id = 0; id < deviceCount; ++id) {
        const PmDeviceInfo* info = system_.deviceInfo(id);
        // Only input devices are counted and shown; entries without info are skipped.
        if (!info || !info->input) continue;
        ++inputCount;
        const char* name = info->name ? info->name : "";
        if (splash_.isOpen()) {
            splash_.replaceLastLine(name);
            splash_.pause(kMidiDeviceListPauseMs);
        }
        pbLog(LogLevel::TextDump, "DEVICE: %d,   %s, %s, input:%s, output:%s", id, name,
              info->interf ? info->interf : "", yesOrNo(info->input), yesOrNo(info->output));
    }
    if (splash_.isOpen()) {
        splash_.pause(kMidiDevicesFoundPauseMs);
        splash_.replaceLastLine(midiFormatted("%d midi input devices found", inputCount));
    }

    // A stored preference wins; without one the system's default input id is used.
    midiDeviceIn_ = preferences_.getInt("midi device in", system_.defaultInputDeviceId());
    // With no input device at all, pmNoDevice makes startMidi decline whatever the preference
    // held.
    if (inputCount == 0) {
        pbLog(LogLevel::Status, "No midi input devices, disabling midi...");
        midiDeviceIn_ = pmNoDevice;
    }
    return true;
}

std::string LiveMidi::deviceName(PmDeviceID device) {
    const PmDeviceInfo* info = system_.deviceInfo(device);
    return info && info->name ? info->name : "";
}

void LiveMidi::reportOpenFailure(PmError error) {
    const std::string name = deviceName(midiDeviceIn_);
    pbLog(LogLevel::Error, "Could not open MIDI device %s", name.c_str());
    qwxMessageText(msg::kOk | msg::kIconError, midiFormatted("Could not open MIDI device %s.\nError code %d",
                                                             name.c_str(), static_cast<int>(error)));
}

bool LiveMidi::startMidi() {
    TRACE_SCOPE("mainFrame::startMidi");
    // An input already open makes a second start a no-op that still answers true.
    if (midiStream_) return true;
    if (midiDeviceIn_ == pmNoDevice) {
        pbLog(LogLevel::Status, "No midi device selected. Will not use midi.");
        return false;
    }
    pbLog(LogLevel::Status, "MIDI device %d selected. Starting...", midiDeviceIn_);
    // A clock already running from an earlier open refuses a second start and keeps running.
    system_.timeStart(kPortTimeResolutionMs, nullptr, nullptr);
    const PmError error =
        system_.openInput(&midiStream_, midiDeviceIn_, nullptr, kInputBufferEvents, portTimeMilliseconds, nullptr);
    // The pointer is cleared on any failure, so stop and poll treat MIDI as closed afterwards.
    if (error != pmNoError || !midiStream_) {
        midiStream_ = nullptr;
        reportOpenFailure(error);
        return false;
    }
    system_.setFilter(midiStream_, kInputFilters);
    midiPollTimer_ = timers_.create([this] { OnTimerMidiPoll(); });
    // A timer that cannot start is only logged: the input stays open and startMidi still answers
    // true, but no rounds are polled.
    if (!midiPollTimer_ || !midiPollTimer_->start(kPollIntervalMs, true))
        pbLog(LogLevel::Error, "Could not start timer");
    return true;
}

void LiveMidi::handOver(const PmEvent& event) {
    // PortMidi packs status in the low byte: message 0x403C90 gives status 0x90, data1 0x3C, data2
    // 0x40.
    const int status = Pm_MessageStatus(event.message);
    const int data1 = Pm_MessageData1(event.message);
    const int data2 = Pm_MessageData2(event.message);
    pbLog(LogLevel::Verbose, "MIDI event: time %ld, %2lx %2lx %2lx", static_cast<long>(event.timestamp),
          static_cast<unsigned long>(status), static_cast<unsigned long>(data1), static_cast<unsigned long>(data2));
    // A data byte where the status belongs is a fragment of a longer message, never a message of its own.
    if (status < kFirstStatusByte) return;
    engine_->processMidiMessage(status, data1, data2);
}

bool LiveMidi::OnTimerMidiPoll() {
    TRACE_SCOPE("mainFrame::OnTimerMidiPoll");
    // Answers false when no input is open, so a stray timer tick does nothing.
    if (!midiStream_) return false;
    // The timer is stopped for the drain and started again afterwards, so no new round begins
    // while the engine handles events.
    if (midiPollTimer_) midiPollTimer_->stop();
    // The engine may run a modal loop in which the input is closed or reopened: each round reads the input open now.
    while (midiStream_ && system_.poll(midiStream_) == pmGotData) {
        PmEvent event{};
        // Reads one event at a time; any result other than one event ends this round.
        if (system_.read(midiStream_, &event, 1) != 1) break;
        handOver(event);
    }
    // If the engine closed the input meanwhile, stopMidi has reset the timer and nothing restarts
    // here.
    if (midiPollTimer_) midiPollTimer_->start(midiPollTimer_->interval(), false);
    return true;
}

bool LiveMidi::stopMidi() {
    TRACE_SCOPE("mainFrame::stopMidi");
    // Answers false when nothing is open, which lets unprepare call it without checking first.
    if (!midiPrepared_ || !midiStream_) return false;
    // The timer goes first, so no poll round can reach the stream being closed.
    midiPollTimer_.reset();
    system_.close(midiStream_);
    midiStream_ = nullptr;
    return true;
}

bool LiveMidi::unprepareMidiSubSystem() {
    TRACE_SCOPE("mainFrame::unprepareMidiSubSystem");
    if (!midiPrepared_) return true;
    stopMidi();
    midiPrepared_ = false;
    // The flag guards this, so the system is terminated once per preparation even when unprepare
    // and the destructor both run.
    system_.terminate();
    return true;
}

void LiveMidi::OnMidiDevices() {
    TRACE_SCOPE("mainFrame::OnMidiDevices");
    // Ensures the device list exists before the dialog; after start-up it returns at once.
    prepareMidiSubSystem();
    dialog_.run(midiDeviceIn_);
    // The value held after the dialog is stored, and the input is always closed and reopened, even
    // when the device is unchanged.
    preferences_.setInt("midi device in", midiDeviceIn_);
    stopMidi();
    startMidi();
}

// Always true: a failed reopen shows only through startMidi's own log and message.
bool LiveMidi::showDevicesDialog() {
    OnMidiDevices();
    return true;
}

}  // namespace tmn
