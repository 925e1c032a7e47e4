#pragma once
// The HTTP library, bound on the first transfer rather than at program start: linked, it and the
// TLS, compression and authentication libraries it needs would be mapped and relocated before
// main on every start, though a game that plays offline never sends a request. It is the
// system's own library, opened by its versioned name through the system's usual search, just
// as linking it would have found it.
#include <curl/curl.h>

#include <string>

namespace engine
{
struct CurlLibrary
{
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;

    // The library, opened and initialised on the first call (thread-safe); nullptr, with
    // o_Error saying why, when it cannot be, and so for the rest of the process.
    static const CurlLibrary* Get(std::string& o_Error);
};
}  // namespace engine
