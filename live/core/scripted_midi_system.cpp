/*
 * Stands in for PortMidi from a script. Construction copies the script's events into one pending
 * queue and builds a device info for each device. openInput makes a Stream, records it in open_
 * and marks its device opened; poll and read first drop the arrived events that the stream's
 * filters refuse, then report or hand out the rest; close frees the stream. An event's arrival is
 * measured from the open of the stream that asks for it, so events left unread after a close
 * become due again relative to the next open. The clock is the steady clock since construction
 * until setNow fixes it.
 */
#include "live/core/scripted_midi_system.h"

#include <algorithm>

namespace tmn {

namespace {

constexpr int32_t kPortMidiDefaultFilters = PM_FILT_ACTIVE;
constexpr int kSysexStart = 0xF0;
constexpr int kSysexEnd = 0xF7;

bool holdsSysexEnd(PmMessage message) {
    // Checks each of the four bytes of the message, lowest first; for example 0x00F70201 has 0xF7
    // in its third byte and ends the message.
    for (int shift = 0; shift < 32; shift += 8)
        if (((message >> shift) & 0xFF) == kSysexEnd) return true;
    return false;
}

}  // namespace

// One open input.
struct ScriptedMidiSystem::Stream {
    PmDeviceID device = pmNoDevice;    // the device it was opened on
    int32_t filters = 0;               // PortMidi filter bits
    PtTimestamp openedAt = 0;          // the clock at the open
    PmTimeProcPtr timeProc = nullptr;  // stamps events as they are read; the clock when null
    void* timeInfo = nullptr;          // handed to timeProc
    bool inSysex = false;              // the last event passed on opened a system-exclusive message
    // A chunk continues a system-exclusive message already begun, or starts one with status 0xF0.
    bool isSysexChunk(PmMessage message) const { return inSysex || (message & 0xFF) == kSysexStart; }
    void passed(PmMessage message) {
        // Only system-exclusive chunks change the flag; it stays set until a chunk carries 0xF7.
        if (isSysexChunk(message)) inSysex = !holdsSysexEnd(message);
    }
    bool refuses(PmMessage message) const {
        if (isSysexChunk(message)) return (filters & PM_FILT_SYSEX) != 0;
        const int status = static_cast<int>(message & 0xFF);
        // System messages map status 0xF0 + n to filter bit n, so 0xFE checks bit 14; channel
        // messages are below 0xF0 and are never refused.
        return status > kSysexStart && (filters & (1 << (status - kSysexStart))) != 0;
    }
};

ScriptedMidiSystem::ScriptedMidiSystem(MidiScript script)
    : script_(std::move(script)),
      pending_(script_.events.begin(), script_.events.end()),
      started_(std::chrono::steady_clock::now()) {
    infos_.reserve(script_.devices.size());
    for (const ScriptedMidiDevice& device : script_.devices)
        infos_.push_back(
            {200, device.interf.c_str(), device.name.c_str(), device.input ? 1 : 0, device.output ? 1 : 0, 0});
}

void ScriptedMidiSystem::addEvent(ScriptedMidiEvent event) { pending_.push_back(event); }

void ScriptedMidiSystem::setNow(PtTimestamp milliseconds) {
    clockHeld_ = true;
    heldNow_ = milliseconds;
}

const std::vector<std::string>& ScriptedMidiSystem::log() const { return log_; }

void ScriptedMidiSystem::clearLog() { log_.clear(); }

PmError ScriptedMidiSystem::initialize() {
    log_.emplace_back("initialize");
    return pmNoError;
}

PmError ScriptedMidiSystem::terminate() {
    log_.emplace_back("terminate");
    return pmNoError;
}

int ScriptedMidiSystem::countDevices() { return static_cast<int>(infos_.size()); }

const PmDeviceInfo* ScriptedMidiSystem::deviceInfo(PmDeviceID device) {
    if (device < 0 || device >= countDevices()) return nullptr;
    return &infos_[static_cast<std::size_t>(device)];
}

PmDeviceID ScriptedMidiSystem::defaultInputDeviceId() { return script_.defaultInput; }

PmError ScriptedMidiSystem::openInput(PortMidiStream** stream, PmDeviceID device, void*, int32_t,
                                      PmTimeProcPtr timeProc, void* timeInfo) {
    log_.push_back("open " + std::to_string(device));
    // Logged before any check, so failed opens also appear in the log.
    if (!stream) return pmBadPtr;
    *stream = nullptr;
    // The injected error wins over every device check.
    if (script_.openError != pmNoError) return script_.openError;
    PmDeviceInfo* info = device >= 0 && device < countDevices() ? &infos_[static_cast<std::size_t>(device)] : nullptr;
    if (!info || !info->input || info->opened) return pmInvalidDeviceId;
    info->opened = 1;
    // Opens with the active-sensing filter, and the stream keeps the clock reading at open as the
    // origin for its event times.
    auto* opened = new Stream{device, kPortMidiDefaultFilters, time(), timeProc, timeInfo, false};
    open_.push_back(opened);
    openedTimeProc_ = timeProc;
    *stream = opened;
    return pmNoError;
}

ScriptedMidiSystem::Stream* ScriptedMidiSystem::openStream(PortMidiStream* stream) const {
    const auto found = std::find(open_.begin(), open_.end(), stream);
    return found == open_.end() ? nullptr : *found;
}

PmError ScriptedMidiSystem::setFilter(PortMidiStream* stream, int32_t filters) {
    log_.push_back("filter " + std::to_string(filters));
    Stream* open = openStream(stream);
    if (!open) return pmBadPtr;
    open->filters = filters;
    return pmNoError;
}

bool ScriptedMidiSystem::frontArrived(const Stream& stream) const {
    if (pending_.empty()) return false;
    // Widened to 64 bits before adding so a late open time plus a large offset cannot overflow.
    // For example, opened at 1000 with an offset of 250, the event is due once the clock reads
    // 1250.
    const int64_t arrival = static_cast<int64_t>(stream.openedAt) + pending_.front().afterOpenMs;
    return arrival <= now();
}

void ScriptedMidiSystem::dropFiltered(Stream& stream) {
    // Refused events still go through passed, so the chunks after a dropped system-exclusive start
    // are recognised and dropped too.
    while (frontArrived(stream) && stream.refuses(pending_.front().message)) {
        stream.passed(pending_.front().message);
        pending_.pop_front();
    }
}

PmError ScriptedMidiSystem::poll(PortMidiStream* stream) {
    log_.emplace_back("poll");
    Stream* open = openStream(stream);
    if (!open) return pmBadPtr;
    dropFiltered(*open);
    return frontArrived(*open) ? pmGotData : pmNoData;
}

int ScriptedMidiSystem::read(PortMidiStream* stream, PmEvent* buffer, int32_t length) {
    log_.emplace_back("read");
    Stream* open = openStream(stream);
    if (!open || !buffer) return pmBadPtr;
    int count = 0;
    // A length of zero or below reads nothing and answers 0.
    while (count < length) {
        dropFiltered(*open);
        if (!frontArrived(*open)) break;
        const PmMessage message = pending_.front().message;
        open->passed(message);
        pending_.pop_front();
        buffer[count].message = message;
        // The stamp is taken when the event is read, not when it arrived.
        buffer[count].timestamp = open->timeProc ? open->timeProc(open->timeInfo) : time();
        ++count;
    }
    return count;
}

PmError ScriptedMidiSystem::close(PortMidiStream* stream) {
    log_.emplace_back("close");
    Stream* open = openStream(stream);
    if (!open) return pmBadPtr;
    // Clearing the opened flag lets the same device be opened again.
    infos_[static_cast<std::size_t>(open->device)].opened = 0;
    open_.erase(std::find(open_.begin(), open_.end(), open));
    delete open;
    return pmNoError;
}

PtError ScriptedMidiSystem::timeStart(int, PtCallback*, void*) {
    log_.emplace_back("time start");
    // Only the first call succeeds; the resolution, callback and user data are ignored.
    if (timeStarted_) return ptAlreadyStarted;
    timeStarted_ = true;
    return ptNoError;
}

PtTimestamp ScriptedMidiSystem::time() { return now(); }

PtTimestamp ScriptedMidiSystem::now() const {
    if (clockHeld_) return heldNow_;
    const auto elapsed = std::chrono::steady_clock::now() - started_;
    return static_cast<PtTimestamp>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace tmn
