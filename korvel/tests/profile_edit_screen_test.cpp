/*
 * Checks profile editing at two levels: the functions that validate, diff and translate refusals
 * are called directly with tables of inputs, and the edit page is driven against a scripted back
 * end. The page tests share a fixture that scripts the GET and PATCH replies and signs in before a
 * page is shown. A page test then waits for the view model to have data, edits fields and clicks
 * Save, and reads the outcome from the recorded PATCH bodies, the snackbar queue, the error items
 * and the route. The snackbar queue belongs to the fixture and is handed to the page through a
 * provider override, so both see the same messages.
 */
#include "features/settings/application/profile_providers.h"
#include "features/settings/presentation/korvel_profile_edit_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/router.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include "accessible_reading.h"
#include "screen_test_support.h"
#include "signed_in_app.h"

#include "kit/app/page_kit.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace korvel {
namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(ProfileEditTest, TheChangedFieldsAreCheckedOnTheDevice)
{
    const auto& texts = l10n::tr().profile;
    const struct {
        const char* name;
        // Holds only what changed. A required field that is absent here is not an error, which is
        // why the empty first case passes although an emptied first name does not.
        WireFields changes;
        // At most one error is expected per field: "TUR" gives the invalid-country text alone.
        // Limits are inclusive, so 64 characters of postcode pass and 65 fail with tooLong(64).
        FieldErrors errors;
    } cases[] = {
        {"nothing changed", {}, {}},
        {"a cleared first name", {{"firstname", ""}}, {{"firstname", texts.requiredField()}}},
        {"a cleared last name and company",
         {{"lastname", ""}, {"companyname", ""}},
         {{"lastname", texts.requiredField()}}},
        {"country in either case", {{"country", "tr"}}, {}},
        {"a three-letter country is invalid, not too long",
         {{"country", "TUR"}},
         {{"country", texts.invalidCountry()}}},
        {"an emptied country", {{"country", ""}}, {}},
        {"a digit in the country", {{"country", "T1"}}, {{"country", texts.invalidCountry()}}},
        {"a 33-character phone",
         {{"phonenumber", QString(33, QLatin1Char('1'))}},
         {{"phonenumber", texts.invalidPhone()}}},
        {"a 32-character phone", {{"phonenumber", QString(32, QLatin1Char('1'))}}, {}},
        {"a two-character phone", {{"phonenumber", "12"}}, {{"phonenumber", texts.invalidPhone()}}},
        {"the allowed phone characters", {{"phonenumber", "+90 (555) 000-0000"}}, {}},
        {"a letter in the phone", {{"phonenumber", "+90 555 CALL"}}, {{"phonenumber", texts.invalidPhone()}}},
        {"a long postcode", {{"postcode", QString(65, QLatin1Char('9'))}}, {{"postcode", texts.tooLong(64)}}},
        {"a postcode at the limit", {{"postcode", QString(64, QLatin1Char('9'))}}, {}},
        {"a long name and a long tax id, in form order",
         {{"tax_id", QString(65, QLatin1Char('x'))}, {"firstname", QString(256, QLatin1Char('a'))}},
         {{"firstname", texts.tooLong(255)}, {"tax_id", texts.tooLong(64)}}},
    };
    // The last case passes tax_id before firstname and lists the errors the other way round.
    for (const auto& c : cases)
        EXPECT_EQ(validateProfileChanges(c.changes), c.errors) << c.name;
}

