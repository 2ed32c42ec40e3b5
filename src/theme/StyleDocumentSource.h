#pragma once

#include "theme/IStyleDocumentSource.h"

#include <memory>
#include <vector>

class ILocal;
class XMLLoader;

// Style documents from the server: one plain XML loader per theme on the
// "getStyle.php" request, kept until its reply has been handled. A failed
// transfer is shown by the loader's status watcher and malformed markup by
// the loader itself; either then runs `failed`.
class StyleDocumentSource final : public IStyleDocumentSource {
public:
    explicit StyleDocumentSource(std::weak_ptr<ILocal> local);
    ~StyleDocumentSource() override;

    void loadStyle(const std::string& styleName, Loaded loaded) override;
    void loadStyle(const std::string& styleName, Loaded loaded, Failed failed) override;

    // Loads whose reply has not arrived yet.
    std::size_t pending() const { return _loaders.size(); }

private:
    void settle(const std::shared_ptr<XMLLoader>& loader);

    std::weak_ptr<ILocal> _local;
    std::vector<std::shared_ptr<XMLLoader>> _loaders;
};
