// The desktop's way of sending a run: one HTTP POST through libcurl. Only plain HTTP and
// HTTPS, no redirects, a time limit on connecting and on the whole exchange.
#include <curl/curl.h>

#include "shell/submit.h"

namespace nova {

namespace {

constexpr std::size_t MaxAnswerBytes = 64 * 1024;
constexpr long ConnectSeconds = 10;
constexpr long WholeSeconds = 180;  // the server plays the whole game back before it answers

std::size_t Gather(char* data, std::size_t size, std::size_t count, void* to) {
    auto& body = *static_cast<std::string*>(to);
    const std::size_t n = size * count;
    body.append(data, std::min(n, MaxAnswerBytes - std::min(MaxAnswerBytes, body.size())));
    return n;
}

}  // namespace

SubmitReply PostReplayWithCurl(const std::string& url, const std::vector<uint8_t>& body) {
    SubmitReply reply;
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CURL* curl = ready ? curl_easy_init() : nullptr;
    if (!curl) {
        reply.Error = "libcurl could not start";
        return reply;
    }
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
    headers = curl_slist_append(headers, "Accept: text/plain");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, WholeSeconds);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "NOVA RAY");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(body.data()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Gather);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.Body);
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        reply.Reached = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.Status);
    } else {
        reply.Error = curl_easy_strerror(code);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

}  // namespace nova
