#include "desktop/mihomo_config.h"
#include "share_link.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace {

using namespace korvel::vpn;

QStringList mixedLinks(int count)
{
    const QString vmessWs =
        QStringLiteral("vmess://")
        + QString::fromLatin1(
            QByteArray(
                R"({"add":"ws.example.net","port":"443","id":"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0","net":"ws","tls":"tls","ps":"WS","path":"/ray"})")
                .toBase64());
    const QString vmessGrpc =
        QStringLiteral("vmess://")
        + QString::fromLatin1(
            QByteArray(
                R"({"add":"grpc.example.net","port":8443,"id":"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0","net":"grpc","tls":"tls","path":"svc"})")
                .toBase64());
    const QStringList kinds{
        vmessWs,
        vmessGrpc,
        QStringLiteral(
            "vless://0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0@vless.example.net:443?security=reality&pbk=KEY&sid=ab&sni=www.example.com&flow=xtls-rprx-vision#%E6%9D%B1%E4%BA%AC"),
        QStringLiteral("ss://") + QString::fromLatin1(QByteArray("aes-256-gcm:password").toBase64())
            + QStringLiteral("@ss.example.net:8388#SS"),
        QStringLiteral("hy2://password@hy.example.net?obfs=salamander&obfs-password=x&upmbps=50&insecure=1#HY"),
    };
    QStringList links;
    for (int i = 0; i < count; ++i)
        links.append(kinds[i % kinds.size()]);
    return links;
}

const QString kSecret = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef");

void BM_ParseLinksAndWriteConfig(benchmark::State& state)
{
    const QStringList links = mixedLinks(10000);
    for (auto _ : state) {
        int parsedCount = 0;
        for (const QString& link : links) {
            const ParsedVpnUri parsed = parseVpnUri(link);
            parsedCount += int(parsed.kind());
        }
        const ParsedVpnUri chosen = parseVpnUri(links.first());
        const QString text = MihomoConfigBuilder::toYamlText(
            MihomoConfigBuilder::build(singboxOutboundFromProfile(chosen.kind(), chosen.profile()), kSecret));
        benchmark::DoNotOptimize(parsedCount);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_ParseLinksAndWriteConfig);

// The floor writes the same volume as JSON: the 10,000 parsed servers and the one configuration,
// already built, so the ratio shows what reading the links costs.
void BM_ParseLinksAndWriteConfig_Floor(benchmark::State& state)
{
    std::vector<nlohmann::ordered_json> servers;
    for (const QString& link : mixedLinks(10000))
        servers.push_back(parseVpnUri(link).profile().toJson());
    const ParsedVpnUri chosen = parseVpnUri(mixedLinks(1).first());
    const auto document =
        MihomoConfigBuilder::build(singboxOutboundFromProfile(chosen.kind(), chosen.profile()), kSecret);
    for (auto _ : state) {
        std::size_t written = 0;
        for (const auto& server : servers)
            written += server.dump().size();
        const std::string text = document.dump(2);
        benchmark::DoNotOptimize(written);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_ParseLinksAndWriteConfig_Floor);

}  // namespace
