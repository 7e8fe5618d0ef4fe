#pragma once

#include "api/service_client_providers.h"
#include "api/shared_providers.h"
#include "esim_client.h"
#include "features/billing/data/korvel_stripe_initializer.h"
#include "features/esim/application/esim_flag.h"
#include "platform/desktop_services.h"
#include "platform/method_channel.h"
#include "platform/platform_providers.h"
#include "router/router.h"
#include "signed_in_app.h"

#include "fake_payment_sheet.h"
#include "kit/app/accessibility_check.h"
#include "kit/app/page_kit.h"
#include "kit/fake_clock.h"
#include "kit/flag_picture.h"
#include "screen_reader.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>
#include <optional>
#include <vector>

namespace korvel::testing {

// Records the links handed to the system and opens none; with `refuse` the system says it
// cannot open them.
class RecordingLauncher final : public UrlLauncher {
public:
    QCoro::Task<> launch(const QUrl& url) override
    {
        opened.push_back(url);
        if (refuse)
            throw PlatformException(QStringLiteral("unsupported_scheme"), QStringLiteral("refused"));
        co_return;
    }
    std::vector<QUrl> opened;
    bool refuse = false;
};

// A PNG of `size` in black and white squares of 10 pixels, standing in for a QR picture.
inline QByteArray checkerPng(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x / 10 + y / 10) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One object a screen reader finds in the window: what it says and what it does.
struct SpokenObject {
    QAccessibleInterface* face = nullptr;
    QString said;  // its name, description and value, one a line

    [[nodiscard]] QString name() const { return face->text(QAccessible::Name); }
    [[nodiscard]] QString objectName() const { return face->object() ? face->object()->objectName() : QString(); }
    [[nodiscard]] bool presses() const
    {
        QAccessibleActionInterface* actions = face->actionInterface();
        return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
    }
    // Does what the screen reader's "Press" does.
    void press() const { face->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); }
};

// The shown objects of the window's accessible tree, in its order (the order it is read in), as
// a screen reader walks it with accessibility on.
inline std::vector<SpokenObject> spokenObjects(QQuickItem* anyItem)
{
    std::vector<SpokenObject> found;
    for (QAccessibleInterface* face : shownAccessibleObjects(anyItem->window())) {
        QString said = face->text(QAccessible::Name) + QLatin1Char('\n') + face->text(QAccessible::Description);
        if (QAccessibleValueInterface* value = face->valueInterface())
            said += QLatin1Char('\n') + value->currentValue().toString();
        found.push_back({face, said});
    }
    return found;
}

// The first shown object that says `text` (in its name, description or value), in any case: a
// screen reader says capitals as it says small letters.
inline std::optional<SpokenObject> carrierOf(const std::vector<SpokenObject>& spoken, const QString& text)
{
    for (const SpokenObject& object : spoken) {
        if (object.said.contains(text, Qt::CaseInsensitive))
            return object;
    }
    return std::nullopt;
}

// The first shown object whose name is `name`.
inline std::optional<SpokenObject> spokenSaying(const std::vector<SpokenObject>& spoken, const QString& name)
{
    for (const SpokenObject& object : spoken) {
        if (object.name() == name)
            return object;
    }
    return std::nullopt;
}

// The shown object of the item named `objectName`.
inline std::optional<SpokenObject> spokenNamed(const std::vector<SpokenObject>& spoken, const QString& objectName)
{
    for (const SpokenObject& object : spoken) {
        if (object.objectName() == objectName)
            return object;
    }
    return std::nullopt;
}

// The texts `kit` shows that no shown object says, words and figures only (a chevron or a flag
// is no text to read).
inline QStringList unspokenTexts(PageKit& kit, QQuickItem* anyItem)
{
    const std::vector<SpokenObject> spoken = spokenObjects(anyItem);
    QStringList unspoken;
    for (const QString& text : kit.visibleTexts()) {
        const bool readable = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
        if (readable && !carrierOf(spoken, text))
            unspoken.append(text);
    }
    return unspoken;
}

// A row of a screen's table of what a screen reader finds: the object of the item named
// `object` (empty: an item without a name) has `role` and says `name`.
struct SpokenCase {
    const char* object;
    QAccessible::Role role;
    const char* name;
};

