/*
 * Holds one fixed table of the chooser's texts (a registry name, a shown name and a description
 * per row) and looks a row up by its registry name. The lookup walks the table in order and throws
 * std::runtime_error when no row matches, so every registry name that is asked for must have a row
 * here. The rows hold pointers to string literals, so the reference returned stays valid for the
 * whole run.
 */
#include "tools/skingen/module_texts.h"

#include <stdexcept>

namespace tmn::skingen {
namespace {

// Names are compared exactly, case included, so each must match its registry name character for
// character; if a name appeared twice, only its first row could ever be found. Row order matters
// only for that.
const ModuleText kTexts[] = {
    {"vsthost", "Plug-in Host",
     "Runs another maker's VST 2 effect between an input and an output level. Choose it from the plug-in list, "
     "pick its programs and open its own editor; presets keep it and its state."},
    {"fx_volume", "Volume", "A clean volume stage for the chain. Sets the level in dB."},
    {"fx_01", "Stereo Chorus", "A rack chorus that widens the signal with modulated delays."},
    {"eq8", "Eight-Band EQ", "A parametric equaliser with eight bands. Each band sets frequency, gain and Q."},
    {"fx_02", "Studio Reverb", "A rack reverb for rooms and halls. Mixes its tail with the dry signal."},
    {"reverb_2", "Plate Reverb", "A dense plate reverb with adjustable decay and mix."},
    {"compressor2", "RMS Compressor",
     "A compressor that follows the signal's RMS level. Threshold, ratio, attack and release shape it."},
    {"compressor_tube", "Valve Compressor",
     "A compressor with a valve gain stage. It adds warmth while it evens out the level."},
    {"stereo_delay", "Stereo Delay", "Two delay lines, one per side, with feedback and mix."},
    {"pre_01", "Preamp One", "A clean valve preamp with a three-band tone stack."},
    {"pre_02", "Preamp Two", "A bright valve preamp that breaks up when pushed."},
    {"pre_03", "Preamp Three", "A crunchy two-stage valve preamp for rhythm tones."},
    {"pre_04", "Preamp Four", "A high-gain valve preamp with cascaded stages."},
    {"pre_05", "Preamp Five", "A warm preamp with a mid-focused tone stack."},
    {"pre_06", "Preamp Six", "A modern high-gain preamp with a tight low end."},
    {"pre_07", "Preamp Seven", "A vintage preamp with a simple tone control."},
    {"pre_08", "Preamp Eight", "A lead preamp with extra gain and a presence lift."},
    {"power_01", "Power Amp One", "A push-pull valve power stage with a sagging supply."},
    {"power_02", "Power Amp Two", "A single-ended power stage that compresses gently."},
    {"power_03", "Power Amp Three", "A pentode power stage with negative feedback."},
    {"power_04", "Power Amp Four", "A big push-pull power stage with lots of headroom."},
    {"power_05", "Power Amp Five", "A small power stage that breaks up early."},
    {"power_06", "Power Amp Six", "A tight power stage with a stiff supply."},
    {"convolver", "Cabinet Impulse",
     "A cabinet from an impulse response: pick a factory cabinet or load your own WAVE file. Bass, treble, stress."},
    {"speaker_01", "Speaker Cabinet",
     "A miked cabinet: one, two or four speakers in a box of your size, twenty microphones. Bass, treble, stress."},
    {"ped_screamer", "Green Drive", "An op-amp overdrive with soft-clipping diodes. Smooth mids for leads."},
    {"compressor_simple", "Squeeze", "A simple compressor pedal. Evens out the level of picked notes."},
    {"chorus", "Chorus Pedal", "A chorus pedal with rate and depth. Adds shimmer and width."},
    {"ped_guvnor", "Governor Drive", "An overdrive pedal with its own tone stack. From mild crunch to heavy drive."},
    {"treblebooster", "Treble Booster", "A single-transistor treble booster. Pushes an amp into singing overdrive."},
    {"ped_bwt03", "Valve Drive", "An overdrive pedal with a real valve stage. Responds to picking strength."},
    {"ped_bwt01", "Sag Distortion", "A distortion pedal whose supply sags under load. Gives a spongy feel."},
    {"wah", "Wah", "A wah pedal with a sweepable resonant filter."},
    {"fx_tremolo", "Tremolo", "Varies the level periodically. A valve mode shifts the bias like an amp's tremolo."},
    {"vibrato", "Vibrato", "Modulates the pitch with a short moving delay."},
    {"flanger", "Flanger", "A flanger with feedback for jet-like sweeps."},
    {"fx_03", "Phaser", "A phaser with sweeping all-pass stages."},
    {"delay", "Echo", "A delay pedal with feedback and mix."},
    {"delay2", "Multi-Tap Echo", "A delay with several taps for rhythmic echoes."},
    {"limiter", "Limiter", "Holds peaks below a ceiling. Keeps the output safe."},
    {"fx_auto_swell", "Auto Swell", "Fades each note in for a bowed sound."},
    {"fx_noisegate", "Noise Gate",
     "Closes four bands below their thresholds. Learn takes them from your rig's hiss; meters show each band."},
    {"fx_octapus", "Octave Divider", "Adds tones one and two octaves below the note."},
    {"utl_tuner", "Tuner", "A chromatic tuner for one string at a time."},
    {"utl_multi_tuner", "Multi Tuner", "Tunes all six strings at once."},
    {"utl_levels", "Level Meter", "Shows the signal level at its place in the chain."},
    {"utl_stereo_levels", "Stereo Meter", "Shows left and right levels at its place in the chain."},
    {"utl_fanalyzer", "Analyser", "Shows the spectrum of the signal."},
    {"utl_tube", "Valve Test", "Runs the signal through one test valve stage. Shows its curves."},
    {"utl_tonestack", "Tone Stack Test", "Runs the signal through a test tone stack."},
    {"utl_splitter_a", "Branch A", "Marks the start of the chain's first branch."},
    {"utl_splitter_b", "Branch B", "Marks the start of the chain's second branch."},
    {"utl_splitter_merge", "Splitter", "Splits the chain into two branches and merges them. Pan each branch."},
    {"amp_06", "Amp Six",
     "Two channels mixed: Channel I with a fixed low shelf, Channel II with a tremolo (depth and speed), each with "
     "its gain. Then a triode, the tone stack, a phase inverter with feedback through the presence control and a "
     "push-pull output stage with supply sag."},
    {"amp_07", "Amp Seven", "A complete amp with a bright clean channel."},
    {"amp_09", "Amp Nine", "A complete high-gain amp for heavy rhythm."},
    {"amp_03", "Amp Three",
     "An input triode, the gain control with a bright capacitor, two more triodes, the tone stack, a phase inverter "
     "and a push-pull output stage with feedback through the presence control. Clean changes the voicing."},
    {"amp_04", "Amp Four",
     "Three triode stages around the gain control, the tone stack and a single-ended pentode output stage with supply "
     "sag; no phase inverter, no presence. Clean changes the voicing."},
    {"amp_01", "Amp One",
     "Three preamp paths, each with its gain and blend: clean, diode clipping and two triode stages. Then the tone "
     "stack, the drive into a pentode stage with supply sag, a character filter and the output transformer."},
    {"amp_05", "Amp Five",
     "Seven valve stages: an input triode, the gain control, three more triodes, the tone stack, a phase inverter and "
     "a push-pull pentode output stage, whose output shelf boosts less as the drive rises."},
    {"amp_08", "Amp Eight", "A complete modern amp with a tight response."},
    {"amp_10", "Amp Ten", "A complete boutique amp with a wide gain range."},
};

}  // namespace

// Linear search over the whole table on every call; an empty name matches no row and so throws.
const ModuleText& moduleText(const std::string& name) {
    // Comparing a std::string with a const char* compares the characters, not the pointers.
    for (const ModuleText& text : kTexts)
        if (name == text.name) return text;
    // The message carries the name that was asked for, so a missing row can be traced to its
    // module.
    throw std::runtime_error("no chooser texts for module " + name);
}

}  // namespace tmn::skingen