// The status picks the text, and the server's detail is shown for some statuses only: a 404 shows
// "No profile", while the "boom" of a 500 and the "expired" of a 401 are replaced by fixed texts.
// An empty detail counts as none, so a 400 with "" falls back to checkInput().
TEST(ProfileEditTest, RefusalsMapToTextsByStatus)
{
    const auto& texts = l10n::tr().profile;
    auto problem = [](int status, std::optional<QString> detail = std::nullopt,
                      std::optional<QString> field = std::nullopt) {
        Problem p;
        p.status = status;
        p.detail = std::move(detail);
        // The message "taken" appears in no expected text: a refusal shows the name of the field,
        // not what the server said about it.
        if (field)
            p.fields = std::vector<std::pair<QString, QStringList>>{{*field, {QStringLiteral("taken")}}};
        return p;
    };
    const struct {
        Problem problem;
        QString text;
        // Empty where the problem names no field, so the page has no field to put the error under.
        std::optional<QString> field;
    } cases[] = {
        {problem(400, text("Postcode does not match the country")), text("Postcode does not match the country"), {}},
        {problem(400, text("")), texts.checkInput(), {}},
        {problem(400), texts.checkInput(), {}},
        {problem(401, text("expired")), texts.sessionExpired(), {}},
        {problem(409, std::nullopt, text("tax_id")), text("Profile update was rejected (tax_id)."), text("tax_id")},
        {problem(409, text("conflict")), texts.updateRejected(), {}},
        {problem(429), texts.tooManyChanges(), {}},
        {problem(500, text("boom")), texts.serviceUnavailable(), {}},
        {problem(503), texts.serviceUnavailable(), {}},
        {problem(403), text("Something went wrong, try again."), {}},
        {problem(404, text("No profile")), text("No profile"), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(profileErrorText(c.problem), c.text) << c.problem.status;
        EXPECT_EQ(fieldFromProblem(c.problem), c.field) << c.problem.status;
    }
}

// Typed values are trimmed and then compared with the stored value as it is. "  Mira  " becomes
// "Mira" and equals the stored name, but "Oslo" differs from the stored " Oslo " and is therefore
// sent although nobody edited the city.
TEST(ProfileEditTest, TheDiffComparesTrimmedValues)
{
    Profile stored;
    stored.email = text("mira@example.com");
    stored.firstname = text("Mira");
    stored.city = text(" Oslo ");
    // Starts from the stored values, as a form does before anything is typed.
    WireFields typed = stored.editableWire();
    // Changes an entry in place and keeps the order of the list; a key that is not in the list is
    // ignored without an error.
    auto set = [&typed](const char* key, const char* value) {
        for (auto& [name, v] : typed)
            if (name == QLatin1String(key))
                v = text(value);
    };
    set("firstname", "  Mira  ");
    EXPECT_EQ(editedProfile(stored, typed).diffFrom(stored), (WireFields{{"city", "Oslo"}}))
        << "blanks around an unchanged value change nothing; a stored value with blanks changes once";
    set("city", " Oslo ");
    set("country", "tr");
    // The country stays lower case in the diff; only blanks are removed.
    EXPECT_EQ(editedProfile(stored, typed).diffFrom(stored), (WireFields{{"city", "Oslo"}, {"country", "tr"}}))
        << "sent as typed";
    EXPECT_EQ(editedProfile(stored, typed).email, stored.email);
}

// Answers both the GET and the PATCH, so the reply to a save still says Oslo whatever was sent.
// Tests must look at the request body to see what a save did.
constexpr char kEditedProfile[] = R"({"email":"mira.k_lund-ost@example.com","firstname":"Mira","lastname":"Lund",
  "companyname":"","address1":"Storgata 1","address2":"","city":"Oslo","state":"","postcode":"0155","country":"NO",
  "phonenumber":"+47 22 00 00 00","tax_id":""})";

// The form against a loopback back end, signed in.
class ProfileEditPageTest : public ::testing::Test {
protected:
    // The replies are in place before anything can ask for the profile. A test may script the same
    // route again later, as the refusal test does for PATCH.
    ProfileEditPageTest()
    {
        app.backend.server.on("GET", "/api/me/profile", testing::ScriptedReply::json(200, kEditedProfile));
        app.backend.server.on("PATCH", "/api/me/profile", testing::ScriptedReply::json(200, kEditedProfile));
        app.signIn();
    }

    // Null when the page on show has no view model or one of another type, so wait for loaded()
    // before using the result.
    KorvelProfileEditViewModel* model() { return qobject_cast<KorvelProfileEditViewModel*>(kit.viewModel()); }

    bool loaded()
    {
        return kit.waitFor([this] { return model() && model()->state().hasData(); });
    }

    // Sets the input item and the view model separately, so that both hold the new value when Save
    // is clicked. The page must be showing, because the found item is used without a null check.
    void edit(const char* key, const QString& value)
    {
        kit.find(QStringLiteral("profile.field.") + QLatin1String(key))->setProperty("text", value);
        model()->setField(QLatin1String(key), value);
    }

    // Leaves out the GET that loads the form, so an empty result means that no save reached the
    // back end.
    [[nodiscard]] std::vector<std::string> patches() const
    {
        std::vector<std::string> bodies;
        for (const auto& request : app.serviceRequests())
            if (request.method == "PATCH")
                bodies.push_back(request.body);
        return bodies;
    }

    // Members are built in this order and destroyed in reverse: the container needs the queue and
    // the app for its overrides, and the page kit needs the container for as long as it lives.
    std::shared_ptr<ui::SnackbarQueue> snackbar = std::make_shared<ui::SnackbarQueue>(Clock::system());
    testing::SignedInApp app;
    ProviderContainer container{app.overrides({
        profileClientProvider.overrideWithValue(std::make_shared<ProfileClient>(app.baseUrl(), app.http)),
        snackbarQueueProvider.overrideWithValue(snackbar),
    })};
    testing::PageKit kit{container};
};

