// The desktop's way of sending a run: one HTTP POST through libcurl. Only plain HTTP and
// HTTPS, no redirects, a time limit on connecting and on the whole exchange.
// libcurl is loaded when a run is first sent, not at start: with its TLS, Kerberos and LDAP
// libraries it was about 5.5 MB of the resident memory of every game that never sends one.
#include <curl/curl.h>

#include "platform/loaded_function.h"
#include "shell/submit.h"

namespace nova {

namespace {

constexpr std::size_t MaxAnswerBytes = 64 * 1024;
constexpr long ConnectSeconds = 10;
constexpr long WholeSeconds = 180;  // the server plays the whole game back before it answers
constexpr const char* CurlLibrary = "libcurl.so.4";

// The few libcurl calls made here, found in the library once it is loaded.
struct Curl {
    CURLcode (*GlobalInit)(long) = nullptr;
    CURL* (*EasyInit)() = nullptr;
    CURLcode (*SetOption)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*Perform)(CURL*) = nullptr;
    CURLcode (*GetInfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*ErrorText)(CURLcode) = nullptr;
    void (*Cleanup)(CURL*) = nullptr;
    curl_slist* (*ListAppend)(curl_slist*, const char*) = nullptr;
    void (*ListFree)(curl_slist*) = nullptr;
    bool Ready = false;
};

// Loaded and started once; kept loaded for the rest of the run.
const Curl& LoadedCurl() {
    static const Curl curl = [] {
        Curl c;
        void* library = SDL_LoadObject(CurlLibrary);
        if (library == nullptr) return c;
        const auto has = [library](const char* name, auto& to) { return FindFunction(library, name, to); };
        c.Ready = has("curl_global_init", c.GlobalInit) && has("curl_easy_init", c.EasyInit) &&
                  has("curl_easy_setopt", c.SetOption) && has("curl_easy_perform", c.Perform) &&
                  has("curl_easy_getinfo", c.GetInfo) && has("curl_easy_strerror", c.ErrorText) &&
                  has("curl_easy_cleanup", c.Cleanup) && has("curl_slist_append", c.ListAppend) &&
                  has("curl_slist_free_all", c.ListFree) && c.GlobalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return c;
    }();
    return curl;
}

std::size_t Gather(char* data, std::size_t size, std::size_t count, void* to) {
    auto& body = *static_cast<std::string*>(to);
    const std::size_t n = size * count;
    body.append(data, std::min(n, MaxAnswerBytes - std::min(MaxAnswerBytes, body.size())));
    return n;
}

}  // namespace

SubmitReply PostReplayWithCurl(const std::string& url, const std::vector<uint8_t>& body) {
    SubmitReply reply;
    const Curl& api = LoadedCurl();
    if (!api.Ready) {
        reply.Error = std::string("libcurl could not be loaded (") + CurlLibrary + ")";
        return reply;
    }
    CURL* curl = api.EasyInit();
    if (!curl) {
        reply.Error = "libcurl could not start";
        return reply;
    }
    curl_slist* headers = nullptr;
    headers = api.ListAppend(headers, "Content-Type: application/octet-stream");
    headers = api.ListAppend(headers, "Accept: text/plain");
    headers = api.ListAppend(headers, "Expect:");
    api.SetOption(curl, CURLOPT_URL, url.c_str());
    api.SetOption(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api.SetOption(curl, CURLOPT_FOLLOWLOCATION, 0L);
    api.SetOption(curl, CURLOPT_NOSIGNAL, 1L);
    api.SetOption(curl, CURLOPT_CONNECTTIMEOUT, ConnectSeconds);
    api.SetOption(curl, CURLOPT_TIMEOUT, WholeSeconds);
    api.SetOption(curl, CURLOPT_USERAGENT, "NOVA RAY");
    api.SetOption(curl, CURLOPT_HTTPHEADER, headers);
    api.SetOption(curl, CURLOPT_POST, 1L);
    api.SetOption(curl, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(body.data()));
    api.SetOption(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    api.SetOption(curl, CURLOPT_WRITEFUNCTION, Gather);
    api.SetOption(curl, CURLOPT_WRITEDATA, &reply.Body);
    const CURLcode code = api.Perform(curl);
    if (code == CURLE_OK) {
        reply.Reached = true;
        api.GetInfo(curl, CURLINFO_RESPONSE_CODE, &reply.Status);
    } else {
        reply.Error = api.ErrorText(code);
    }
    api.ListFree(headers);
    api.Cleanup(curl);
    return reply;
}

}  // namespace nova
