/*
 * Builds the ranking's web page as one string: a fixed head, one section per level with a table of
 * its runs, and the closing tags. Runs appear in the order given and with the place each carries,
 * so sorting and numbering belong to the caller. Player names pass through the escaper on their
 * way into the markup.
 */
#include "ranking_page.h"

namespace nova::ranking {

namespace {

// Leaves the body and the "levels" div open; RankingPage closes them at its end. The class names
// in the style rules must match those it writes.
constexpr const char* Head = R"html(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>NOVA RAY world ranking</title>
<style>
  body { background: #050814; color: #e8ecff; font-family: "VL PGothic", "IPAPGothic", sans-serif; margin: 2em; }
  h1 { font-style: italic; letter-spacing: 0.1em; color: #ffffff; text-shadow: 3px 3px #303a80; }
  p.note { color: #9aa4d0; max-width: 60em; }
  .levels { display: flex; flex-wrap: wrap; gap: 2em; }
  section { background: #0d1330; border: 1px solid #2a3470; padding: 1em 1.5em; flex: 1 1 24em; max-width: 36em; }
  h2 { font-style: italic; color: #ffd84a; margin-top: 0; }
  table { border-collapse: collapse; width: 100%; }
  th { text-align: left; color: #9aa4d0; font-weight: normal; border-bottom: 1px solid #2a3470; }
  td, th { padding: 0.25em 0.6em; }
  td.score, td.stage, td.place { text-align: right; font-variant-numeric: tabular-nums; }
  tr:nth-child(even) td { background: #111a40; }
  a { color: #7fd4ff; }
  .empty { color: #6a74a0; }
</style>
</head>
<body>
<h1>NOVA RAY &mdash; WORLD RANKING</h1>
<p class="note">Every run here was played back by the server from its replay before it was ranked: the stage and
score are what the playback reached.</p>
<div class="levels">
)html";

// 11 to 13 are tested first because they break the last-digit rule: 1 gives ST, 22 gives ND, but
// 12 and 112 give TH. A last digit of 0 or 4 to 9 gives TH too.
const char* Suffix(int place) {
    static constexpr const char* Suffixes[] = {"ST", "ND", "RD"};
    const int lastTwo = place % 100;
    if (lastTwo >= 11 && lastTwo <= 13) return "TH";
    const int last = place % 10;
    return last >= 1 && last <= 3 ? Suffixes[last - 1] : "TH";
}

}  // namespace

std::string HtmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so an ampersand just written is not escaped again: "<b>&" becomes
    // "&lt;b&gt;&amp;". Bytes of multi-byte UTF-8 characters match no case and pass unchanged.
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string RankingPage(const std::array<std::vector<RankedRun>, LevelCount>& levels, bool watchable) {
    std::string page = Head;
    for (int level = 0; level < LevelCount; ++level) {
        page += "<section id=\"" + HtmlEscaped(LevelName(level)) + "\">\n<h2>" + LevelName(level) + " RANKING</h2>\n";
        const auto& runs = levels[static_cast<std::size_t>(level)];
        if (runs.empty()) {
            // Closes its own section, because the continue skips the closing tags below.
            page += "<p class=\"empty\">No run ranked yet.</p>\n</section>\n";
            continue;
        }
        page += "<table>\n<tr><th></th><th>NAME</th><th>STAGE</th><th>SCORE</th><th>DATE</th><th></th></tr>\n";
        for (const RankedRun& run : runs) {
            const std::string replay = "/replays/" + run.Hash + ".nrr";  // the hash is 64 hex digits
            // With the browser version served, the link opens the player and hands it the replay's
            // path as a parameter; otherwise it leads to the replay file itself.
            const std::string link = watchable ? "/play/?replay=" + replay : replay;
            // The first ten characters of an ISO date are its year, month and day, so the time is
            // left out.
            page += "<tr><td class=\"place\">" + std::to_string(run.Place) + Suffix(run.Place) + "</td><td>" +
                    HtmlEscaped(run.Name) + "</td><td class=\"stage\">" + StageText(run.Stage) +
                    "</td><td class=\"score\">" + std::to_string(run.Score) + "</td><td>" +
                    IsoDate(run.SubmittedAt).substr(0, 10) + "</td><td><a class=\"watch\" href=\"" + link + "\">" +
                    (watchable ? "watch" : "replay") + "</a></td></tr>\n";
        }
        page += "</table>\n</section>\n";
    }
    page += "</div>\n</body>\n</html>\n";
    return page;
}

}  // namespace nova::ranking
