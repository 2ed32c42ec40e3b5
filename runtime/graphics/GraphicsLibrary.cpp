/*
 * Maps names to factories in an ordered map and runs the matching factory on lookup. Bitmap and
 * symbol names share that one map, so a name can be registered only once across both kinds. Image
 * files become bitmap factories that decode when first asked and keep the result.
 * createDisplayObject picks the creator by kind and wraps bitmap data for display.
 */
#include "runtime/graphics/GraphicsLibrary.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

namespace rt {

GraphicsLibrary& GraphicsLibrary::instance() {
    static GraphicsLibrary library;
    return library;
}

bool GraphicsLibrary::registerBitmap(const std::string& name, BitmapFactory factory) {
    // An empty factory is refused like a taken name, so a stored entry has something to call for
    // its kind.
    if (!factory || entries_.count(name)) return false;
    entries_[name] = Entry{Kind::Bitmap, std::move(factory), {}};
    return true;
}

bool GraphicsLibrary::registerSymbol(const std::string& name, SymbolFactory factory) {
    if (!factory || entries_.count(name)) return false;
    entries_[name] = Entry{Kind::Symbol, {}, std::move(factory)};
    return true;
}

bool GraphicsLibrary::registerImageFile(const std::string& name, const std::string& path) {
    // Shared pointers, because std::function may copy the lambda; all copies then use one decoded
    // picture and one flag.
    auto decoded = std::make_shared<QImage>();
    auto tried = std::make_shared<bool>(false);
    QString file = QString::fromStdString(path);
    return registerBitmap(name, [decoded, tried, file]() -> std::shared_ptr<BitmapData> {
        // The flag is set before decoding, so a file that fails to load is not read again; later
        // calls find a null image and give nullptr.
        if (!*tried) {
            *tried = true;
            if (file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
                QSvgRenderer svg(file);
                if (svg.isValid()) {
                    QImage image(svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::transparent);
                    QPainter painter(&image);
                    svg.render(&painter);
                    painter.end();
                    *decoded = image;
                }
            } else {
                decoded->load(file);
            }
        }
        if (decoded->isNull()) return nullptr;
        // A shallow copy: the new data detaches when first written to.
        return std::make_shared<BitmapData>(*decoded);
    });
}

GraphicsLibrary::Kind GraphicsLibrary::kindOf(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? Kind::None : it->second.kind;
}

std::vector<std::string> GraphicsLibrary::names() const {
    std::vector<std::string> out;
    // The map is ordered, so names come out sorted.
    for (auto& [name, entry] : entries_) out.push_back(name);
    return out;
}

std::shared_ptr<BitmapData> GraphicsLibrary::createBitmapData(const std::string& name) const {
    auto it = entries_.find(name);
    if (it == entries_.end() || it->second.kind != Kind::Bitmap) return nullptr;
    return it->second.bitmap();
}

std::shared_ptr<DisplayObject> GraphicsLibrary::createSymbol(const std::string& name) const {
    auto it = entries_.find(name);
    if (it == entries_.end() || it->second.kind != Kind::Symbol) return nullptr;
    return it->second.symbol();
}

std::shared_ptr<DisplayObject> GraphicsLibrary::createDisplayObject(const std::string& name) const {
    switch (kindOf(name)) {
    case Kind::Bitmap:
        // A factory may make nothing; then no bitmap is built around null data.
        if (auto data = createBitmapData(name)) return std::make_shared<Bitmap>(std::move(data));
        return nullptr;
    case Kind::Symbol: return createSymbol(name);
    case Kind::None: break;
    }
    return nullptr;
}

} // namespace rt
