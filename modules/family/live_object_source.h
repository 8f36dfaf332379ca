#pragma once

#include <atomic>

class qwxTube;
class qwxGenfilter;

namespace tmn {

// The live building blocks that a record of the preset-data block configures, as the panel frame and the tweak
// dialog take them. Every pointer is null and every count 0 when the record has none.
struct LiveObjects {
    qwxTube* tubes = nullptr;                    // the first valve stage a TubeParameters record configures
    int tubeCount = 0;                           // consecutive stages configured by the same record
    qwxGenfilter* filters = nullptr;             // the first filter a GenfilterSettings record configures
    int filterCount = 0;                         // 1, or 2 where there is one filter per channel
    std::atomic<float>* levelGain = nullptr;     // a level record's live gain
    std::atomic<float>* levelInverse = nullptr;  // its inverse gain, where the module keeps one
    bool empty() const noexcept { return !tubes && !filters && !levelGain; }
};

// The one road from a record offset to its live building blocks. Called on the GUI thread; the live level gains are
// relaxed atomics that the level editor stores through while the audio thread reads them once per block.
class LiveObjectSource {
public:
    virtual ~LiveObjectSource() = default;
    // The live objects of the record at the offset inside the block; an empty answer for an offset it does not know.
    virtual LiveObjects liveObjects(int recordOffset) noexcept = 0;
};

}  // namespace tmn
