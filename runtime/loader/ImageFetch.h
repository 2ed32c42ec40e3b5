#pragma once

#include "runtime/net/NetError.h"

#include <QByteArray>
#include <QImage>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rt {

class NetLoader;
struct Request;

// One image load: fetches the bytes (HTTP through a NetLoader, with its
// limits and redirect rules, a local file or given bytes), decodes them on a
// worker thread and reports back on the event thread. Every report comes on
// a later turn of the event loop, never from inside the call that started
// the fetch. cancel() silences it for good.
class ImageFetch : public QObject {
    Q_OBJECT
public:
    struct Failure {
        bool security = false;
        std::string text;
        int errorID = 0;
        int status = 0;
    };
    struct Reports {
        std::function<void(std::int64_t loaded, std::int64_t total)> progress;
        std::function<void(QImage image, std::int64_t bytes)> done;
        std::function<void(const Failure& failure)> failed;
    };

    // The address rules of the net layer decide what may be loaded; the
    // request's limits bound the transfer and a local file's size.
    static ImageFetch* fromRequest(const Request& request);
    static ImageFetch* fromBytes(QByteArray bytes);
    ~ImageFetch() override;
    // Reports come on later turns only, so they may be given right after creation.
    void setReports(Reports reports) { reports_ = std::move(reports); }

    // Stops the transfer; nothing is reported afterwards. Deletes itself later.
    void cancel();

private:
    struct Relay;
    ImageFetch();
    void startHttp(const Request& request);
    void decode(QByteArray bytes, bool readFile, QString path, std::int64_t sizeLimit);
    void fail(NetError error);
    void report(const Failure& failure);
    void stopLoader();
    void holdBusy();
    void releaseBusy();
    void onDecoded(QImage image, std::int64_t bytes, NetError::Kind problem);
    void progress(std::int64_t loaded, std::int64_t total);

    Reports reports_;
    bool cancelled_ = false;
    std::int64_t reportedLoaded_ = -1, reportedTotal_ = -1;
    std::shared_ptr<NetLoader> loader_;
    std::shared_ptr<Relay> relay_;
    bool busy_ = false;
};

} // namespace rt
