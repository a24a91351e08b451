#include "hid/OverlappedWrite.h"

#include "hid/HidTrace.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace hid {

namespace {

// A write in flight. Shared by the caller and the writing thread, so that whichever lets go
// last frees it; the caller may leave at its time-out while the kernel still holds the write.
struct PendingWrite {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    long result = -1;
    std::vector<uint8_t> bytes;
};

} // namespace

size_t OverlappedWrite(const HidHandle& handle, const uint8_t* buffer, size_t length, int timeoutMs,
                       const HidCaps& caps)
{
    size_t written = 0;
    if (length != 0 && buffer && !handle.IsClosed() && timeoutMs != 0) {
        Trace("写(异步)USB设备 handle=%08x, data=%08x, len=%d, timeout=%d\n", static_cast<unsigned>(handle.TraceValue()),
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(buffer)), int(length), timeoutMs);
        if (caps.outputReportByteLength != 0 && caps.outputReportByteLength < length)
            length = caps.outputReportByteLength;
        Trace("正在写入... %d\n", int(length));

        if (!handle.IsOpen()) {
            Trace("写文件错误(%04x,%d)\n", static_cast<unsigned>(handle.TraceValue()), EBADF);
        } else {
            auto pending = std::make_shared<PendingWrite>();
            pending->bytes.assign(buffer, buffer + length);
            std::shared_ptr<HidConnection> connection = handle.SharedConnection();
            bool started = true;
            try {
                std::thread([pending, connection] {
                    const long result = connection->Write(pending->bytes.data(), pending->bytes.size());
                    std::lock_guard guard(pending->mutex);
                    pending->result = result;
                    pending->done = true;
                    pending->finished.notify_all();
                }).detach();
            } catch (const std::system_error&) {
                started = false;
            }
            if (started) {
                // The write runs on its own thread, so from here on it is in progress: the
                // same diagnostic sequence as any asynchronous write that did not finish at once.
                Trace("写文件错误(%04x,%d)\n", static_cast<unsigned>(handle.TraceValue()), EINPROGRESS);
                std::unique_lock lock(pending->mutex);
                const auto limit = timeoutMs < 0 ? std::chrono::milliseconds::max() : std::chrono::milliseconds(timeoutMs);
                const bool done = timeoutMs < 0 ? (pending->finished.wait(lock, [&] { return pending->done; }), true)
                                                : pending->finished.wait_for(lock, limit, [&] { return pending->done; });
                if (!done) {
                    Trace("超时索引错误\n");
                } else {
                    Trace("asynchronous write succeed : %d\n", handle.TraceValue());
                    // A write the device refused finished with nothing transferred.
                    if (pending->result > 0)
                        written = static_cast<size_t>(pending->result);
                }
            } else {
                Trace("写文件错误(%04x,%d)\n", static_cast<unsigned>(handle.TraceValue()), EAGAIN);
            }
        }
    }
    Trace("已写长度为 %d\n", int(written));
    return written;
}

} // namespace hid
