#pragma once

#include "framework/net/ApiRequest.h"
#include "framework/platform/IBytesLoader.h"

#include <memory>
#include <string>

struct WebApiContext;

// One load of stored page data from "loadPageBinaryData.php".
class BytesLoader_Reader : public IBytesLoader {
public:
    // Made and started at once; the load holds the handle until its answer.
    static std::shared_ptr<BytesLoader_Reader> create(std::shared_ptr<const WebApiContext> context,
                                                      std::string pageSession, std::string isbn,
                                                      std::string paperID, std::string dataID);

    BytesLoader_Reader(std::shared_ptr<const WebApiContext> context, std::string pageSession, std::string isbn,
                       std::string paperID, std::string dataID);

private:
    void load();
    void onLoaded(const std::string& reply, const ApiRequest& request);
    void onFailed(const std::string& description, bool security);

    std::shared_ptr<const WebApiContext> context_;
    std::string pageSession_;
    std::string isbn_;
    std::string paperID_;
    std::string dataID_;
};
