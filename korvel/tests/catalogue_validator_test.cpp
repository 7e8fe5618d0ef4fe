/*
 * Checks the rules for locale files by running the catalogue script as a separate process in
 * validate mode and reading its exit code and error output. Faulty files must be refused with a
 * message that names the problem, and files within the rules must pass. The last test starts no
 * process: it looks up each key of a required list in the generated key table and compares
 * argument counts.
 */
#include "catalogue_script.h"
#include "gen/text_keys.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvel::l10n {
namespace {

using korvel::testing::catalogueTexts;
using korvel::testing::l10nTestData;
using korvel::testing::runCatalogue;

TEST(CatalogueValidatorTest, RejectsLocaleFilesTheBaseDoesNotAllow)
{
    struct Case {
        const char* file;
        const char* tag;
        const char* error;
    };
    // Each error is a fragment that must occur somewhere in the script's error output, so the text
    // around it may change freely. The tag matters as much as the file: unknown_key.json fails on
    // its key as fr-FR, but on the locale itself as de-DE.
    const Case cases[] = {
        {"unknown_key.json", "fr-FR", "unknown key 'common.retyr'"},
        {"missing_argument.json", "fr-FR", "'vpn.home.statusActive' takes 1 argument(s) and must use {1}, not none"},
        {"extra_argument.json", "fr-FR", "'common.retry' takes 0 argument(s) and must use none, not {1}"},
        {"argument_beyond_count.json", "fr-FR", "must use {1}, not {2}"},
        {"forbidden_group.json", "fr-FR", "group 'mail' is not allowed in fr-FR"},
        {"forbidden_group.json", "ar-SA", "group 'mail' is not allowed in ar-SA"},
        {"forbidden_subgroup.json", "zh-TW", "group 'moreHub.email' is not allowed in zh-TW"},
        {"fixed_text.json", "fr-FR", "'network.signal.ssid' is the same in every locale"},
        {"same_as_key.json", "fr-FR", "'checkout.retry' always reads like 'esimLive.notices.tryAgain'"},
        {"technical_pillar_body.json", "fr-FR",
         "'onboarding.welcome.pillars.technical.p1.body' always reads like 'onboarding.welcome.pillars.bold.p1.body'"},
        {"short_list.json", "fr-FR", "'devices.months' must be a list of 12 texts"},
        {"key_as_group.json", "fr-FR", "'common.retry' must be a text"},
        {"unknown_key.json", "de-DE", "de-DE: no such further locale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " as " + c.tag);
        const auto run = runCatalogue({QStringLiteral("validate"), QStringLiteral("--texts"), catalogueTexts(),
                                       QStringLiteral("--locale"), QString::fromLatin1(c.tag),
                                       l10nTestData(QStringLiteral("bad/") + QString::fromLatin1(c.file))});
        // Exactly 1 and not merely non-zero: runCatalogue gives -1 when the script crashes or does
        // not finish within 30 seconds, and that must not pass for a refusal.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.error))) << run.errors.toStdString();
    }
}

TEST(CatalogueValidatorTest, AcceptsLocaleFilesWithinTheBase)
{
    struct Case {
        const char* file;
        const char* tag;
    };
    // The two files under bad/ are refused for other locales in the test above and accepted here
    // as zh-CN, so what is allowed depends on the locale and not on the file alone.
    const Case cases[] = {
        {"units/fr-FR.json", "fr-FR"},
        {"units/zh-TW.json", "zh-TW"},
        {"units/hi-IN.json", "hi-IN"},             // its own short "hours ago" for identities, its own QR-install title
        {"bad/forbidden_subgroup.json", "zh-CN"},  // the one locale with its own mail hub entry
        {"bad/forbidden_group.json", "zh-CN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto run = runCatalogue({QStringLiteral("validate"), QStringLiteral("--texts"), catalogueTexts(),
                                       QStringLiteral("--locale"), QString::fromLatin1(c.tag),
                                       l10nTestData(QString::fromLatin1(c.file))});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    }
}

TEST(CatalogueValidatorTest, BaseOffersEveryKeyTheScreensReadWithItsArgumentCount)
{
    QFile file(l10nTestData(QStringLiteral("required_keys.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int checked = 0;
    while (!file.atEnd()) {
        // A line holds a key, one blank and the number of arguments, such as
        // "vpn.home.statusActive 1". Empty lines and those starting with # are skipped.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '));
        // split keeps empty parts, so a doubled blank gives three parts and stops the test instead
        // of being misread.
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        const std::optional<TextKey> key = findTextKey(parts[0]);
        // Must be an ASSERT, as the next line dereferences the key.
        ASSERT_TRUE(key.has_value()) << "missing key " << parts[0].toStdString();
        EXPECT_EQ(textKeyArgCount(*key), parts[1].toInt()) << parts[0].toStdString();
        ++checked;
    }
    // Without this floor, an empty or cut-down list would pass with little or nothing checked.
    EXPECT_GT(checked, 150);
}

}  // namespace
}  // namespace korvel::l10n
