#pragma once

#include "modules/effects/delay.h"

// The two-line sibling of delay: the same block and processing with two delay lines; the levels of terms 2 and 3
// have no parameter.
class delay2 : public delay {
public:
    static constexpr int kLines = 2;

    explicit delay2(tmn::ModuleHost* host);

    int tapCount() const noexcept override;
};
