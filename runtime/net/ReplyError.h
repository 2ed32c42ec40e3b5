#pragma once

#include "runtime/net/NetError.h"

#include <QNetworkReply>

namespace rt {

// The failure of a finished HTTP(S) reply from its transport error and HTTP
// status (0 when no server answered); Kind::None when it succeeded. A status
// outside 2xx is a failure whatever the transport says.
NetError replyError(QNetworkReply::NetworkError code, int status);

} // namespace rt
