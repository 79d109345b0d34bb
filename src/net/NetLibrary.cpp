/*
 * Sets up libcurl for the lifetime of one object and cleans up only if the set-up succeeded.
 */
#include "net/NetLibrary.h"

#include "utils/Log.h"

#include <curl/curl.h>

NetLibraryScope::NetLibraryScope() : ok_(curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK)
{
    if (!ok_)
        logMessage(LOG_ERROR, "The transfer library could not be set up; the online service is unavailable");
}

NetLibraryScope::~NetLibraryScope()
{
    if (ok_)
        curl_global_cleanup();
}
