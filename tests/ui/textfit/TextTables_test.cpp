// The generated text tables in both languages: every text the English table gives has its German
// text, and each language is named in its own name (the language list, and the current
// language's name the language window shows before one is picked).
#include "services/GlobalMessageDatabase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kEnglish = 1;
constexpr int kGerman = 2;
constexpr int kCurrentLanguageName = 2910;

std::string textOf(GlobalMessageDatabase& table, int language, int id)
{
    table.currentLanguage_ = language;
    return GlobalMessageDatabase::toAscii(table.getMessage(id));
}

} // namespace

TEST(TextTables, EveryEnglishTextHasItsGermanText)
{
    GlobalMessageDatabase table(qbtest::mediaDir());
    int texts = 0;
    std::string missing;
    for (int id = 0; id < GlobalMessageDatabase::MAXIMAL_DATABASE_ENTRIES; ++id) {
        table.currentLanguage_ = kEnglish;
        if (table.getMessage(id).empty())
            continue;
        ++texts;
        table.currentLanguage_ = kGerman;
        if (table.getMessage(id).empty())
            missing += " " + std::to_string(id);
    }
    EXPECT_GT(texts, 200) << "the English table is nearly empty";
    EXPECT_TRUE(missing.empty()) << "texts without German:" << missing;
}

TEST(TextTables, EachLanguageIsNamedInItsOwnName)
{
    GlobalMessageDatabase table(qbtest::mediaDir());
    const std::vector<std::string> names = table.getLanguageNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(GlobalMessageDatabase::toAscii(names[kEnglish]), "English");
    EXPECT_EQ(GlobalMessageDatabase::toAscii(names[kGerman]), "Deutsch");
    EXPECT_EQ(textOf(table, kEnglish, kCurrentLanguageName), "English");
    EXPECT_EQ(textOf(table, kGerman, kCurrentLanguageName), "Deutsch") << "German players must not read \"Englisch\"";
}
