#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class BitmapData;
class DisplayObject;

// The compiled-in graphics: exact names mapped to factories that make a new
// bitmap data or display symbol on every call. Only code registers names
// (the application at start-up); a lookup can only run a registered factory,
// and an unknown name gives nothing.
class GraphicsLibrary {
public:
    using BitmapFactory = std::function<std::shared_ptr<BitmapData>()>;
    using SymbolFactory = std::function<std::shared_ptr<DisplayObject>()>;
    enum class Kind { None, Bitmap, Symbol };

    // The application's library.
    static GraphicsLibrary& instance();

    // False (and the first registration kept) when the name is taken.
    bool registerBitmap(const std::string& name, BitmapFactory factory);
    bool registerSymbol(const std::string& name, SymbolFactory factory);
    // A picture shipped as a file (Qt resource paths ":/..." included): PNG,
    // JPEG or GIF as they are, SVG drawn at its own size. Decoded once, on
    // first use; every call gives new data.
    bool registerImageFile(const std::string& name, const std::string& path);

    Kind kindOf(const std::string& name) const;
    bool contains(const std::string& name) const { return kindOf(name) != Kind::None; }
    std::vector<std::string> names() const;

    // Nothing for unknown names, for names of the other kind, and when the
    // factory makes nothing.
    std::shared_ptr<BitmapData> createBitmapData(const std::string& name) const;
    std::shared_ptr<DisplayObject> createSymbol(const std::string& name) const;
    // Either kind as a display object: bitmap data comes in a new bitmap.
    std::shared_ptr<DisplayObject> createDisplayObject(const std::string& name) const;

private:
    struct Entry {
        Kind kind = Kind::None;
        BitmapFactory bitmap;
        SymbolFactory symbol;
    };
    std::map<std::string, Entry> entries_;
};

} // namespace rt
