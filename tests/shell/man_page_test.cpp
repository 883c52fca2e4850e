// The man page (data/novaray.6) is written by hand; these checks keep it in step with what the
// program itself says in --help and --version, so a new or renamed option cannot be missed.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "shell/command_line.h"

namespace nova {
namespace {

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// What a line of roff shows, near enough for comparing words: font changes dropped, \- as -.
std::string PlainRoff(const std::string& line) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            const char next = line[i + 1];
            if (next == '-') text += '-';
            if (next == 'f' && i + 2 < line.size()) ++i;  // \fB, \fI, \fR
            ++i;
        } else {
            text += line[i];
        }
    }
    return text;
}

// A macro line's arguments run together, as the alternating-font macros (.BR, .BI) show them:
// `.BI \-\-scale " N"` reads "--scale N".
std::string MacroText(const std::string& line) {
    const auto space = line.find(' ');
    if (space == std::string::npos) return "";
    std::string text;
    bool quoted = false;
    for (char c : PlainRoff(line.substr(space + 1))) {
        if (c == '"')
            quoted = !quoted;
        else if (c != ' ' || quoted)
            text += c;
    }
    return text;
}

// The options of --help: the left column ("--scale N", "-h, --help") to its one-line help.
std::map<std::string, std::string> HelpOptions() {
    std::map<std::string, std::string> options;
    std::istringstream lines(UsageText());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  -", 0) != 0) continue;
        const auto gap = line.find("  ", 2);
        options[line.substr(2, gap - 2)] = Trimmed(line.substr(gap));
    }
    return options;
}

struct ManPage {
    std::string Title;                              // the .TH line
    std::map<std::string, std::string> Options;      // each option of OPTIONS to its paragraph
    std::map<std::string, std::string> ExitStatuses;  // each status of EXIT STATUS to its paragraph
};

ManPage ReadManPage() {
    ManPage page;
    std::ifstream file(std::string(NOVA_SOURCE_DIR) + "/data/novaray.6");
    std::string section, tag, line;
    std::map<std::string, std::string>* list = nullptr;
    bool tagNext = false;
    while (std::getline(file, line)) {
        if (line.rfind(".TH ", 0) == 0) page.Title = line;
        if (line.rfind(".SH ", 0) == 0) {
            section = Trimmed(PlainRoff(line.substr(4)));
            list = section == "OPTIONS" ? &page.Options : section == "EXIT STATUS" ? &page.ExitStatuses : nullptr;
            tag.clear();
            continue;
        }
        if (list == nullptr) continue;
        if (line == ".TP") {
            tagNext = true;
        } else if (line.rfind(".PP", 0) == 0) {
            tag.clear();
        } else if (tagNext) {
            tag = line.rfind('.', 0) == 0 ? MacroText(line) : PlainRoff(line);
            (*list)[tag];
            tagNext = false;
        } else if (!tag.empty()) {
            std::string& text = (*list)[tag];
            text += (text.empty() ? "" : " ") + (line.rfind('.', 0) == 0 ? MacroText(line) : PlainRoff(line));
        }
    }
    return page;
}

TEST(ManPage, ListsEveryOptionOfTheHelpAndNoOther) {
    const ManPage page = ReadManPage();
    const auto help = HelpOptions();
    ASSERT_GE(help.size(), 5u) << "the usage text no longer reads as expected:\n" << UsageText();
    for (const auto& [option, text] : help) {
        const auto found = page.Options.find(option);
        if (found == page.Options.end()) {
            ADD_FAILURE() << "data/novaray.6 lacks " << option;
            continue;
        }
        EXPECT_NE(found->second.find(text), std::string::npos)
            << "data/novaray.6 describes " << option << " as \"" << found->second << "\", --help as \"" << text
            << "\"";
    }
    for (const auto& [option, text] : page.Options)
        EXPECT_EQ(help.count(option), 1u) << "data/novaray.6 lists " << option << ", which --help does not";
}

TEST(ManPage, NamesTheProgramsVersionAndItsExitStatuses) {
    const ManPage page = ReadManPage();
    std::string version = VersionText();
    version.pop_back();  // the newline
    EXPECT_NE(page.Title.find("\"" + version + "\""), std::string::npos) << page.Title << " is not of " << version;
    for (int status : {exitcode::Ok, exitcode::Failed, exitcode::BadUsage})
        EXPECT_EQ(page.ExitStatuses.count(std::to_string(status)), 1u) << "no exit status " << status;
}

}  // namespace
}  // namespace nova
