#pragma once

namespace tmn {

// The presence network in a feedback loop: the low-pass form of a potentiometer network.
struct PresenceNetwork {
    float potOhms;
    float loadOhms;
    float capacitanceFarads;
    bool taper;  // positions pass the soft reverse-log taper
};

// Which phase-inverter halves the feedback gain's loop gain h counts.
enum class FeedbackGainForm {
    BothHalves,    // h = G3 L3 (G1 L1 + G2 L2)
    PositiveHalf,  // h = G3 L3 G1 L1
};

// The row blend of the output stage.
enum class OutputRowBlend {
    Supply,     // the supply value s at the start of the sample
    FirstNode,  // supply node 1
};

// What differs between the users of the power section; one constant per module.
struct PowerSectionConfig {
    bool hasPresence;             // the loop runs through a presence network
    PresenceNetwork presence;     // that network, when it has one
    FeedbackGainForm gainForm;    // the loop gain's form
    float gainFactor;             // k = 0.9 / h x this x the feedback coefficient
    OutputRowBlend rowBlend;      // the output stage's row blend
    float transformerInputScale;  // the transformer takes this x the output stage's sample
    int supplyNodes;              // supply nodes computed per sample, 1 to 3
};

}  // namespace tmn