inline void expectSpoken(const std::vector<SpokenObject>& spoken, std::initializer_list<SpokenCase> cases)
{
    for (const SpokenCase& c : cases) {
        const auto carrier = spokenSaying(spoken, QString::fromUtf8(c.name));
        ASSERT_TRUE(carrier) << c.name;
        EXPECT_EQ(carrier->objectName(), QLatin1String(c.object)) << c.name;
        EXPECT_EQ(carrier->face->role(), c.role) << c.name;
    }
}

// The controls that `steps` presses of Tab stop at which a screen reader cannot follow: no
// accessible object, no name, or not said to take the focus. Each is named by its object name
// (or its class) and what it lacks.
inline QStringList silentTabStops(PageKit& kit, int steps)
{
    QAccessible::setActive(true);
    QStringList silent;
    for (int i = 0; i < steps; ++i) {
        kit.press(Qt::Key_Tab);
        QQuickItem* focused = kit.focusedItem();
        if (!focused)
            continue;
        const QString which = focused->objectName().isEmpty() ? QString::fromLatin1(focused->metaObject()->className())
                                                              : focused->objectName();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(focused);
        if (!face)
            silent.append(which + QStringLiteral(": no object"));
        else if (face->text(QAccessible::Name).trimmed().isEmpty())
            silent.append(which + QStringLiteral(": no name"));
        else if (!face->state().focusable)
            silent.append(which + QStringLiteral(": not focusable"));
    }
    silent.removeDuplicates();
    return silent;
}

// The eSIM screens against one loopback back end (the eSIM service and the flag images), at a
// pinned time, signed out until `app.signIn()`. The payment sheet cannot present, as on the
// desktop, until a test makes it.
struct EsimScreens {
    EsimScreens()
    {
        clock->setDateTime(QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate));
        serveFlags(app.backend.server);
        paymentSheet->presentable = false;
    }

    // The flag images of the countries the tests show, so that every tile loads its picture.
    static void serveFlags(LoopbackServer& server)
    {
        for (const char* code : {"fj", "fr", "jp", "th"})
            server.on("GET", std::string("/w160/") + code + ".png",
                      ScriptedReply{200, {{"Content-Type", "image/png"}}, flagPng()});
    }

    // The catalogue and one owned eSIM (`esim`, whose ICCID is `iccid`) with no usage and no
    // top-ups.
    static void serveOwnedEsim(LoopbackServer& server, const char* catalogue, const std::string& esim,
                               const std::string& iccid)
    {
        const std::string path = "/api/me/esim/" + iccid;
        server.on("GET", "/api/esim/catalog", ScriptedReply::json(200, catalogue));
        server.on("GET", "/api/me/esim", ScriptedReply::json(200, R"({"data":[)" + esim + "]}"));
        server.on("GET", path, ScriptedReply::json(200, R"({"data":)" + esim + "}"));
        server.on("GET", path + "/usage", ScriptedReply::json(200, R"({"data":{}})"));
        server.on("GET", path + "/topups", ScriptedReply::json(200, R"({"data":[]})"));
    }

    void catalogue(ScriptedReply reply) { app.backend.server.on("GET", "/api/esim/catalog", std::move(reply)); }
    void owned(ScriptedReply reply) { app.backend.server.on("GET", "/api/me/esim", std::move(reply)); }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::shared_ptr<FakePaymentSheet> paymentSheet = std::make_shared<FakePaymentSheet>();
    SignedInApp app;
    ProviderContainer container{app.overrides({
        esimClientProvider.overrideWithValue(std::make_shared<EsimClient>(app.baseUrl(), app.http, app.backend.clock)),
        esimFlagHostProvider.overrideWithValue(app.backend.server.url(QString())),
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
        urlLauncherProvider.overrideWithValue(launcher),
        paymentSheetProvider.overrideWithValue(paymentSheet),
        stripeInitializerProvider.overrideWithValue(std::make_shared<KorvelStripeInitializer>()),
    })};
    PageKit kit{container};
};

}  // namespace korvel::testing
