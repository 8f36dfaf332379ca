// A library without an entry of its own that depends on the entry fixture, so that a lookup by name finds the other
// library's main.

extern "C" __attribute__((visibility("default"))) int fixtureDependentMarker() { return 7; }
