#include "app/makeThumbnailView.h"

#include "display/ViewForm.h"
#include "framework/core/create.h"

// An empty form until the contents clips can fill it.
std::shared_ptr<ViewForm> makeThumbnailView(const std::shared_ptr<IBook>&) { return create<ViewForm>(); }
