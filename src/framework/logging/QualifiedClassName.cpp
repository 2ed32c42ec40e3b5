/*
 * Turns a bare class name into the qualified name printed in code locations. The name is looked up
 * in a fixed table of packages, framework packages are moved under FRAMEWORK_PACKAGE, and package
 * and class are joined with "::". Whatever cannot be resolved comes back unchanged, so a class
 * absent from the table still prints, just without its package.
 */
#include "framework/logging/QualifiedClassName.h"

#include <map>

namespace {

// The package of each class that is not on the top level. The framework's
// packages lie below FRAMEWORK_PACKAGE; the rest are top-level packages.
// Add a class here when it starts reporting from a package.
const std::map<std::string_view, std::string_view>& packages() {
    // Built on the first call and kept from then on. The views point at string literals, which
    // outlive the map; an entry made from a temporary string would dangle. The class name is the
    // key, so two classes of one name in different packages cannot both be listed.
    static const std::map<std::string_view, std::string_view> table = {
        // framework
        {"CodeLocation", "framework.logging"},
        {"Level", "framework.logging"},
        {"Message", "framework.logging"},
        {"IObject", "framework.core"},
        {"IProgresser", "framework.net"},
        {"LoaderStatusProxy", "framework.net"},
        {"Progresser", "framework.net"},
        {"ProgressStatus", "framework.net"},
        {"XMLLoader", "framework.net"},
        {"ProgresserEvent", "framework.events"},
        {"XMLErrorEvent", "framework.events"},
        {"UControl", "framework.display"},
        {"UIObject", "framework.display"},
        {"PullDown", "framework.display"},
        {"PullDownItem", "framework.display"},
        {"ToggleButton", "framework.display"},
        {"MoveTransition", "framework.effects"},
        {"ResizeTransition", "framework.effects"},
        {"UForm", "framework.forms"},
        {"UExtension", "framework.extensions"},
        {"ExtensionControl", "framework.extensions"},
        {"ExtensionMenu", "framework.extensions"},
        {"Style", "framework.theme"},
        {"XMLFill", "framework.theme"},
        {"XMLGradient", "framework.theme"},
        {"XMLLine", "framework.theme"},
        {"XMLTextFormat", "framework.theme"},
        {"XMLFilter", "framework.theme"},
        {"History", "framework.utils"},
        {"MediaCacher", "framework.utils"},
        // top-level packages
        {"UPreloader", "net"},
        {"LoadingAnime", "net"},
        {"ThemeManager", "theme"},
        {"ThemeLoader", "theme"},
        {"Book", "content"},
        {"TOC", "content"},
        {"XMLBase", "content"},
        {"ManifestItem", "content"},
        {"Paper", "content"},
        {"Page", "content"},
        {"Spine", "content"},
        {"BookMetadata", "content"},
        {"BookDocumentLoader", "content"},
        {"NavPoint", "content"},
        {"Needle", "content"},
        {"LocalBookPaths", "content"},
        {"BookProgresser", "content"},
        {"BookSession", "preference"},
        {"MetadataLoader", "preference"},
        {"PaperSession", "preference"},
        {"ProfileExporter", "preference"},
        {"ProfileImporter", "preference"},
        {"Cover", "bookmenus"},
        {"ThumbnailLoader", "display"},
        {"ExtensionSlot", "tools"},
        {"MenuSlot", "tools"},
        {"Panel", "tools"},
        {"ExtensionsContainer", "tools"},
        {"PresentExtensions", "tools"},
        {"FloatContainer", "tools"},
        {"UAudioPlayer", "extensions.audioPlayer"},
        {"AudioPlayerControl", "extensions.audioPlayer"},
        {"AudioPlayerMenu", "extensions.audioPlayer"},
        {"UDrawingTool", "extensions.drawingTool"},
        {"DrawingControl", "extensions.drawingTool"},
        {"DrawingMenu", "extensions.drawingTool"},
        {"UResourceTool", "extensions.resourceTool"},
        {"ResourceControl", "extensions.resourceTool"},
        {"ResourceMenu", "extensions.resourceTool"},
        {"UVideoPlayer", "extensions.videoPlayer"},
    };
    return table;
}

} // namespace

std::string qualifiedClassName(std::string_view cls) {
    // Tested before the lookup, so an already qualified name does not get a second package.
    if (cls.find("::") != std::string_view::npos) return std::string(cls);
    // The match is exact, including case: "Book" is found, "book" is not.
    auto it = packages().find(cls);
    if (it == packages().end()) return std::string(cls);
    std::string package(it->second);
    // The 9 is the length of "framework", so "framework.logging" becomes FRAMEWORK_PACKAGE
    // followed by ".logging". The test is on the prefix without a dot, so a top-level package
    // whose name began with "framework" would be moved as well.
    if (package.starts_with("framework")) package = std::string(FRAMEWORK_PACKAGE) + package.substr(9);
    return package + "::" + std::string(cls);
}
