#include "api/service_client_providers.h"
#include "api/shared_providers.h"
#include "features/auth/application/auth_providers.h"
#include "kit/app/memory_preferences_store.h"
#include "kit/wait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace korvel {
namespace {

struct CandidateCase {
    const char* name;
    QStringList entries;
    QList<QUrl> expected;
};

TEST(SharedProvidersTest, CandidatesKeepOnlyTheMakersHttpsHosts)
{
    const QUrl builtIn("https://api.korvel.app/api");
    const CandidateCase cases[] = {
        {"built-in", {}, {builtIn}},
        {"blanks and a bare path", {"  https://edge.korvel.app/  "}, {QUrl("https://edge.korvel.app/api")}},
        {"second domain with its own path", {"https://korvel.net/v2"}, {QUrl("https://korvel.net/v2")}},
        {"plain http dropped", {"http://api.korvel.app/api"}, {builtIn}},
        {"other host dropped", {"https://korvel.app.evil.com/api", "https://notkorvel.app/api"}, {builtIn}},
        {"no host dropped", {"/api", ""}, {builtIn}},
        {"order kept",
         {"https://b.korvel.net", "https://a.korvel.app"},
         {QUrl("https://b.korvel.net/api"), QUrl("https://a.korvel.app/api")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveApiCandidates(c.entries), c.expected) << c.name;
}

TEST(SharedProvidersTest, HostStoreKeepsOneKeyWhateverItIsAsked)
{
    testing::MemoryPreferencesStore prefs;
    SharedPrefsHostStore store(prefs);
    store.writeString("anything", "https://edge.korvel.app");
    QCoreApplication::processEvents();
    EXPECT_EQ(prefs.getString("korvel.api.lastGoodHost"), "https://edge.korvel.app");
    EXPECT_EQ(store.readString("other"), "https://edge.korvel.app");
}

TEST(SharedProvidersTest, ServicesNotPutInByStartUpNameThemselves)
{
    ProviderContainer container;
    const auto messageOf = [&](auto read) -> std::string {
        try {
            read();
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    };
    EXPECT_EQ(messageOf([&] { container.read(sharedPreferencesProvider); }),
              "override sharedPreferencesProvider in main with the bootstrapped instance");
    EXPECT_EQ(messageOf([&] { container.read(authClientProvider); }),
              "override authClientProvider in main with the prod base URL");
    EXPECT_EQ(messageOf([&] { container.read(ticketsClientProvider); }),
              "override ticketsClientProvider in main with the customer-panel BFF base URL");
    EXPECT_EQ(messageOf([&] { container.read(mailClientProvider); }),
              "override mailClientProvider in main with the prod base URL");
}

TEST(SharedProvidersTest, TheTransportIsBuiltOverTheResolverFromThePreferences)
{
    auto prefs = std::make_shared<testing::MemoryPreferencesStore>();
    ProviderContainer container({sharedPreferencesProvider.overrideWithValue(prefs)});
    auto transport = container.read(apiHttpClientProvider);
    EXPECT_EQ(transport->attemptTimeout(), std::chrono::seconds(8));
    EXPECT_EQ(container.read(apiHostResolverProvider)->current(), QUrl("https://api.korvel.app/api"));
}

}  // namespace
}  // namespace korvel
