#pragma once

#include <memory>

class IBook;
class ViewForm;

// The page index's thumbnail view of a book.
std::shared_ptr<ViewForm> makeThumbnailView(const std::shared_ptr<IBook>& book);
