#pragma once

// Potentiometer tapers: map a knob position 0..1 to a pot position 0..1.

// Stays near 1 over most of the travel and falls steeply near 0.
float reverseLogTaper(float x) noexcept;

// Like reverseLogTaper, but softer.
float reverseLogTaperSoft(float x) noexcept;

// Leaves 0.5 steeply and flattens towards both ends; 0, 0.5 and 1 map to themselves.
float centreLogTaper(float x) noexcept;

// x for a negative curve; else (e^(curve x) - 1) / (e^curve - 1) clamped to [0, 1]. A curve of exactly 0 gives the
// formula's limit, x clamped to [0, 1].
float exponentialTaper(float x, float curve) noexcept;
