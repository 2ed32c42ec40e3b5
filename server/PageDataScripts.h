#pragma once

#include "ApiRequest.h"
#include "Reply.h"

#include <cstddef>

class PageData;

// loadPageBinaryData.php, savePageBinaryData.php and
// changePageBinaryDataInfo.php: the user's page data by (isbn, pageID,
// pageSessionID, dataID), always keyed by the plain data id.
class PageDataScripts {
public:
    PageDataScripts(PageData& pageData, std::size_t uploadLimit);

    Reply load(const ApiRequest& request);
    // The multipart upload; its `dataID` arrives URI-encoded from file and byte
    // uploads and plain from page data saves, and is percent-decoded once.
    Reply save(const ApiRequest& request);
    Reply move(const ApiRequest& request);

private:
    PageData& _pageData;
    std::size_t _uploadLimit;
};
