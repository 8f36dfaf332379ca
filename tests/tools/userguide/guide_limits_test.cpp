// What the system does not do: the README's section "What it does not do" and the user guide's chapter "What this
// version does not do" each give every limit a user meets one item (bullet), found by the limit's key phrase, so that
// neither list leaves a limit out, says one twice or holds one the other lacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/userguide/source_document.h"

namespace tmn::userguide {
namespace {

// One phrase per limit: in that limit's item of each list, and in no other item.
const std::vector<std::string> kLimitPhrases = {
    "automation lanes",  // no host parameters (and Audacity takes the state when the editor closes)
    "crashes",           // hosted plug-ins run inside the process
    "renamed",           // programs and banks keep the names they are made with
    "kept in memory",    // a save the folder cannot take lasts until the program quits
    "ASIO",              // the live host plays through ALSA, OSS or JACK
    "XWayland",          // the editor is an X11 window
};

struct LimitList {
    const char* document;
    const char* heading;  // the heading's whole line
};

constexpr LimitList kLimitLists[] = {
    {"README.md", "## What it does not do"},
    {"docs/userguide.md", "# What this version does not do"},
};

// The bullets under the heading line, each with its indented continuation lines joined by a space; the list ends at
// the next heading. Paragraphs between the bullets are not items.
std::vector<std::string> listItemsUnder(const std::string& text, const std::string& heading) {
    std::vector<std::string> items;
    std::stringstream lines(text);
    bool underHeading = false;
    bool inItem = false;
    for (std::string line; std::getline(lines, line);) {
        if (!underHeading) {
            underHeading = line == heading;
        } else if (line.starts_with('#')) {
            break;
        } else if (line.starts_with("- ")) {
            items.push_back(line.substr(2));
            inItem = true;
        } else if (inItem && line.starts_with(' ') && line.find_first_not_of(' ') != std::string::npos) {
            items.back() += " " + line.substr(line.find_first_not_of(' '));
        } else {
            inItem = false;
        }
    }
    return items;
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What keeps the items from being one per phrase: a phrase in no item or in several, an item with no phrase or with
// several. Empty when each phrase is in exactly one item and each item holds exactly one phrase.
std::vector<std::string> limitMismatches(const std::vector<std::string>& items,
                                         const std::vector<std::string>& phrases) {
    std::vector<std::string> mismatches;
    for (const std::string& phrase : phrases) {
        const auto count = std::ranges::count_if(items, [&](const std::string& item) { return holds(item, phrase); });
        if (count != 1) mismatches.push_back("\"" + phrase + "\" is in " + std::to_string(count) + " items");
    }
    for (const std::string& item : items) {
        const auto count =
            std::ranges::count_if(phrases, [&](const std::string& phrase) { return holds(item, phrase); });
        if (count != 1) mismatches.push_back("an item holds " + std::to_string(count) + " phrases: " + item);
    }
    return mismatches;
}

TEST(GuideLimits, TheListReaderTakesOnlyTheSectionsBullets) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"bullets with continuations, up to the next heading",
         "# Before\n- not this\n## Limits\nA paragraph.\n\n- one\n  continued\n- two\n\nAfter the list.\n  indented\n"
         "## Next\n- not this either\n",
         {"one continued", "two"}},
        {"a deeper heading ends the list too", "## Limits\n- one\n### Sub\n- not this\n", {"one"}},
        {"a heading that only starts alike is another", "## Limits yet\n- not this\n", {}},
        {"no such heading", "# Other\n- not this\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listItemsUnder(c.text, "## Limits"), c.items);
    }
}

TEST(GuideLimits, EachPhraseNeedsExactlyOneItemAndEachItemOnePhrase) {
    const std::vector<std::string> phrases = {"ASIO", "renamed"};
    struct Case {
        const char* name;
        std::vector<std::string> items;
        bool matches;
    };
    const Case cases[] = {
        {"one item each", {"No ASIO.", "Cannot be renamed."}, true},
        {"an item missing", {"No ASIO."}, false},
        {"an item twice", {"No ASIO.", "Cannot be renamed.", "Nothing renamed."}, false},
        {"an item with two phrases", {"No ASIO, nothing renamed."}, false},
        {"an item with no phrase", {"No ASIO.", "Cannot be renamed.", "Something else."}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(limitMismatches(c.items, phrases).empty(), c.matches);
    }
}

TEST(GuideLimits, ReadmeAndGuideListEachLimitOnce) {
    for (const LimitList& list : kLimitLists) {
        SCOPED_TRACE(list.document);
        const std::string text = sourceDocumentText(list.document);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(limitMismatches(listItemsUnder(text, list.heading), kLimitPhrases), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace tmn::userguide
