#pragma once
// Sending one recorded game to a world ranking server, only when the player asks for it with
// --submit. The server plays the replay back itself; what it says is printed as it comes.
// The HTTP request is made by a transport the program gives (libcurl on the desktop), so a
// build without one still builds and says so.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace nova {

constexpr const char* DefaultRankingServer = "http://127.0.0.1:8484";

namespace submitcode {
constexpr int Ranked = 0;       // the server ranked the run (now, or earlier)
constexpr int Refused = 1;      // the server, or the checks before sending, refused it
constexpr int Unreachable = 2;  // no answer from the server (or no way to send in this build)
}  // namespace submitcode

struct SubmitRequest {
    std::filesystem::path ReplayFile;
    std::string Name;    // as typed: plain letters become the grid's full-width ones
    std::string Server;  // http:// or https:// address; empty: DefaultRankingServer
};

struct SubmitReply {
    bool Reached = false;  // an HTTP answer came back
    long Status = 0;       // its status
    std::string Body;      // its body (the server's words)
    std::string Error;     // why it was not reached
};
// POSTs `body` to `url` with Accept: text/plain and returns what came back.
using SubmitTransport = std::function<SubmitReply(const std::string& url, const std::vector<uint8_t>& body)>;

// Checks the file and the name, sends them, prints the server's answer; returns a submitcode.
// Nothing is sent when the file is not a finished game or the name is not the grid's.
int SubmitReplayFile(const SubmitRequest& request, const SubmitTransport& transport, std::ostream& out,
                     std::ostream& err);

std::string PercentEncoded(std::string_view text);

// The libcurl transport (submit_curl.cpp, in builds that have libcurl).
SubmitReply PostReplayWithCurl(const std::string& url, const std::vector<uint8_t>& body);

}  // namespace nova
