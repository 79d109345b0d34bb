#pragma once
// Shared by the server interface's files. Private to src/net.

#include "net/OnlineConfig.h"
#include "net/XmlRpcClient.h"

namespace netinternal {

inline TransferLimits limitsOf(const OnlineConfig& config)
{
    TransferLimits limits;
    limits.connectTimeoutSeconds = config.connectTimeoutSeconds;
    limits.callTimeoutSeconds = config.callTimeoutSeconds;
    limits.maxAnswerBytes = config.maxAnswerBytes;
    return limits;
}

} // namespace netinternal
