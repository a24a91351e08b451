#include "KeyRouter.h"

#include <linux/input-event-codes.h>

namespace vhidflt {

KeyRouter::KeyRouter(const CaptureSet& captures, IEventSink& passthrough, IKeyEventSink& captured)
    : captures_(captures)
    , passthrough_(passthrough)
    , captured_(captured)
{
}

void KeyRouter::Feed(const InputEvent& event)
{
    if (event.type == EV_SYN) {
        if (event.code == SYN_REPORT)
            Flush();
        // SYN_DROPPED and the rest: the reader resynchronises and feeds the differences.
        return;
    }
    frame_.push_back(event);
}

void KeyRouter::Flush()
{
    std::vector<InputEvent> out;
    out.reserve(frame_.size());
    bool haveScan = false;
    std::uint32_t scan = 0;
    for (const InputEvent& e : frame_) {
        if (e.type == EV_MSC && e.code == MSC_SCAN) {
            haveScan = true;
            scan = static_cast<std::uint32_t>(e.value);
            // Held back until its key is routed: a captured key's scan code must not leak.
            continue;
        }
        if (e.type != EV_KEY) {
            out.push_back(e);
            continue;
        }
        const bool hadScan = haveScan;
        haveScan = false;
        if (e.value == 2)
            continue; // auto-repeat

        HidUsage usage;
        if (hadScan) {
            usage.page = static_cast<std::uint16_t>(scan >> 16);
            usage.usage = static_cast<std::uint16_t>(scan & 0xFFFF);
        } else if (!UsageForKeyCode(e.code, usage)) {
            usage = HidUsage{};
        }

        Route route;
        auto held = held_.find(e.code);
        const bool known = usage.page != 0 || usage.usage != 0;
        if (e.value == 0 && held != held_.end()) {
            route = held->second.route;
            usage = held->second.usage; // report the release under the press's usage
            held_.erase(held);
        } else {
            route = known && captures_.Contains(usage.page, usage.usage) ? Route::Captured : Route::PassedThrough;
            if (e.value != 0)
                held_[e.code] = {route, usage, route == Route::Captured || (captures_.ReportAll() && known)};
        }

        filterwire::KeyEvent key;
        key.usage = usage.usage;
        key.page = static_cast<std::uint8_t>(usage.page);
        key.pressed = e.value != 0;
        key.timeUs = e.timeUs > 0 ? std::uint64_t(e.timeUs) : 0;
        if (route == Route::Captured) {
            captured_.OnKeyEvent(key);
        } else {
            // A recording program sees the key too; the system still gets it.
            if (captures_.ReportAll() && (usage.page != 0 || usage.usage != 0))
                captured_.OnKeyEvent(key);
            if (hadScan)
                out.push_back(InputEvent{EV_MSC, MSC_SCAN, static_cast<std::int32_t>(scan)});
            out.push_back(e);
        }
    }
    frame_.clear();

    // A frame that carried only captured keys (and their scan codes) sends nothing at all.
    if (!out.empty())
        passthrough_.Emit(out);
}

void KeyRouter::ForgetCaptured()
{
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->second.route == Route::Captured)
            it = held_.erase(it);
        else
            ++it;
    }
}

void KeyRouter::ReleaseAll()
{
    std::vector<InputEvent> out;
    for (const auto& [code, held] : held_) {
        if (held.route == Route::PassedThrough)
            out.push_back(InputEvent{EV_KEY, code, 0});
        // A copy's release is reported only while copies are, as the keyboard's own would be.
        if (held.route == Route::Captured || (held.reported && captures_.ReportAll())) {
            filterwire::KeyEvent key;
            key.usage = held.usage.usage;
            key.page = static_cast<std::uint8_t>(held.usage.page);
            key.pressed = false;
            captured_.OnKeyEvent(key); // no kernel time: the program takes its own
        }
    }
    held_.clear();
    if (!out.empty())
        passthrough_.Emit(out);
}

std::size_t KeyRouter::HeldPassedThrough() const
{
    std::size_t n = 0;
    for (const auto& h : held_)
        n += h.second.route == Route::PassedThrough;
    return n;
}

std::size_t KeyRouter::HeldCaptured() const
{
    return held_.size() - HeldPassedThrough();
}

} // namespace vhidflt
