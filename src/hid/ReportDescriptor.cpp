#include "hid/ReportDescriptor.h"

#include <algorithm>
#include <array>
#include <utility>

namespace hid {

namespace {

enum ItemType : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2 };

enum MainTag : uint8_t { kInput = 8, kOutput = 9, kCollection = 10, kFeature = 11, kEndCollection = 12 };
enum GlobalTag : uint8_t { kUsagePage = 0, kReportSize = 7, kReportId = 8, kReportCount = 9, kPush = 10, kPop = 11 };
enum LocalTag : uint8_t { kUsage = 0 };

constexpr uint8_t kLongItemPrefix = 0xFE;
constexpr size_t kMaxPushDepth = 32;
// Report lengths are 16-bit; anything longer is clamped, and the bit counts stop growing
// well before they could overflow.
constexpr uint64_t kMaxReportBits = 0xFFFFull * 8;

struct Globals {
    uint16_t usagePage = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportId = 0;
};

// Bits per report id and kind for the current top-level collection. A descriptor may open
// thousands of collections: clearing touches only the ids used, and the longest report is kept
// as it grows (bits only ever grow within a collection).
class ReportSizes {
public:
    void Clear()
    {
        for (const auto& [kind, id] : used_)
            bits_[kind][id] = 0;
        used_.clear();
        longest_.fill(0);
        any_.fill(false);
    }

    void Add(int kind, uint8_t id, uint32_t size, uint32_t count)
    {
        const uint64_t added = std::min<uint64_t>(uint64_t(size) * count, kMaxReportBits);
        uint64_t& bits = bits_[kind][id];
        if (bits == 0 && added != 0)
            used_.emplace_back(kind, id);
        bits = std::min(bits + added, kMaxReportBits);
        longest_[kind] = std::max(longest_[kind], bits);
        any_[kind] = true;
    }

    uint16_t ByteLength(int kind) const
    {
        if (!any_[kind])
            return 0;
        return static_cast<uint16_t>(std::min<uint64_t>((longest_[kind] + 7) / 8 + 1, 0xFFFF));
    }

private:
    std::array<std::array<uint64_t, 256>, 3> bits_{};
    std::vector<std::pair<int, uint8_t>> used_; // entries of bits_ that are not 0
    std::array<uint64_t, 3> longest_{};
    std::array<bool, 3> any_{};
};

} // namespace

ReportDescriptorInfo ParseReportDescriptor(const uint8_t* data, size_t size)
{
    ReportDescriptorInfo info;
    if (!data)
        size = 0;

    Globals globals;
    std::vector<Globals> stack;
    uint32_t firstUsage = 0;
    size_t firstUsageSize = 0; // 0: no usage item since the last main item
    size_t depth = 0;
    ReportSizes sizes; // of the collection info.collections.back() while depth > 0

    auto finish = [&] {
        HidCaps& caps = info.collections.back();
        caps.inputReportByteLength = sizes.ByteLength(0);
        caps.outputReportByteLength = sizes.ByteLength(1);
        caps.featureReportByteLength = sizes.ByteLength(2);
    };

    size_t pos = 0;
    while (pos < size) {
        const uint8_t prefix = data[pos];
        if (prefix == kLongItemPrefix) {
            // bDataSize, bLongItemTag, then the data: nothing we use.
            if (size - pos < 3 || size - pos - 3 < data[pos + 1]) {
                info.complete = false;
                break;
            }
            pos += 3 + size_t(data[pos + 1]);
            continue;
        }
        const size_t dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (size - pos - 1 < dataSize) {
            info.complete = false;
            break;
        }
        uint32_t value = 0;
        for (size_t i = 0; i < dataSize; ++i)
            value |= uint32_t(data[pos + 1 + i]) << (8 * i);
        pos += 1 + dataSize;

        const uint8_t type = (prefix >> 2) & 3;
        const uint8_t tag = prefix >> 4;
        if (type == kMain) {
            switch (tag) {
            case kInput:
            case kOutput:
            case kFeature:
                if (depth > 0) {
                    const int kind = tag == kInput ? 0 : tag == kOutput ? 1 : 2;
                    sizes.Add(kind, globals.reportId, globals.reportSize, globals.reportCount);
                }
                break;
            case kCollection:
                if (depth == 0) {
                    HidCaps caps;
                    if (firstUsageSize == 4) {
                        caps.usagePage = static_cast<uint16_t>(firstUsage >> 16);
                        caps.usage = static_cast<uint16_t>(firstUsage & 0xFFFF);
                    } else {
                        caps.usagePage = globals.usagePage;
                        caps.usage = static_cast<uint16_t>(firstUsage & 0xFFFF);
                    }
                    info.collections.push_back(caps);
                    sizes.Clear();
                }
                ++depth;
                break;
            case kEndCollection:
                if (depth > 0 && --depth == 0)
                    finish();
                break;
            default:
                break;
            }
            firstUsage = 0;
            firstUsageSize = 0;
        } else if (type == kGlobal) {
            switch (tag) {
            case kUsagePage:
                globals.usagePage = static_cast<uint16_t>(value & 0xFFFF);
                break;
            case kReportSize:
                globals.reportSize = value;
                break;
            case kReportId:
                globals.reportId = static_cast<uint8_t>(value & 0xFF);
                break;
            case kReportCount:
                globals.reportCount = value;
                break;
            case kPush:
                if (stack.size() < kMaxPushDepth)
                    stack.push_back(globals);
                break;
            case kPop:
                if (!stack.empty()) {
                    globals = stack.back();
                    stack.pop_back();
                }
                break;
            default:
                break;
            }
        } else if (type == kLocal) {
            if (tag == kUsage && firstUsageSize == 0) {
                firstUsage = value;
                firstUsageSize = dataSize == 0 ? 1 : dataSize;
            }
        }
    }

    if (depth > 0) {
        finish();
        info.complete = false;
    }
    return info;
}

} // namespace hid
