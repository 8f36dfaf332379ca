#pragma once

#include "platform/bounded_queue.h"

namespace tmn {

// One raw MIDI channel message.
struct MidiMessage {
    int status = 0;  // status byte, channel bits included
    int data1 = 0;   // first data byte
    int data2 = 0;   // second data byte
};

// The MIDI messages that arrive off the GUI thread while the audio is skipped, kept in arrival order until they can
// be dispatched. A message that finds the queue full is dropped and counted. Any thread, real-time safe.
using MidiFifo = BoundedQueue<MidiMessage, 256>;

}  // namespace tmn