TEST_F(ProfileEditPageTest, ShowsTheFormAndSendsOnlyTheChangedFields)
{
    // The account page is put under the edit page so that a successful save has a page to go back
    // to.
    kit.show("/settings/account");
    kit.router().push(QStringLiteral("/settings/profile/edit"));
    ASSERT_TRUE(loaded());
    const auto& texts = l10n::tr().profile;
    const QStringList shown = kit.visibleTexts();
    for (const QString& t : {texts.title(), texts.emailLabel(), text("mira.k_lund-ost@example.com"), texts.emailNote(),
                             texts.firstName().toUpper(), texts.taxId().toUpper()})
        EXPECT_TRUE(shown.contains(t)) << t.toStdString();
    EXPECT_EQ(kit.find("profile.field.address1")->property("text").toString(), text("Storgata 1"));
    kit.gallery("settings", "profile-edit", "form");

    // Saving an untouched form ends with a message and no request.
    kit.click(kit.scrolledTo(kit.find("profile.save")));
    EXPECT_EQ(snackbar->current(), texts.noChanges());
    EXPECT_TRUE(patches().empty());
    // Clears the first message, so that the check at the end reads the one from the second save.
    snackbar->hideCurrent();

    edit("city", text("  Bergen "));
    edit("phonenumber", text("+47 55 00 00 00"));
    kit.click(kit.scrolledTo(kit.find("profile.save")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/settings/account"); }));
    // The body carries the two edited fields and no others, with the blanks around "Bergen" gone.
    EXPECT_EQ(patches(), (std::vector<std::string>{R"({"city":"Bergen","phonenumber":"+47 55 00 00 00"})"}));
    EXPECT_EQ(snackbar->current(), texts.saved());
}

TEST_F(ProfileEditPageTest, LocalProblemsShowUnderTheirFieldsWithoutACall)
{
    kit.show("/settings/profile/edit");
    ASSERT_TRUE(loaded());
    // A null string stands for a cleared field and must be refused like an empty one.
    edit("firstname", QString());
    edit("country", text("NOR"));
    kit.click(kit.scrolledTo(kit.find("profile.save")));
    // No request is expected, so there is no reply to wait for; the page settles before its items
    // are read.
    kit.settle();
    EXPECT_TRUE(kit.find("profile.error.firstname")->isVisible());
    EXPECT_EQ(kit.find("profile.error.country")->property("text").toString(), l10n::tr().profile.invalidCountry());
    EXPECT_FALSE(kit.find("profile.error.city")->isVisible());
    EXPECT_TRUE(patches().empty());
    kit.gallery("settings", "profile-edit", "invalid");
}

TEST_F(ProfileEditPageTest, ARefusalNamingAFieldShowsUnderItAndInTheSnackbar)
{
    testing::ScriptedReply refused =
        testing::ScriptedReply::json(409, R"({"type":"about:blank","title":"Conflict","status":409,
                 "code":"conflict","fields":{"tax_id":["already used"]}})");
    // Keeps the reply back until release() is called. Without it the save could finish before the
    // saving state is checked.
    refused.holdHead = true;
    app.backend.server.on("PATCH", "/api/me/profile", refused);
    kit.show("/settings/profile/edit");
    ASSERT_TRUE(loaded());
    edit("tax_id", text("NO999"));
    kit.click(kit.scrolledTo(kit.find("profile.save")));
    // Holds right after the click, while the reply is still held.
    EXPECT_TRUE(model()->saving());
    EXPECT_EQ(kit.find("profile.save")->property("label").toString(), l10n::tr().profile.saving());
    app.backend.server.release();
    ASSERT_TRUE(kit.waitFor([&] { return !model()->saving(); }));
    EXPECT_EQ(snackbar->current(), text("Profile update was rejected (tax_id)."));
    EXPECT_EQ(kit.find("profile.error.tax_id")->property("text").toString(),
              text("Profile update was rejected (tax_id)."));
    // Unlike a successful save, a refusal does not leave the page.
    EXPECT_EQ(kit.router().location(), QStringLiteral("/settings/profile/edit")) << "the input stays";
    EXPECT_FALSE(kit.find("profile.save")->property("disabled").toBool());
    kit.gallery("settings", "profile-edit", "refused", false);
}

TEST_F(ProfileEditPageTest, EveryFieldIsReachableByTab)
{
    kit.show("/settings/profile/edit");
    ASSERT_TRUE(loaded());
    const QStringList order = kit.tabOrder(14);
    EXPECT_TRUE(order.contains(QStringLiteral("profile.back"))) << order.join(", ").toStdString();
    EXPECT_TRUE(order.contains(QStringLiteral("profile.save"))) << order.join(", ").toStdString();
    // Each stop is named for a screen reader and scrolled into view, down to Save and round again.
    EXPECT_EQ(testing::tabStopsAScreenReaderMisses(kit, 28), QStringList{});
}

}  // namespace
}  // namespace korvel
