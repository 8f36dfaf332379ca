#include "tools/skingen/module_texts.h"

#include <stdexcept>

namespace tmn::skingen {
namespace {

const ModuleText kTexts[] = {
    {"vsthost", "Plug-in Host",
     "Hosts another maker's VST 2 effect inside the chain. Its editor opens from the panel."},
    {"fx_volume", "Volume", "A clean volume stage for the chain. Sets the level in dB."},
    {"fx_01", "Stereo Chorus", "A rack chorus that widens the signal with modulated delays."},
    {"eq8", "Eight-Band EQ", "A parametric equaliser with eight bands. Each band sets frequency, gain and Q."},
    {"fx_02", "Studio Reverb", "A rack reverb for rooms and halls. Mixes its tail with the dry signal."},
    {"reverb_2", "Plate Reverb", "A dense plate reverb with adjustable decay and mix."},
    {"compressor2", "RMS Compressor",
     "A compressor that follows the signal's RMS level. Threshold, ratio, attack and release shape it."},
    {"compressor_tube", "Valve Compressor",
     "A compressor with a valve gain stage. It adds warmth while it evens out the level."},
    {"stereo_delay", "Stereo Delay",
     "Delays the left and the right channel by separate short times, up to 100 ms, each with its own level, to widen or place the stereo image. Ambience softens and darkens each channel the more, the longer its delay. No feedback."},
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
    {"convolver", "Cabinet Impulse", "Plays the signal through a cabinet impulse response. Load any impulse file."},
    {"speaker_01", "Speaker Cabinet",
     "Models speakers, cabinet and microphone. Choose speaker count, cabinet size and mic."},
    {"ped_screamer", "Green Drive", "An op-amp overdrive with soft-clipping diodes. Smooth mids for leads."},
    {"compressor_simple", "Squeeze", "A simple compressor pedal. Evens out the level of picked notes."},
    {"chorus", "Chorus Pedal",
     "One modulated delay per channel: a sine sweeps the delay, with feedback, three colouring filters blended by the colour knob, a stereo width and a dry/wet mix."},
    {"ped_guvnor", "Governor Drive", "An overdrive pedal with its own tone stack. From mild crunch to heavy drive."},
    {"treblebooster", "Treble Booster", "A single-transistor treble booster. Pushes an amp into singing overdrive."},
    {"ped_bwt03", "Valve Drive", "An overdrive pedal with a real valve stage. Responds to picking strength."},
    {"ped_bwt01", "Sag Distortion", "A distortion pedal whose supply sags under load. Gives a spongy feel."},
    {"wah", "Wah",
     "A resonant filter swept between two frequencies and Qs by an oscillator, a pedal a MIDI controller moves, an envelope sweep or an envelope follower, each with its own amount. Low, band or high pass; overtones add a band at twice the frequency."},
    {"fx_tremolo", "Tremolo",
     "Varies the level periodically. Digital mode scales the signal by the sweep, which rises and falls at speeds of their own; tube mode moves the bias of a 12AX7 stage as a valve tremolo does."},
    {"vibrato", "Vibrato",
     "Modulates the pitch by reading a short delay at a position a sine moves; only the modulated signal is heard. Tube mode shapes the sweep and saturates it in a 12AX7 stage."},
    {"flanger", "Flanger",
     "Two modulated delays with feedback in series per channel, the second faster, shallower and fed back inverted, each with a tone stack and its own mix; then a 5.5 kHz low pass and the output level."},
    {"fx_03", "Phaser",
     "An all-pass cascade with feedback whose corner sweeps between two frequencies in a sine or a ramp, with a colouring filter, a dry/wet depth and the right channel's sweep offset for stereo."},
    {"delay", "Multi-Tap Echo",
     "Four equal delay lines in a cascade give taps at one to four delay times; the direct signal and each tap have a level and a low and high pass, and each echo is gently modulated. The last tap feeds back. Tap tempo sets the time from two presses."},
    {"delay2", "Two-Tap Echo",
     "The multi-tap echo with two delay lines: taps at one and two delay times, with the direct signal's and each tap's level and filters, the modulation, the feedback and tap tempo."},
    {"limiter", "Limiter", "Holds peaks below a ceiling. Keeps the output safe."},
    {"fx_auto_swell", "Auto Swell",
     "Removes the attack of every new note and lets it swell in at the attack speed, fading a colouring filter in on each onset. A trigger delay moves the note detector earlier or later against the audio."},
    {"fx_noisegate", "Noise Gate", "A four-band noise gate. Silences hum and hiss between notes."},
    {"fx_octapus", "Octave Divider",
     "Adds a tone one octave below the played note: a square wave at half its pitch that follows the input's level, low-passed and mixed with the original."},
    {"utl_tuner", "Tuner", "A chromatic tuner for one string at a time."},
    {"utl_multi_tuner", "Multi Tuner", "Tunes all six strings at once."},
    {"utl_levels", "Level Meter", "Shows the signal level at its place in the chain."},
    {"utl_stereo_levels", "Stereo Meter", "Shows left and right levels at its place in the chain."},
    {"utl_fanalyzer", "Analyser", "Shows the spectrum of the signal."},
    {"utl_tube", "Valve Test",
     "One valve stage alone between an input and an output level, to hear it and shape it in the tube stage editor."},
    {"utl_tonestack", "Tone Stack Test",
     "One passive tone stack alone with bass, middle and treble, to hear it and choose its circuit in the tone-stack editor."},
    {"utl_splitter_a", "Branch A",
     "Marks the start of the splitter's branch A: the modules after it, up to branch B's marker, play branch A."},
    {"utl_splitter_b", "Branch B",
     "Marks the start of the splitter's branch B, which starts from the same signal as branch A: the modules after it, up to the merger, play branch B."},
    {"utl_splitter_merge", "Splitter",
     "Splits the chain into two parallel branches and joins them again; inserting it inserts both branch markers before it. Blend the branches, pan each and invert branch B's phase."},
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

const ModuleText& moduleText(const std::string& name) {
    for (const ModuleText& text : kTexts)
        if (name == text.name) return text;
    throw std::runtime_error("no chooser texts for module " + name);
}

}  // namespace tmn::skingen
