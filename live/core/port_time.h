#pragma once

// PortTime's header has no include guard of its own: every file includes it through this one.
#include <porttime.h>
