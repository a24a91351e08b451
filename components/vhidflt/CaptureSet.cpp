#include "CaptureSet.h"

namespace vhidflt {

void CaptureSet::Assign(const std::vector<std::uint32_t>& keyCodes)
{
    bits_.reset();
    for (std::uint32_t code : keyCodes)
        bits_.set(Index(code >> 16, code & 0xFFFF));
}

} // namespace vhidflt
