#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

namespace vhidflt {

// The keys the program asked for, as the capture list carries them: the low 8 bits of the
// usage page and of the usage id.
class CaptureSet {
public:
    // KEYCODES as decoded from a capture list (page << 16 | usage).
    void Assign(const std::vector<std::uint32_t>& keyCodes);
    void Clear() { bits_.reset(); }

    bool Contains(std::uint16_t page, std::uint16_t usage) const { return bits_.test(Index(page, usage)); }
    bool Empty() const { return bits_.none(); }
    std::size_t Count() const { return bits_.count(); }

    // While set, keys that are not captured are reported as well (and still passed on).
    void SetReportAll(bool on) { reportAll_ = on; }
    bool ReportAll() const { return reportAll_; }

private:
    static std::size_t Index(std::uint32_t page, std::uint32_t usage) { return ((page & 0xFF) << 8) | (usage & 0xFF); }

    std::bitset<65536> bits_;
    bool reportAll_ = false;
};

} // namespace vhidflt
