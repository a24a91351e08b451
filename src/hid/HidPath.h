#pragma once

#include <cstdint>
#include <string>

namespace hid {

// The HID interface class, the class every collection path names.
inline constexpr const char* kHidInterfaceClassGuid = "4d1e55b2-f16f-11cf-88cb-001111000030";

// The numbers a device path carries; -1 where the path has no such part.
struct ParsedHidPath {
    int32_t vendorId = -1;
    int32_t productId = -1;
    int32_t interfaceNumber = -1;
    int32_t collectionNumber = -1;
};

// Searches PATH (not anchored, ignoring case) for
//   hid#vid_XXXX&pid_XXXX[&rev_XXXX][&mi_XX][&colXX]
// (X a hex digit) and converts the vendor id, product id, interface and collection. The
// interface and collection keep only the last of their two characters (mi_10 gives 0, mi_0a
// gives 10). A part with other characters does not match (vid_12G4 is no vendor id; &mi_0z
// is no interface part). False when the expression does not occur; the out-values are then
// untouched.
// Null out-values are skipped.
bool ParseHidDevicePath(const std::string& path, int32_t* vendorId, int32_t* productId,
                        int32_t* interfaceNumber, int32_t* collectionNumber);
bool ParseHidDevicePath(const std::string& path, ParsedHidPath& parsed);

// The path of one top-level collection, in the form the parser reads:
//   \\?\hid#vid_VVVV&pid_PPPP[&mi_II][&colCC]#NODE#{class guid}
// lower-case hex; INTERFACENUMBER < 0 leaves out &mi_, COLLECTIONNUMBER <= 0 leaves out &col.
std::string MakeHidDevicePath(uint16_t vendorId, uint16_t productId, int interfaceNumber,
                              int collectionNumber, const std::string& node);

// The device node a path names (the field after the hardware ids, "hidraw3"), or empty when
// the path has no such field. The result is a bare file name: no '/' and not "." or "..".
std::string DeviceNodeOfPath(const std::string& path);

// The 1-based collection number of the &col part of a synthesised path, read in full
// (unlike the parser above); 0 when the path has none.
int CollectionIndexOfPath(const std::string& path);

} // namespace hid
