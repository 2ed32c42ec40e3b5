/*
 * Asks the owning loader for its picture, null without a loader.
 */
#include "runtime/loader/LoaderInfo.h"

#include "runtime/loader/Loader.h"

namespace rt {

std::shared_ptr<DisplayObject> LoaderInfo::content() const { return loader_ ? loader_->content() : nullptr; }

} // namespace rt
