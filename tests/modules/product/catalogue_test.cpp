/*
 * Checks the module catalogue: released rows keep their index, every row is whole and uniquely
 * named, the seven categories appear in chooser order, and name lookups answer a row or nothing.
 * The released-row check joins the name, category and availability of the first kReleasedRows rows
 * into one text and hashes it with FNV-1a. Any rename, reorder or availability change among those
 * rows changes the hash. Spot checks by index then point a failing hash at a single row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "modules/product/module_catalogue.h"
#include "tests/support/fnv1a.h"

namespace tmn::test {
namespace {

// Stored chunks and MIDI maps name a module by its registry index, so the rows they know never move: the first
// kReleasedRows rows, whose names, categories and availability hash to kReleasedRowsHash. New rows go after them.
constexpr int kReleasedRows = 62;
constexpr std::uint64_t kReleasedRowsHash = 0xf783cd576cb9e2eeull;

std::uint64_t releasedRowsHash() {
    std::string text;
    for (int index = 0; index < kReleasedRows; ++index) {
        const ModuleCatalogueRow& row = moduleCatalogue()[index];
        // Each row adds "name,category,1" or "name,category,0" and a newline, so swapping two rows
        // changes the text even though no row's contents change.
        text += std::string(row.name) + "," + std::to_string(row.category) + "," + (row.available ? "1" : "0") + "\n";
    }
    return fnv1a({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::string catalogueOrder() {
    std::string order;
    // Only for the failure message, to show the whole order on one line.
    for (const ModuleCatalogueRow& row : moduleCatalogue()) order += std::string(row.name) + " ";
    return order;
}

TEST(ModuleCatalogue, ReleasedRowsKeepTheirRegistryIndex) {
    // Stops here if the catalogue has fewer rows than were released, since the hash loop would
    // read past its end.
    ASSERT_GE(kModuleCount, kReleasedRows);
    EXPECT_EQ(releasedRowsHash(), kReleasedRowsHash) << "a released row moved or changed: " << catalogueOrder();
    // Reference figures of the registry: the rows that tests and stored maps name by index.
    const struct {
        int index;
        const char* name;
        int category;
        bool available;
    } figures[] = {
        {0, "vsthost", kEffects, true},
        {9, "pre_01", kPreamps, true},
        {17, "power_01", kPoweramps, true},
        {23, "convolver", kSpeakers, true},
        {25, "ped_screamer", kStompBoxes, true},
        {43, "utl_tuner", kTools, true},
        {50, "utl_splitter_a", kTools, false},
        {51, "utl_splitter_b", kTools, false},
        {52, "utl_splitter_merge", kTools, true},
        {58, "amp_01", kAmps, true},
        {61, "amp_10", kAmps, true},
    };
    // Each figure is checked both ways: the row at the index carries the name, and
    // catalogueIndexOf maps the name back to that index.
    for (const auto& figure : figures) {
        const ModuleCatalogueRow& row = moduleCatalogue()[figure.index];
        EXPECT_STREQ(row.name, figure.name) << figure.index;
        EXPECT_EQ(row.category, figure.category) << figure.name;
        EXPECT_EQ(row.available, figure.available) << figure.name;
        EXPECT_EQ(catalogueIndexOf(figure.name), figure.index);
    }
}

TEST(ModuleCatalogue, EveryRowIsWholeAndNamedOnce) {
    EXPECT_EQ(moduleCatalogue().size(), static_cast<std::size_t>(kModuleCount));
    std::set<std::string> names;
    std::set<std::string> shownNames;
    for (const ModuleCatalogueRow& row : moduleCatalogue()) {
        SCOPED_TRACE(row.name);
        // set::insert answers false in .second when the name is already present.
        EXPECT_TRUE(names.insert(row.name).second) << "registry name twice";
        EXPECT_TRUE(shownNames.insert(row.texts.shownName).second) << "shown name twice";
        EXPECT_NE(findModuleCategory(row.category), nullptr);
        EXPECT_NE(row.creator, nullptr);
        EXPECT_STREQ(row.texts.maker, kBrightwaterSound);
        const std::string_view description = row.texts.description;
        // ASSERT keeps back() from running on an empty view.
        ASSERT_FALSE(description.empty());
        EXPECT_EQ(description.back(), '.');
        EXPECT_EQ(description.find('\n'), std::string_view::npos) << "one line of the description file";
    }
}

TEST(ModuleCatalogue, CategoriesAreTheChoosersSevenInItsOrder) {
    const struct {
        int id;
        const char* name;
        int buttonImage;
    } figures[] = {
        {kStompBoxes, "Stomp boxes", 11},
        {kAmps, "Amps", 14},
        {kPreamps, "Preamps", 8},
        {kPoweramps, "Poweramps", 9},
        {kSpeakers, "Speakers", 10},
        {kEffects, "Effects", 12},
        {kTools, "Tools", 13},
    };
    // Ids, names and button images are compared position by position, so the chooser order matters
    // as well as the contents.
    ASSERT_EQ(moduleCategories().size(), std::size(figures));
    for (std::size_t i = 0; i < std::size(figures); ++i) {
        EXPECT_EQ(moduleCategories()[i].id, figures[i].id) << i;
        EXPECT_STREQ(moduleCategories()[i].name, figures[i].name) << i;
        EXPECT_EQ(moduleCategories()[i].buttonImage, figures[i].buttonImage) << i;
    }
    // Each category must hold at least one catalogue row.
    for (const ModuleCategoryRow& category : moduleCategories()) {
        bool used = false;
        for (const ModuleCatalogueRow& row : moduleCatalogue()) used = used || row.category == category.id;
        EXPECT_TRUE(used) << category.name;
    }
}

TEST(ModuleCatalogue, LookupsByNameAnswerTheRowOrNothing) {
    EXPECT_EQ(findCatalogueRow("amp_01"), &moduleCatalogue()[58]);
    EXPECT_EQ(moduleCreatorFor("amp_01"), moduleCatalogue()[58].creator);
    // Lookups are exact: the empty name, a missing zero, upper case, a trailing space and a test
    // module's name all miss in all three functions.
    for (const char* unknown : {"", "amp_1", "AMP_01", "amp_01 ", "test_stereo"}) {
        EXPECT_EQ(findCatalogueRow(unknown), nullptr) << unknown;
        EXPECT_EQ(catalogueIndexOf(unknown), -1) << unknown;
        EXPECT_EQ(moduleCreatorFor(unknown), nullptr) << unknown;
    }
    // 7 and -1 name no category.
    EXPECT_EQ(findModuleCategory(7), nullptr);
    EXPECT_EQ(findModuleCategory(-1), nullptr);
}

}  // namespace
}  // namespace tmn::test
