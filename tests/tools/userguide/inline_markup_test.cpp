// The inline Markdown of the guide's texts becomes Pango markup; what Pango reads as markup is escaped.

#include <gtest/gtest.h>

#include "tools/userguide/inline_markup.h"

namespace tmn::userguide {
namespace {

// One Markdown input and the exact Pango markup pangoMarkup must return for it.
struct InlineMarkupCase {
    const char* markdown;
    const char* markup;
};

// The cases cover bold nested in italic and code spans whose content is escaped but not read as
// emphasis. Raw <, >, & and " become entities while ' stays. A backslash drops before a marker,
// while unmatched markers, a lone backslash and empty text come back unchanged.
TEST(InlineMarkup, MarkdownBecomesPangoMarkup) {
    const InlineMarkupCase cases[] = {
        {"plain words", "plain words"},
        {"**bold** and *italic*", "<b>bold</b> and <i>italic</i>"},
        {"*italic with **bold** inside*", "<i>italic with <b>bold</b> inside</i>"},
        {"`a < b & c`", "<span font_family=\"DejaVu Sans Mono\" size=\"92%\">a &lt; b &amp; c</span>"},
        {"`**not bold**`", "<span font_family=\"DejaVu Sans Mono\" size=\"92%\">**not bold**</span>"},
        {"<b>tags</b> & \"quotes\" 'kept'", "&lt;b&gt;tags&lt;/b&gt; &amp; &quot;quotes&quot; 'kept'"},
        {"\\*escaped\\* \\`", "*escaped* `"},
        {"a * b", "a * b"},
        {"**unclosed", "**unclosed"},
        {"*unclosed", "*unclosed"},
        {"****", "****"},
        {"`unclosed", "`unclosed"},
        {"trailing \\", "trailing \\"},
        {"", ""},
    };
    for (const InlineMarkupCase& c : cases) EXPECT_EQ(pangoMarkup(c.markdown), c.markup) << c.markdown;
}

// All four of <, >, & and " are replaced, including inside what looks like a tag and its
// attribute.
TEST(InlineMarkup, EscapedMarkupEscapesEveryMarkupCharacter) {
    EXPECT_EQ(escapedMarkup("<a href=\"x\">&</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
}

}  // namespace
}  // namespace tmn::userguide
