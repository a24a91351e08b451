#pragma once

#include "ui/framework/SNamedIds.h"

#include <cstddef>
#include <iterator>

// The program's named control ids: the layouts name controls and the code finds them by these
// numbers, so the numbers are binding. This list is the one place they are written; the enum
// and the framework's name table below are both made from it. It stays in byte order of the
// names (upper case before '_' before lower case), which the table's binary search needs; a
// line out of order fails the build.
#define KB_PROGRAM_IDS(X) \
    X(_name_start, 0xFFFF) \
    X(bar_const_brightness_0, 0x10007) \
    X(bar_const_brightness_1, 0x1000B) \
    X(bar_const_brightness_2, 0x1000C) \
    X(bar_const_brightness_3, 0x1000E) \
    X(bar_general_speed_0, 0x10006) \
    X(bar_general_speed_1, 0x1000A) \
    X(bar_general_speed_3, 0x1000D) \
    X(bar_side_brightness, 0x10017) \
    X(btnCancel, 0x1001A) \
    X(btnDelete, 0x1003C) \
    X(btnMin, 0x10018) \
    X(btnOK, 0x1003B) \
    X(btnRestore, 0x10019) \
    X(btnSwitch, 0x10040) \
    X(btn_min, 0x10002) \
    X(btn_more, 0x10001) \
    X(btn_restore_factory, 0x10012) \
    X(button1st, 0x10041) \
    X(button2nd, 0x10042) \
    X(button3rd, 0x10043) \
    X(cbx_color_effect, 0x10004) \
    X(cbx_in_lv, 0x10013) \
    X(cbx_side_color_effect, 0x10015) \
    X(chk_macro_fixed_delay, 0x10033) \
    X(chk_macro_no_delay, 0x10034) \
    X(chk_macro_realy_delay, 0x10032) \
    X(chk_macro_record, 0x10035) \
    X(chk_single_record, 0x10037) \
    X(cmb_function_keys, 0x1003A) \
    X(cmb_media_keys, 0x10039) \
    X(col1, 0x10028) \
    X(col2, 0x1002A) \
    X(col3, 0x1002C) \
    X(col4, 0x1002E) \
    X(edit_macro_delay_time, 0x10031) \
    X(edit_macro_repeat_times, 0x10030) \
    X(edit_single_key, 0x10038) \
    X(groupAdd, 0x10022) \
    X(groupDel, 0x10021) \
    X(groupExport, 0x10024) \
    X(groupImport, 0x10023) \
    X(group_name, 0x10026) \
    X(img_keyboard, 0x10003) \
    X(item_clear, 0x10020) \
    X(item_delete, 0x1001F) \
    X(item_down, 0x1001E) \
    X(item_up, 0x1001D) \
    X(key_code, 0x10029) \
    X(key_delay, 0x1002F) \
    X(key_info, 0x10027) \
    X(key_name, 0x1002B) \
    X(key_state, 0x1002D) \
    X(macro_group, 0x10025) \
    X(macro_play_mode, 0x10036) \
    X(msgicon, 0x1003E) \
    X(msgtext, 0x1003F) \
    X(msgtitle, 0x1003D) \
    X(radio_direction_left_0, 0x10008) \
    X(radio_direction_right_0, 0x10009) \
    X(radio_loader_center_3, 0x10010) \
    X(radio_loader_left_3, 0x1000F) \
    X(radio_loader_right_3, 0x10011) \
    X(tab_color_effect, 0x10005) \
    X(tab_macro_mode_selection, 0x1001C) \
    X(text_recording_keys, 0x1001B) \
    X(text_side_brightness, 0x10016) \
    X(title, 0x10000) \
    X(version, 0x10014)

// ProgramId::btnDelete and so on: plain ints, for FindChildByID2, event ids and dialog results.
namespace ProgramId {
enum Id : int {
#define KB_PROGRAM_ID_ENUMERATOR(name, value) name = value,
    KB_PROGRAM_IDS(KB_PROGRAM_ID_ENUMERATOR)
#undef KB_PROGRAM_ID_ENUMERATOR
};
} // namespace ProgramId

// The table for SApplication::InitXmlNamedID: sorted, the sentinel "_name_start" first.
inline constexpr SNamedIdEntry kProgramNamedIds[] = {
#define KB_PROGRAM_ID_ENTRY(name, value) {#name, value},
    KB_PROGRAM_IDS(KB_PROGRAM_ID_ENTRY)
#undef KB_PROGRAM_ID_ENTRY
};
inline constexpr int kProgramNamedIdCount = int(std::size(kProgramNamedIds));

namespace ProgramId::detail {
constexpr bool NameBefore(const char* a, const char* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}
constexpr bool InByteOrder()
{
    for (int i = 1; i < kProgramNamedIdCount; ++i)
        if (!NameBefore(kProgramNamedIds[i - 1].name, kProgramNamedIds[i].name))
            return false;
    return true;
}
} // namespace ProgramId::detail
static_assert(ProgramId::detail::InByteOrder(), "KB_PROGRAM_IDS must stay in byte order of the names");
