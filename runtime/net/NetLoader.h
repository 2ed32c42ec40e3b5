#pragma once

#include "runtime/core/EventDispatcher.h"
#include "runtime/io/ByteBuffer.h"
#include "runtime/net/NetError.h"
#include "runtime/net/Request.h"
#include "runtime/net/TransferLimits.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rt {

// Loads one request at a time over HTTP(S), or a local file inside the
// application's folder, and reads the reply as text or bytes. Everything is
// announced later on the event thread, never inside load():
//   "progress" / "uploadProgress" (ProgressEvent), "httpStatus"
//   (HTTPStatusEvent, when a server answered), then exactly one of
//   "complete", "ioError" or "securityError" (ErrorEvent).
// A status outside 2xx is an I/O error and its body is dropped. Redirects are
// followed on the same origin only (RedirectPolicy). Every load is bounded
// (TransferLimits, the request's own or the defaults): no byte moved for the
// time limit ends it as an I/O error ("timed out"), and so does a reply past
// the size limit ("reply too large"), which is read as it comes and stopped
// there. close() or destruction silences the loader for good; nothing else
// does.
class NetLoader : public EventDispatcher {
public:
    static constexpr const char* COMPLETE = "complete";
    enum class DataFormat { Text, Binary };

    explicit NetLoader(DataFormat format = DataFormat::Text);
    ~NetLoader() override;

    DataFormat dataFormat() const { return format_; }
    void setDataFormat(DataFormat f) { format_ = f; }

    // Starts a load; a load still running is closed first.
    void load(const Request& request);
    void close();
    bool isLoading() const { return transfer_ != nullptr; }

    // The reply after "complete": the bytes as they came (Binary) or UTF-8
    // text without a byte-order mark (Text).
    const std::string& data() const { return data_; }
    ByteBuffer bytes() const { return ByteBuffer(data_); }
    std::int64_t bytesLoaded() const { return bytesLoaded_; }
    std::int64_t bytesTotal() const { return bytesTotal_; }
    int httpStatus() const { return status_; }
    // The failure of the last load, Kind::None after success.
    const NetError& error() const { return error_; }

    // Loads of every loader not yet finished.
    static int inFlight();

private:
    struct Transfer;
    void startWeb(const Request& request, const std::string& address, const TransferLimits& limits);
    void startLocal(const std::string& path, const TransferLimits& limits);
    // The reading, the progress and the limits, common to both.
    void watch(const TransferLimits& limits);
    void armWatchdog(std::int64_t delayMs);
    // False when the reply grew past its limit and the load was stopped.
    bool readAvailable();
    // Ends the load now with the error, after its status when it had one.
    void stop(NetError error);
    void refuseLater(NetError error);
    void finished();
    void fail(NetError error, std::uint64_t generation);
    // Holds the loader while it announces; false once the load was closed or
    // replaced by a listener.
    bool announce(const std::shared_ptr<Event>& event, std::uint64_t generation);

    DataFormat format_;
    std::unique_ptr<Transfer> transfer_;
    // Cleared by the destructor: a listener may destroy the loader while it
    // announces, however it is owned.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::uint64_t generation_ = 0;
    std::string data_;
    std::int64_t bytesLoaded_ = 0;
    std::int64_t bytesTotal_ = 0;
    int status_ = 0;
    NetError error_;
};

} // namespace rt
