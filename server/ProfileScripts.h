#pragma once

#include "ApiRequest.h"
#include "Reply.h"

class Profiles;

// loadBookMetadata.php and saveBookMetadata.php: the user's profile documents
// by (isbn, dataID), all in the form body.
class ProfileScripts {
public:
    explicit ProfileScripts(Profiles& profiles);

    Reply load(const ApiRequest& request);
    Reply save(const ApiRequest& request);

private:
    Profiles& _profiles;
};
