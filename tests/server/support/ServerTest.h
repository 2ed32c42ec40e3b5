#pragma once

#include "ApiClient.h"
#include "RunningServer.h"
#include "TestSite.h"

#include <gtest/gtest.h>

// A fixture site, the server on it and a client; members go in reverse order,
// so the client hangs up before the server stops.
class ServerTest : public ::testing::Test {
protected:
    TestSite site;
    RunningServer server{site};
    ApiClient api{server};

    // The reply of a request that must reach the server and answer 200.
    static std::string bodyOf(const httplib::Result& reply)
    {
        if (!reply) {
            ADD_FAILURE() << "no reply: " << httplib::to_string(reply.error());
            return "";
        }
        EXPECT_EQ(reply->status, 200);
        return reply->body;
    }

    static ResultDocument resultOf(const httplib::Result& reply)
    {
        return ResultDocument::of(bodyOf(reply));
    }
};
