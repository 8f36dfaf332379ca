#pragma once

#include <bit>

// Every stored format is little-endian and read with explicit byte helpers; the platform must match.
static_assert(std::endian::native == std::endian::little, "TormalinII runs on little-endian machines only");
