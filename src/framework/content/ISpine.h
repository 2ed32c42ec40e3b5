#pragma once

#include "framework/core/IObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IBook;
class INeedle;
class IPage;

using PageList = std::vector<std::shared_ptr<IPage>>;

// A book's reading order and its one page cursor.
class ISpine : public virtual IObject {
public:
    virtual std::shared_ptr<IBook> book() const = 0;
    virtual std::shared_ptr<INeedle> needle() const = 0;
    virtual int pagesCount() const = 0;
    // None outside 0 .. pagesCount - 1.
    virtual std::shared_ptr<IPage> getPage(int index) const = 0;
    // first to last, both included; none unless 0 <= first <= last < pagesCount.
    virtual std::optional<PageList> getPages(int first, int last) const = 0;
    // The index of the first entry naming that id; -1 for none.
    virtual int getPageIndexByID(const std::string& id) const = 0;
};
