#pragma once

#include "runtime/display/DisplayObjectContainer.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class ByteBuffer;
class ImageFetch;
struct Request;
class LoaderInfo;

// Loads a JPEG, PNG or GIF picture into the tree, from an address or from
// bytes; the picture becomes its only child, a Bitmap. Its load status and
// notices are on contentLoaderInfo().
class Loader : public DisplayObjectContainer {
public:
    // The extension of one-frame movies (such as a logo).
    static constexpr const char* MOVIE_EXTENSION = ".png";

    Loader();
    ~Loader() override;

    const std::shared_ptr<LoaderInfo>& contentLoaderInfo() const { return info_; }
    // http(s), or a path taken against the application's folder (file: too);
    // other schemes and paths that leave the folder end in "securityError".
    // A new load drops the picture shown and any load in flight.
    void load(const std::string& address);
    // Pictures are always fetched with GET: the request's address with its
    // variables as the query. The request's limits (a page image's own size
    // limit, say) bound the transfer and a local file; by default the
    // runtime's (TransferLimits).
    void load(const Request& request);
    void loadBytes(const std::vector<std::uint8_t>& bytes);
    // The whole buffer, whatever its position.
    void loadBytes(const ByteBuffer& buffer);
    // Stops a load in flight; nothing more is announced for it.
    void close();
    // Closes and removes the picture.
    void unload();
    // The loaded picture (a Bitmap), or nullptr.
    std::shared_ptr<DisplayObject> content() const { return content_; }

private:
    void beginBytes(const char* data, std::size_t size);
    void begin(ImageFetch* fetch);
    void onProgress(std::int64_t loaded, std::int64_t total);
    void onDone(QImage image, std::int64_t bytes);
    void onFailed(bool security, const std::string& text, int errorID, int status);
    void dropFetch();

    std::shared_ptr<LoaderInfo> info_;
    std::shared_ptr<DisplayObject> content_;
    ImageFetch* fetch_ = nullptr;
};

} // namespace rt
