/*
 * Checks a recorded game on this machine, sends it in one request and turns the reply into a
 * printed line and an exit status. The address, the file, its decoding, how the game ended, the
 * name and the transport are checked in that order, and the first failure returns before anything
 * is sent.
 */
#include "shell/submit.h"

#include <ostream>

#include "frontend/ranking_names.h"
#include "platform/files.h"
#include "replay/replay_format.h"

namespace nova {

std::string PercentEncoded(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // A plain char may be negative for bytes above 127, which would make the table index below
        // negative. Byte 0xE3 gives Hex[14] and Hex[3], so "%E3".
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '_' ||
            b == '.' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += Hex[b >> 4];
            out += Hex[b & 15];
        }
    }
    return out;
}

int SubmitReplayFile(const SubmitRequest& request, const SubmitTransport& transport, std::ostream& out,
                     std::ostream& err) {
    std::string server = request.Server.empty() ? DefaultRankingServer : request.Server;
    if (server.rfind("http://", 0) != 0 && server.rfind("https://", 0) != 0) {
        err << "novaray: --server takes an http:// or https:// address, not '" << server << "'; nothing was sent\n";
        return submitcode::Unreachable;
    }
    while (!server.empty() && server.back() == '/') server.pop_back();

    const std::string file = request.ReplayFile.string();
    const auto bytes = ReadFileCapped(request.ReplayFile, MaxReplayBytes + 1);
    if (!bytes) {
        err << "novaray: " << file << ": cannot open the file; nothing was sent\n";
        return submitcode::Refused;
    }
    const DecodedReplay decoded = DecodeReplay(bytes->data(), bytes->size());
    if (!decoded.Replay) {
        err << "novaray: " << file << ": " << decoded.Error << "; nothing was sent\n";
        return submitcode::Refused;
    }
    if (decoded.Replay->End != ReplayEnd::Ranking) {
        err << "novaray: " << file << ": this game did not reach the ranking (it " << ReplayEndName(decoded.Replay->End)
            << "); nothing was sent\n";
        return submitcode::Refused;
    }
    // Converted before it is checked, so the name that passes is exactly the one sent.
    const std::string name = FullWidthName(request.Name);
    if (const std::string problem = RankingNameProblem(name); !problem.empty()) {
        err << "novaray: " << problem << "; nothing was sent\n";
        return submitcode::Refused;
    }
    // Tested last, so a bad file or name is still reported when there is no transport.
    if (!transport) {
        err << "novaray: this build cannot send runs to a ranking server (it was built without libcurl)\n";
        return submitcode::Unreachable;
    }

    // Trailing slashes are gone from the server by now, so the path joins with a single one. The
    // file's original bytes are sent, not the decoded replay.
    const SubmitReply reply = transport(server + "/api/runs?name=" + PercentEncoded(name), *bytes);
    if (!reply.Reached) {
        err << "novaray: cannot reach the ranking server at " << server << ": " << reply.Error << "\n";
        return submitcode::Unreachable;
    }
    const bool ranked = reply.Status == 200 || reply.Status == 201;
    // The opening words, not the status, mark a ranking server's answer: a web page sent with
    // status 200 fails this test and ends as Refused.
    const bool ours = reply.Body.rfind("ranked:", 0) == 0 || reply.Body.rfind("already ranked:", 0) == 0 ||
                      reply.Body.rfind("not ranked:", 0) == 0;
    if (ours) {
        (ranked ? out : err) << reply.Body << (reply.Body.empty() || reply.Body.back() != '\n' ? "\n" : "");
    } else {
        // A gateway's own error page: the ranking server behind it was not reached.
        const bool gateway = reply.Status == 502 || reply.Status == 503 || reply.Status == 504;
        err << "novaray: " << server << " answered HTTP " << reply.Status << ", not as a NOVA RAY ranking server\n";
        // For example, 503 returns Unreachable while 404 returns Refused.
        return gateway ? submitcode::Unreachable : submitcode::Refused;
    }
    return ranked ? submitcode::Ranked : submitcode::Refused;
}

}  // namespace nova
