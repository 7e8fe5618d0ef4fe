#include "ui/korvel/korvel_copy.h"

namespace korvel::ui {

KorvelCopy::KorvelCopy() : KorvelCopy(of(KorvelTone::technical)) {}

KorvelCopy::KorvelCopy(const Texts& t)
    : brand(QString::fromUtf16(t.brand)), tagline(QString::fromUtf16(t.tagline)), pitch(QString::fromUtf16(t.pitch)),
      welcomeTitle(QString::fromUtf16(t.welcomeTitle)), welcomeBody(QString::fromUtf16(t.welcomeBody)),
      statusProtected(QString::fromUtf16(t.statusProtected)), statusExposed(QString::fromUtf16(t.statusExposed)),
      connectLabel(QString::fromUtf16(t.connectLabel)), disconnectLabel(QString::fromUtf16(t.disconnectLabel)),
      esimTitle(QString::fromUtf16(t.esimTitle)), vaultTitle(QString::fromUtf16(t.vaultTitle)),
      agentsTitle(QString::fromUtf16(t.agentsTitle)), identityTitle(QString::fromUtf16(t.identityTitle))
{
}

const KorvelCopy& KorvelCopy::of(KorvelTone tone)
{
    static const KorvelCopy editorial({
        .brand = u"Korvel",
        .tagline = u"Private, anywhere.",
        .pitch = u"One subscription. A suite of tools that keep your identity your own.",
        .welcomeTitle = u"Welcome, friend.",
        .welcomeBody = u"Take a minute to set your tunnel, your identities, and the agents you trust.",
        .statusProtected = u"Your traffic is yours.",
        .statusExposed = u"You are on the open internet.",
        .connectLabel = u"Tap to connect",
        .disconnectLabel = u"Tap to disconnect",
        .esimTitle = u"Pick a place, not a plan.",
        .vaultTitle = u"A keeper of keys.",
        .agentsTitle = u"For the agents you trust.",
        .identityTitle = u"A set of selves.",
    });
    static const KorvelCopy technical({
        .brand = u"korvel",
        .tagline = u"One tunnel. One identity. Yours alone.",
        .pitch = u"Multi-protocol VPN, eSIM, vault, identity, agent portal \u2014 all Korvel-owned.",
        .welcomeTitle = u"Set up Korvel",
        .welcomeBody = u"Configure your default protocol, egress region, and agent defaults.",
        .statusProtected = u"Protected \u00B7 VMess \u00B7 Cloudflare",
        .statusExposed = u"Tunnel disengaged.",
        .connectLabel = u"Connect",
        .disconnectLabel = u"Disconnect",
        .esimTitle = u"eSIM marketplace",
        .vaultTitle = u"Password vault",
        .agentsTitle = u"Agent portal",
        .identityTitle = u"Virtual identity",
    });
    static const KorvelCopy bold({
        .brand = u"KORVEL",
        .tagline = u"STAY UNKNOWN.",
        .pitch = u"Your digital self, not anyone else's asset.",
        .welcomeTitle = u"Let's go.",
        .welcomeBody = u"Three steps. One identity. Yours.",
        .statusProtected = u"PROTECTED.",
        .statusExposed = u"EXPOSED.",
        .connectLabel = u"HOLD TO CONNECT",
        .disconnectLabel = u"HOLD TO DISCONNECT",
        .esimTitle = u"eSIMs",
        .vaultTitle = u"Vault",
        .agentsTitle = u"Agents",
        .identityTitle = u"Identities",
    });
    switch (tone) {
    case KorvelTone::editorial:
        return editorial;
    case KorvelTone::technical:
        break;
    case KorvelTone::bold:
        return bold;
    }
    return technical;
}

}  // namespace korvel::ui
