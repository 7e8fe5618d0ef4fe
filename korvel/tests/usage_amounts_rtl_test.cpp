#include "features/esim/application/esim_browse.h"
#include "features/esim/application/esim_topup.h"
#include "features/esim/application/owned_esim_detail.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "ui/korvel/korvel_text.h"

#include "kit/wait.h"
#include "right_to_left_line.h"
#include "utf8_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace korvel {
namespace {

using testing::RightToLeftLine;
using testing::u;

// Every line that sets an amount used against a cap or total: in a right-to-left locale each
// amount still reads left to right with its unit after it, and the amount used comes first in the
// line's own direction.
TEST(UsageAmountsRightToLeftTest, EachAmountReadsLeftToRightInAnArabicLine)
{
    ASSERT_EQ(testing::wait(l10n::LocaleSettings::instance().setLocale(l10n::AppLocale::arEg)), l10n::AppLocale::arEg);
    const auto& ar = l10n::tr();
    const QDateTime now = QDateTime::fromString(u("2026-03-10T12:00:00Z"), Qt::ISODate);
    const QTimeZone zone(QByteArrayLiteral("Europe/Berlin"));
    const KorvelEsim esim = KorvelEsim::fromJson(nlohmann::ordered_json::parse(
        R"({"state":"active","expiresAt":"2026-03-20T12:00:00Z","usage":{"usedMb":512,"totalMb":1536}})"));
    const KorvelEsimPlan topup = KorvelEsimPlan::fromJson(
        nlohmann::ordered_json::parse(R"({"id":"a","name":"Boost","data_mb":2048,"validity_days":30})"));
    const struct {
        const char* name;
        QString line;
        std::vector<const char*> amounts;  // as the line reads them
    } cases[] = {
        {"the developer VPN screen",
         ar.vpn.devVmess.thisMonth(ar.vpn.devVmess.usageUsed(), ar.vpn.devVmess.usageCap()),
         {"314 GB", "1 TB"}},
        {"an owned eSIM card", ownedEsimCard(esim, now, zone).usageLine, {"512 MB", "1.5 GB"}},
        {"an eSIM's status", esimStatusDetail(esim, esim.usage, now, zone), {"512 MB", "1.5 GB"}},
        {"a top-up offer", esimTopupSubtitle(topup), {"2 GB"}},
    };
    (void)testing::wait(l10n::LocaleSettings::instance().setLocale(l10n::AppLocale::en));

    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.line.toStdString());
        const RightToLeftLine shown(c.line, ui::KorvelText::mono({}, 9).font);
        qreal before = std::numeric_limits<qreal>::max();
        for (const char* amount : c.amounts) {
            const QString text = u(amount);
            const qsizetype start = c.line.indexOf(text);
            ASSERT_GE(start, 0) << amount;
            EXPECT_TRUE(shown.readsLeftToRight(start, text.size())) << amount;
            // Read from the right, the amounts come in the line's order (the amount used first).
            EXPECT_LT(shown.x(start + 1), before) << amount << " is out of the line's order";
            before = shown.x(start + 1);
        }
    }
}

}  // namespace
}  // namespace korvel
