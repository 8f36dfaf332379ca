#include "dsp/time_cores/delayline.h"

#include <algorithm>
#include <limits>

qwxDelayline::qwxDelayline(int32_t size)
{
    resize(size);
}

void qwxDelayline::resize(int32_t size)
{
    lineSize = size == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max()
                                                          : (size < 0 ? -size : size);
    buffer.assign(static_cast<size_t>(std::max(lineSize, int32_t{4})), 0.0f);
    buffer.shrink_to_fit();
    read = 0;
    write = 0;
}

void qwxDelayline::setDelay(int32_t d) noexcept
{
    if (lineSize <= 0)
        return;
    const int32_t delay = std::clamp(d, int32_t{1}, lineSize);
    read = write - delay;
    if (read < 0)
        read += lineSize;
}

bool qwxDelayline::readRecent(float* out, int32_t& count) const noexcept
{
    count = std::clamp(count, int32_t{0}, lineSize);
    int32_t at = read;
    for (int32_t i = 0; i < count; ++i) {
        out[i] = buffer[static_cast<size_t>(at)];
        at = at == 0 ? lineSize - 1 : at - 1;
    }
    return true;
}
