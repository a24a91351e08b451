#include "protocol/KeyboardProtocol.h"

#include "hid/HidDevice.h"
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace protocol {

KeyboardProtocol::KeyboardProtocol(hid::HidDevice& device)
    : device_(device)
{
}

void KeyboardProtocol::MarkCommandTime()
{
    lastCommandTime = platform::TickCount();
}

std::uint64_t KeyboardProtocol::PacingWait() const
{
    const std::uint64_t now = platform::TickCount();
    const std::uint64_t elapsed = now - lastCommandTime; // the clock is monotonic
    return now >= lastCommandTime && elapsed < kPacingMs ? kPacingMs - elapsed : 0;
}

void KeyboardProtocol::Pace()
{
    if (const std::uint64_t wait = PacingWait())
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
}

bool KeyboardProtocol::Send(const Report& report)
{
    Pace();
    const bool sent = device_.SetFeature(report.data());
    MarkCommandTime();
    return sent;
}

bool KeyboardProtocol::SendEffectCommand(int effect, const LedEffectEntry* entry)
{
    if (!entry || effect < -1 || effect >= kEffectCount)
        return false;
    return Send(BuildEffectCommand(effect, *entry));
}

bool KeyboardProtocol::SendSideLightCommand(int mode, const SideModelEntry* entry)
{
    if (!entry || mode < -1 || mode >= kSideModeCount)
        return false;
    return Send(BuildSideLightCommand(mode, *entry));
}

int KeyboardProtocol::ResendEffect(int current, const LedEffectEntry* entry)
{
    if (entry && current >= -1 && current < kEffectCount) {
        const Report report = BuildEffectResend(current, *entry);
        device_.SetFeature(report.data());
    }
    return 0;
}

void KeyboardProtocol::QueryFirmwareVersion()
{
    if (!device_.IsOpen())
        return;
    Report buffer = BuildVersionQuery();
    if (!device_.SetFeature(buffer.data()))
        return;
    if (!device_.GetFeature(buffer.data()))
        return;
    firmwareVersion = DecodeFirmwareVersion(buffer);
}

bool KeyboardProtocol::SendFactoryReset()
{
    const Report report = BuildFactoryReset();
    return device_.Write(report.data()) != 0;
}

} // namespace protocol
